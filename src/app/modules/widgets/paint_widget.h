#pragma once
// The coloring screen: one page picture over the strokes of a painter view,
// the tools around it, saving the draft and rendering the picture.
//
// The drawing lives in page space (see QuilloPainter): a document of the
// painting area's proportions at PaintDocument's working size. The screen
// puts its parts together: the bars, the stroke panel and the body layout,
// the colour card and the dialogs. What is coloured, and its saving, is the
// ColoringSession's; leaving and closing the window go by the LeaveGuard.
#include "app/modules/coloring/coloring_session.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint/paint_document.h"

#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class PainterController;
class QuilloPainter;
class QSlider;
class QLabel;
class QToolButton;
class PaintTopBar;
class PaintBottomBar;
class PaintBody;
class StrokeWidthPanel;
class RecoveryJournal;
class PageView;
class ZoomControls;
class ColoringPrint;

class PaintWidget : public QWidget {
    Q_OBJECT
public:
    // pageImage: the view that shows the page picture (taken over; laid over
    // the strokes); imageId: the id under which the draft is stored.
    PaintWidget(QWidget *pageImage, qint64 imageId, QWidget *parent = nullptr);
    // The same for a page whose lines print from `lines` (an SVG document,
    // a PDF page) rather than from the picture shown.
    PaintWidget(QWidget *pageImage, qint64 imageId, const PageLineSource &lines, QWidget *parent = nullptr);
    // A reopened draft (PaintContentLoader::readDraft). With layers, the
    // page's lines lie over its colour layer, which is part of the drawing
    // (the starting state of the history); without, its picture lies over
    // the strokes. Nothing can be drawn or saved until it is in place. A
    // draft that could not be shown in full (some or all of it did not
    // read) opens with what did, says so in a notice, and is replaced by a
    // save only once the user agrees.
    explicit PaintWidget(const DraftOpening &draft, QWidget *parent = nullptr);
    // The same, the page's lines printing from `lines` when the draft keeps
    // them apart from its colour (ColoringPage::fromDraft).
    PaintWidget(const DraftOpening &draft, const PageLineSource &lines, QWidget *parent = nullptr);
    ~PaintWidget() override;

    ColoringSession *session() const { return m_session; }
    qint64 imageId() const { return m_session->pageId(); }
    PainterController *controller() const { return m_session->controller(); }
    const std::optional<QImage> &backgroundImage() const { return m_session->backgroundImage(); }
    // The page picture (and a reopened draft's colour) is in place.
    bool isContentReady() const { return m_session->isContentReady(); }
    // The drawing differs from what the screen opened with, or last stored.
    bool hasChanges() const { return m_session->hasChanges(); }

    // Tools.
    void selectDraw();
    void toggleFreeStyleErase();
    void selectFill();
    // The "none" mode: drags move the page.
    void selectMove();
    void setFreeStyleStrokeWidth(double value);
    // One even width thinner (steps < 0) or thicker, within 2 to 40 ([, ]).
    void changeStrokeWidth(int steps);
    // The list of the screen's shortcuts (F1, ?).
    void showShortcutList();
    void undo();
    void redo();
    void colorPickerDialog();

    // Saving and rendering. Finishes when stored, or when the user chose
    // not to replace a draft shown in part.
    QFuture<void> saveImageToDraft();
    void renderAndDisplayImage();
    // A request to leave (back control, Esc, Alt+Left): leaves at once when
    // nothing changed, else asks whether to save.
    void requestLeave();

    // The drawing as a document of the page, as it is now (null until the
    // painting area is shown): what saves and renders are made from.
    PaintDocument document() const;

    // Printing and "Save as" of the drawing (Ctrl+P, Ctrl+Shift+S).
    ColoringPrint *printing() const { return m_print; }

    // Installs the background picture (what the loader does on arrival).
    void applyBackground(const QImage &image);

    // Parts, for tests.
    QWidget *renderCaptureBoundary() const;
    QWidget *draftCaptureBoundary() const;
    QuilloPainter *painterView() const { return m_painter; }
    RecoveryJournal *recoveryJournal() const { return m_session->journal(); }
    QToolButton *undoButton() const;
    QToolButton *redoButton() const;
    QToolButton *eraseButton() const;
    QToolButton *drawButton() const;
    QToolButton *fillButton() const;
    QToolButton *moveButton() const;
    QToolButton *colourButton() const;
    QToolButton *imageButton() const;
    QToolButton *saveButton() const;
    QToolButton *backButton() const;
    QWidget *strokePanel() const;
    QSlider *strokeSlider() const;
    QSlider *gapSlider() const;
    QLabel *strokeLabel() const;
    PaintTopBar *topBar() const { return m_topBar; }
    PaintBottomBar *bottomBar() const { return m_bottomBar; }
    ZoomControls *zoomControls() const { return m_zoom; }

signals:
    void contentReady();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class LeaveGuard;
    PaintWidget(QWidget *pageImage, const ColoringPage &page, QWidget *parent);
    void installShortcuts();
    void setTabOrder();
    void retranslate();
    // Asks whether to replace the stored draft; `replace` runs on yes, and
    // closes the question itself (Router::back, or leaving).
    void confirmReplace(std::function<void()> replace, std::function<void()> cancel);
    // The save itself, without asking.
    QFuture<void> storeDraft();
    void updateInput();

    QPointer<QWidget> m_pageImage;
    // The page view's side for a widget that is not one (a plain label).
    std::unique_ptr<PageView> m_pageAdapter;
    ColoringSession *m_session = nullptr;

    PaintTopBar *m_topBar = nullptr;
    PaintBottomBar *m_bottomBar = nullptr;
    StrokeWidthPanel *m_strokePanel = nullptr;
    PaintBody *m_body = nullptr;
    ZoomControls *m_zoom = nullptr;
    QuilloPainter *m_painter = nullptr;
    ColoringPrint *m_print = nullptr;
};
