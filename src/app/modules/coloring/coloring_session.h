#pragma once
// One coloring of one page, apart from the screen that shows it: the
// controller holding the drawing, the document's size, what the drawing
// started from (or last stored) and so whether it has changes, readiness
// (the page picture and a draft's colour layer in place), the fill's
// analysis of the page's lines, the recovery journal and saving.
//
// The document's size is the session's: the painter view is told it
// (documentSizeChanged), never asked. The page's picture is read from a
// PageView. Nothing here needs a window.
#include "app/modules/coloring/coloring_page.h"
#include "app/modules/widgets/paint/paint_document.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <memory>
#include <optional>

class FillTool;
class PageView;
class PainterController;
class PaintContentLoader;
class QuilloPainter;
class RecoveryJournal;

class ColoringSession : public QObject {
    Q_OBJECT
public:
    // `pageView`: where the page's picture is read (kept while it lives).
    ColoringSession(const ColoringPage &page, PageView *pageView, QObject *parent = nullptr);
    ~ColoringSession() override;

    qint64 pageId() const { return m_pageId; }
    PainterController *controller() const { return m_controller.get(); }
    RecoveryJournal *journal() const { return m_journal; }
    QSizeF documentSize() const { return m_documentSize; }
    const std::optional<QImage> &backgroundImage() const { return m_backgroundImage; }
    // Where the page's lines are printed from (none: its picture).
    const PageLineSource &lineSource() const { return m_lines; }

    // The page picture (and a draft's colour layer) is in place.
    bool isContentReady() const { return m_pageReady && m_layerReady; }
    // The drawing differs from what the session opened with, or last stored.
    bool hasChanges() const;
    // The stored draft is not what is shown (some of it did not read): a
    // save replaces it only once the user agrees.
    bool storeNeedsConsent() const { return m_confirmReplace; }

    // The painter view's input: the journal records no change while a
    // stroke is in progress on it.
    void watchInput(QuilloPainter *painterView);
    // The fill tool is given the page's line analysis as soon as the page
    // and the document's size are known.
    void setFillTool(FillTool *fillTool);

    // Fetches the background picture (what gives the document its
    // proportions): backgroundApplied or backgroundFailed follows.
    void loadBackground();
    void applyBackground(const QImage &image);

    // The drawing as a document of the page, as it is now (null until the
    // background has given it a size).
    PaintDocument document() const;
    // Stores the drawing as the page's draft, without asking; finishes once
    // stored (or failed). The document is taken before it returns.
    QFuture<void> store(const QString &writerClass, const QString &writerText);
    // Leaving without saving: the recovery journal is cleared.
    void discard();

signals:
    void documentSizeChanged(const QSizeF &size);
    void contentReady();
    // The background arrived (or the page, or a draft's colour layer): the
    // painting area takes the sheet's proportions, `size`.
    void backgroundApplied(const QSize &size);
    // The background could not be loaded and none is in place.
    void backgroundFailed();

private:
    QImage pagePicture(bool *stretched) const;
    // The sheet the page lies on: a reopened draft's own; else the page's
    // proportions (a landscape page on a landscape sheet, a strip on a
    // strip), unless it is not known yet, is stretched to the sheet, or
    // has the background's proportions already (within sameProportions).
    QSize sheetProportions() const;
    void applySheet();
    void setDocumentSize(const QSizeF &size);
    void onPageChanged();
    void applyColourLayer(const QImage &layer);
    void becameReady();
    void noteUnshown(DraftOpening::Loss loss);
    void startLineAnalysis();

    qint64 m_pageId;
    std::unique_ptr<PainterController> m_controller;
    PageView *m_pageView;
    QPointer<QObject> m_pageObject;
    QPointer<FillTool> m_fillTool;
    QSizeF m_documentSize;
    std::optional<QImage> m_backgroundImage;
    // What the drawing opened with (a draft's colour layer), or what the
    // last successful save stored.
    DrawableList m_startDrawables;
    QByteArray m_pageFile;
    QByteArray m_colourLayerFile;
    PageLineSource m_lines;
    DraftOpening::Loss m_lossIfPageUnreadable;
    bool m_pageReady = true;
    bool m_layerReady = true;
    bool m_confirmReplace = false;
    QSize m_layerSize;
    QSize m_sheet;
    static constexpr qreal sameProportions = 0.03;
    QSize m_analysedSize;
    PaintContentLoader *m_loader = nullptr;
    RecoveryJournal *m_journal = nullptr;
};
