#pragma once
// The coloring screen: one page picture over the strokes of a painter view,
// the tools around it, saving the draft and rendering the picture.
#include "app/modules/widgets/paint/paint_document.h"

#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class PainterController;
class QuilloPainter;
class QSlider;
class QLabel;
class QToolButton;

class PaintWidget : public QWidget {
    Q_OBJECT
public:
    // pageImage: the view that shows the page picture (taken over; laid over
    // the strokes); imageId: the id under which the draft is stored.
    PaintWidget(QWidget *pageImage, qint64 imageId, QWidget *parent = nullptr);
    ~PaintWidget() override;

    qint64 imageId() const { return m_imageId; }
    PainterController *controller() const { return m_controller.get(); }
    const std::optional<QImage> &backgroundImage() const { return m_backgroundImage; }

    // Tools.
    void toggleFreeStyleDraw();
    void toggleFreeStyleErase();
    void setFreeStyleStrokeWidth(double value);
    void undo();
    void redo();
    void colorPickerDialog();

    // Saving and rendering.
    QFuture<void> saveImageToDraft();
    void renderAndDisplayImage();
    // A request to leave (back control, Esc, Alt+Left): leaves at once when
    // nothing is drawn, else asks whether to save.
    void requestLeave();

    // The drawing as a document of the page, as it is now (null until the
    // painting area is shown): what saves and renders are made from.
    PaintDocument document() const;

    // Installs the background picture (what the loader does on arrival).
    void applyBackground(const QImage &image);

    // Parts, for tests and the capture boundaries.
    QWidget *renderCaptureBoundary() const { return m_region; }
    QWidget *draftCaptureBoundary() const;
    QuilloPainter *painterView() const { return m_painter; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QToolButton *eraseButton() const { return m_erase; }
    QToolButton *drawButton() const { return m_draw; }
    QToolButton *colourButton() const { return m_colour; }
    QToolButton *imageButton() const { return m_imageButton; }
    QToolButton *saveButton() const { return m_saveButton; }
    QToolButton *backButton() const { return m_back; }
    QWidget *strokePanel() const { return m_strokePanel; }
    QSlider *strokeSlider() const { return m_slider; }
    QLabel *strokeLabel() const { return m_sliderLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QImage pagePicture(bool *stretched) const;
    void initBackground();
    void buildTopBar();
    void buildBody();
    void buildBottomBar();
    void installShortcuts();
    void layoutBody();
    void rebuild();
    void retranslate();
    void openLeaveDialog();

    std::unique_ptr<PainterController> m_controller;
    QPointer<QWidget> m_pageImage;
    qint64 m_imageId;
    std::optional<QImage> m_backgroundImage;

    QWidget *m_topBar = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_imageButton = nullptr;
    QToolButton *m_saveButton = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_region = nullptr;        // render capture boundary
    QWidget *m_whiteBox = nullptr;      // the white box behind the painting area
    QuilloPainter *m_painter = nullptr; // the painting area (draft capture boundary)
    QWidget *m_backgroundError = nullptr;
    QWidget *m_strokePanel = nullptr;
    QLabel *m_strokeTitle = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_sliderLabel = nullptr;
    QToolButton *m_undo = nullptr;
    QToolButton *m_redo = nullptr;
    QToolButton *m_erase = nullptr;
    QToolButton *m_draw = nullptr;
    QToolButton *m_colour = nullptr;
};
