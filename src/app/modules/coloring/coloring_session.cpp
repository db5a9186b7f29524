#include "app/modules/coloring/coloring_session.h"

#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/helper/tool_preferences.h"
#include "app/modules/coloring/page_view.h"
#include "app/modules/recovery/recovery_journal.h"
#include "app/modules/widgets/paint/draft_saver.h"
#include "app/modules/widgets/paint/page_line_analysis.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "painter/controllers/drawables/background/image_background_drawable.h"
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/controllers/settings/painter_settings.h"
#include "painter/fill/fill_tool.h"

ColoringSession::ColoringSession(const ColoringPage &page, PageView *pageView, QObject *parent)
    : QObject(parent), m_pageId(page.id), m_pageView(pageView), m_pageObject(pageView->pageObject()),
      m_pageFile(page.pageFile), m_colourLayerFile(page.colourLayerFile), m_lines(page.lines),
      m_lossIfPageUnreadable(page.lossIfPageUnreadable), m_pageReady(pageView->isPageReady())
{
    // The tools as last set (at first draw mode, colour 0xFF0284C7, width
    // 5.0), zoom from the fit up to 800 % of the page, no drawables, no
    // background.
    ScaleSettings scale;
    scale.maxShownScale = 8.0;
    m_controller = PainterController::fromValue(PainterControllerValue(
        PainterSettings::create()->copyWith(ToolPreferences::stored(), std::nullopt, std::nullopt, std::nullopt,
                                            scale),
        {}));
    ToolPreferences::follow(m_controller.get());

    // Unsaved strokes outlive the process: offered back at the next start.
    m_journal = new RecoveryJournal(m_controller.get(), m_pageId, this);
    m_journal->setPageImageSource([this] { return pagePicture(nullptr); });
    m_journal->setDocumentSizeSource([this] { return m_documentSize.toSize(); });
    if (!m_pageFile.isEmpty())
        m_journal->setPagePicture(m_pageFile);

    noteUnshown(page.loss);
    // A picture decoded late may arrive before anyone listens: asked now,
    // and told from here on. It also brings the fill's analysis.
    pageView->onPageChanged(this, [this] { onPageChanged(); });
    if (m_pageReady && m_pageView->pagePicture().isNull())
        noteUnshown(m_lossIfPageUnreadable);

    m_loader = new PaintContentLoader(this);
    connect(m_loader, &PaintContentLoader::backgroundLoaded, this, &ColoringSession::applyBackground);
    connect(m_loader, &PaintContentLoader::backgroundFailed, this, [this](const QString &error) {
        qCWarning(lcColoring).noquote()
            << AppLogger::errorLine(this, QStringLiteral("loadBackground - error: ") + error);
        // A background already in place (installed meanwhile) stays usable.
        if (!m_backgroundImage)
            emit backgroundFailed();
    });
    // Without a background the painting area takes the page's proportions;
    // one installed meanwhile stays.
    connect(m_loader, &PaintContentLoader::plainBackgroundReady, this, [this](const QImage &image) {
        if (!m_backgroundImage)
            applyBackground(image);
    });
    m_loader->setPageSize(m_pageView->pagePicture().size());

    if (page.startsFromLayer()) {
        m_layerReady = false;
        if (page.layerDecoded) {
            // In place from the event loop, as a layer decoded here would
            // be: whoever opened the session hears contentReady.
            QMetaObject::invokeMethod(
                this, [this, layer = page.colourLayer] { applyColourLayer(layer); }, Qt::QueuedConnection);
        } else {
            connect(m_loader, &PaintContentLoader::colourLayerDecoded, this,
                    &ColoringSession::applyColourLayer);
            m_loader->decodeColourLayer(m_colourLayerFile);
        }
    }
}

ColoringSession::~ColoringSession()
{
    if (m_controller)
        m_controller->dispose();
    m_controller.reset();
    // The journal writes what is left while the page it reads is still here.
    delete m_journal;
}

void ColoringSession::watchInput(QuilloPainter *painterView)
{
    m_journal->watchInput(painterView);
}

void ColoringSession::setFillTool(FillTool *fillTool)
{
    m_fillTool = fillTool;
    m_analysedSize = {};
    startLineAnalysis();
}

void ColoringSession::loadBackground()
{
    m_loader->loadBackground();
}

void ColoringSession::setDocumentSize(const QSizeF &size)
{
    if (size == m_documentSize)
        return;
    m_documentSize = size;
    emit documentSizeChanged(size);
}

void ColoringSession::onPageChanged()
{
    if (m_loader)
        m_loader->setPageSize(m_pageView->pagePicture().size());
    applySheet();
    if (!m_pageReady && m_pageView->isPageReady()) {
        m_pageReady = true;
        // Decoded here: a picture that does not read is found out here too.
        if (m_pageView->pagePicture().isNull())
            noteUnshown(m_lossIfPageUnreadable);
        becameReady();
        return;
    }
    startLineAnalysis();
}

void ColoringSession::becameReady()
{
    startLineAnalysis();
    if (isContentReady())
        emit contentReady();
}

void ColoringSession::startLineAnalysis()
{
    const QSize size = m_documentSize.toSize();
    if (!m_fillTool || !m_pageReady || size.isEmpty() || size == m_analysedSize)
        return;
    PaintDocument page;
    page.size = size;
    page.pagePicture = pagePicture(&page.pageStretched);
    if (page.pagePicture.isNull())
        return;
    m_analysedSize = size;
    m_fillTool->setPendingAnalysis(
        PageLineAnalysis::forPage(m_pageId, page.pagePicture, page.pageRect(), size));
}

void ColoringSession::applyColourLayer(const QImage &layer)
{
    if (!layer.isNull()) {
        // The draft's document: the colour layer's size. Its colour is the
        // drawing's starting state, outside the history.
        m_layerSize = layer.size();
        setDocumentSize(QSizeF(m_layerSize));
        m_startDrawables = {
            std::make_shared<const ImageDrawable>(layer, QRectF(QPointF(0, 0), QSizeF(m_layerSize)))};
        m_controller->setValue(m_controller->value().copyWith(nullptr, m_startDrawables));
        m_journal->setBaseLayer(m_colourLayerFile);
        applySheet();
    } else {
        qCWarning(lcColoring).noquote() << AppLogger::errorLine(
            this, QStringLiteral("applyColourLayer - error: the draft's colour layer is unreadable"));
        noteUnshown(DraftOpening::Loss::Some);
    }
    m_layerReady = true;
    becameReady();
}

void ColoringSession::noteUnshown(DraftOpening::Loss loss)
{
    if (loss == DraftOpening::Loss::None || m_confirmReplace)
        return;
    m_confirmReplace = true;
    AppSnackBarUtil::errorSnackBar(
        tr_(loss == DraftOpening::Loss::All ? "draftUnreadable" : "draftSomeUnreadable"));
}

void ColoringSession::applyBackground(const QImage &image)
{
    m_backgroundImage = image;
    m_controller->setBackground(std::make_shared<const ImageBackgroundDrawable>(image));
    m_sheet = QSize();
    applySheet();
    startLineAnalysis();
}

QSize ColoringSession::sheetProportions() const
{
    if (!m_layerSize.isEmpty())
        return m_layerSize;
    const QSize background = m_backgroundImage ? m_backgroundImage->size() : QSize();
    const QSize page = m_pageObject ? m_pageView->pagePicture().size() : QSize();
    if (page.isEmpty() || background.isEmpty() || m_pageView->isPageStretched())
        return background;
    // A catalog page drawn for the catalog's sheet keeps it.
    const qreal pageAspect = qreal(page.width()) / page.height();
    const qreal sheetAspect = qreal(background.width()) / background.height();
    if (qAbs(pageAspect / sheetAspect - 1) < sameProportions)
        return background;
    return page;
}

void ColoringSession::applySheet()
{
    if (!m_backgroundImage)
        return;
    // Once drawn on, a sheet stays as it is: the strokes lie where they
    // were drawn.
    if (m_layerSize.isEmpty() && !m_documentSize.isEmpty() && !m_controller->drawables().isEmpty())
        return;
    const QSize sheet = sheetProportions();
    if (sheet.isEmpty() || sheet == m_sheet)
        return;
    m_sheet = sheet;
    // The drawing's page space: the sheet at working size, unless a
    // reopened draft brought its own.
    if (m_layerSize.isEmpty())
        setDocumentSize(PaintDocument::workingSize(sheet));
    emit backgroundApplied(sheet);
}

bool ColoringSession::hasChanges() const
{
    return m_controller->value().drawables() != m_startDrawables;
}

QImage ColoringSession::pagePicture(bool *stretched) const
{
    if (stretched)
        *stretched = false;
    if (!m_pageObject)
        return {};
    if (stretched)
        *stretched = m_pageView->isPageStretched();
    return m_pageView->pagePicture();
}

PaintDocument ColoringSession::document() const
{
    PaintDocument document;
    if (!m_backgroundImage)
        return document;
    document.size = m_documentSize.toSize();
    document.drawables = m_controller->drawables();
    document.pagePicture = pagePicture(&document.pageStretched);
    return document;
}

QFuture<void> ColoringSession::store(const QString &writerClass, const QString &writerText)
{
    // The document is taken now, so the screen may go as soon as this
    // returns (the leave dialog's save releases it).
    DraftSaver::Job job;
    job.id = m_pageId;
    job.document = document();
    job.pageFile = m_pageFile;
    job.writerClass = writerClass;
    job.writerText = writerText;
    QFuture<bool> saving = DraftSaver::instance().save(job);
    // What is stored is what is now held: leaving asks again only once
    // something else is drawn (or a save failed). The saver outlives the
    // session, so it is the continuation's context. A future takes one
    // continuation: the caller's goes after this one.
    QPointer<ColoringSession> self(this);
    return saving.then(&DraftSaver::instance(), [self, saved = job.document.drawables](bool stored) {
        if (stored && self) {
            self->m_startDrawables = saved;
            // The stored draft is now what is shown.
            self->m_confirmReplace = false;
        }
    });
}

void ColoringSession::discard()
{
    m_journal->discard();
}
