#include "app/modules/recovery/startup_recovery.h"

#include "app/common/util/app_logger.h"
#include "app/helper/stored_picture_limits.h"
#include "app/modules/recovery/recovery_dialog.h"
#include "app/modules/made_for_you/generated_pages.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/paint_document.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_database.h"
#include "app/providers/draft_image_provider.h"
#include "framework/first_frame.h"
#include "framework/router.h"
#include "logging/log_categories.h"
#include "painter/codec/png_file.h"
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/journal/drawable_codec.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/painters/painter.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/pages/page_limits.h"
#include "runtime/worker_pools.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kPreviewSide = 160;

QByteArray transparentLayer(const QSize &size)
{
    QImage layer(size, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    return PngFile::encode(layer);
}

[[noreturn]] void refuse(const char *what, const QSize &size)
{
    throw DrawableCodecError(QStringLiteral("%1 of %2 x %3, larger than this app ever writes")
                                 .arg(QLatin1String(what))
                                 .arg(size.width())
                                 .arg(size.height())
                                 .toStdString());
}

// The size a picture file's header tells, read without decoding it; invalid
// when it tells none.
QSize headerSize(const QByteArray &file)
{
    PageLimits::applyToImageReaders();
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

struct PlayedBack {
    QList<RecoveredDrawing> drawings;
    QList<RecoveredDrawing> empty;
    QList<qint64> unreadable;
    QStringList errors;
};

// Paints a drawing's drawables one at a time over the colour layer it
// started from, as PaintDocument::renderColourLayer paints them all at once.
class LayerFlattener {
public:
    LayerFlattener(const QSize &size, const QByteArray &colourLayer)
        : m_size(size), m_layer(Painter::createLayer(size, 1.0)), m_painter(&m_layer)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        // Its size was checked when the journal was read.
        QImage layer;
        if (!colourLayer.isEmpty() && layer.loadFromData(colourLayer, "PNG"))
            paint(std::make_shared<const ImageDrawable>(
                layer.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                QRectF(QPointF(0, 0), QSizeF(size))));
    }

    void paint(const DrawablePtr &drawable)
    {
        if (!drawable->hidden())
            drawable->draw(m_painter, QSizeF(m_size));
    }

    QImage finish()
    {
        m_painter.end();
        return m_layer;
    }

private:
    const QSize m_size;
    QImage m_layer;
    QPainter m_painter;
};

// The change records of a stored journal, read a page at a time from the
// store's thread by the worker that plays them back (it waits for each).
DrawingJournal::RecordSource storedRecords(DraftImageProvider *store, const DraftJournal &journal)
{
    return [store, pageId = journal.pageId,
            key = journal.key](const std::function<bool(QByteArrayView)> &visit) {
        qint64 after = 0;
        for (;;) {
            const DraftJournalRecords page =
                store->readJournalRecords(pageId, key, after, StartupRecovery::recordPageBytes).result();
            for (const QByteArray &record : page.records)
                if (!visit(record))
                    return;
            if (page.atEnd || page.records.isEmpty())
                return;
            after = page.lastRow;
        }
    };
}
} // namespace

StartupRecovery::StartupRecovery(QObject *parent, DraftImageProvider *store)
    : QObject(parent), m_store(store ? store : &DraftImageProvider::db())
{
}

StartupRecovery *StartupRecovery::afterFirstFrame(QObject *context)
{
    auto *recovery = new StartupRecovery(context);
    FirstFrame::after(recovery, [recovery] { recovery->check(); });
    return recovery;
}

void StartupRecovery::check()
{
    m_store->getJournalHeads()
        .then(this, [this](const QList<DraftJournal> &journals) { onRead(journals); })
        .onFailed(this, [this](const std::exception &e) {
            // No journal to offer; the start goes on.
            logError(QStringLiteral("check - error: ") + QString::fromUtf8(e.what()));
            emit finished();
        });
}

RecoveredDrawing StartupRecovery::replay(const DraftJournal &journal,
                                         const DrawingJournal::RecordSource &source)
{
    const DrawingJournal::RecordSource records = source ? source : DrawingJournal::recordsOf(journal.records);
    if (!journal.isWhole())
        throw DrawableCodecError(journal.defect.toStdString());
    RecoveredDrawing drawing;
    drawing.journal = journal;
    // Sizes come from stored bytes: each is checked against what this app
    // writes before anything of that size is made or decoded.
    const DrawingJournal::Header header = DrawingJournal::decodeHeader(journal.start.header);
    // (a journal that tells no size has none to check)
    if (header.documentSize.isValid() && !StoredPictureLimits::fitsDocument(header.documentSize))
        refuse("a document", header.documentSize);
    drawing.documentSize = header.documentSize;
    if (header.baseCount > 0) {
        // The screen makes its starting drawables from the colour layer
        // again: their places are kept empty here.
        const QSize layer = headerSize(journal.start.baseLayer);
        if (!layer.isValid())
            throw DrawableCodecError("the colour layer the drawing started from does not read");
        if (!StoredPictureLimits::fitsDocument(layer))
            refuse("a colour layer", layer);
        drawing.colourLayer = journal.start.baseLayer;
        // A reopened draft's document is its colour layer.
        drawing.documentSize = layer;
    } else if (!header.documentSize.isEmpty()) {
        drawing.colourLayer = transparentLayer(header.documentSize);
    }
    // The page picture is refused here when larger than a page.
    if (!journal.start.pagePicture.isEmpty()) {
        const QSize page = headerSize(journal.start.pagePicture);
        if (page.isValid() && !PageLimits::fits(page))
            refuse("a page picture", page);
    }
    // Fill masks and pictures lie within the document. The drawables the
    // screen starts from again are not among those handed over.
    const DrawingJournal::Survey survey =
        DrawingJournal::survey(header.baseCount, records, PaintDocument::workingLongSide);
    if (!survey.isWhole()) {
        // What the records before the first unreadable one hold is still
        // the user's drawing; with none of them there is nothing to offer.
        if (survey.played() == 0)
            throw DrawableCodecError(survey.error().toStdString());
        drawing.recordsLeftOut = std::max(journal.recordCount, journal.records.size()) - survey.played();
        drawing.leftOutReason = survey.error();
    }
    drawing.drawableCount = survey.keptCount();
    if (drawing.drawableCount > mostDrawablesKept && !drawing.documentSize.isEmpty()) {
        // Painted as read, never held.
        LayerFlattener flattener(drawing.documentSize, drawing.colourLayer);
        DrawingJournal::deliver(
            survey, records, [&](const DrawablePtr &d) { flattener.paint(d); },
            PaintDocument::workingLongSide);
        drawing.flattened = flattener.finish();
    } else {
        drawing.drawables.reserve(drawing.drawableCount);
        DrawingJournal::deliver(
            survey, records, [&](const DrawablePtr &d) { drawing.drawables.append(d); },
            PaintDocument::workingLongSide);
    }
    return drawing;
}

QImage StartupRecovery::flatten(const RecoveredDrawing &drawing)
{
    if (drawing.documentSize.isEmpty())
        return {};
    LayerFlattener flattener(drawing.documentSize, drawing.colourLayer);
    for (const DrawablePtr &d : drawing.drawables)
        flattener.paint(d);
    return flattener.finish();
}

QImage StartupRecovery::renderPreview(const RecoveredDrawing &drawing)
{
    // Sizes were checked when the journal was read.
    const QImage page = QImage::fromData(drawing.journal.start.pagePicture);
    // The drawing as the screen reopens it: the flattened picture, or the
    // colour layer under the drawables.
    PaintDocument document;
    document.size = drawing.documentSize;
    if (document.size.isEmpty())
        document.size = PaintDocument::workingSize(page.size());
    if (document.isNull())
        return {};
    const QRectF whole(QPointF(0, 0), QSizeF(document.size));
    if (!drawing.flattened.isNull()) {
        document.drawables.append(std::make_shared<const ImageDrawable>(drawing.flattened, whole));
    } else {
        const QImage layer = QImage::fromData(drawing.colourLayer);
        if (!layer.isNull())
            document.drawables.append(std::make_shared<const ImageDrawable>(layer, whole));
        document.drawables.append(drawing.drawables);
    }
    document.pagePicture = page;
    return document.renderPicture().scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation);
}

void StartupRecovery::onRead(const QList<DraftJournal> &journals)
{
    if (journals.isEmpty()) {
        emit finished();
        return;
    }
    // Decoding pictures and strokes: off the UI thread.
    QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Render), [journals, store = m_store] {
        PlayedBack result;
        for (const DraftJournal &journal : journals) {
            try {
                RecoveredDrawing d = replay(journal, journal.isWhole() ? storedRecords(store, journal)
                                                                       : DrawingJournal::RecordSource());
                if (d.drawableCount == 0) {
                    result.empty.append(d);
                    continue;
                }
                d.preview = renderPreview(d);
                result.drawings.append(d);
                if (d.recordsLeftOut > 0)
                    result.errors.append(QStringLiteral("the unsaved drawing of page %1 is read up to "
                                                        "record %2 of %3 (%4); the rest is left out")
                                             .arg(journal.pageId)
                                             .arg(journal.recordCount - d.recordsLeftOut)
                                             .arg(journal.recordCount)
                                             .arg(d.leftOutReason));
            } catch (const DraftStoreError &e) {
                // The store failed, not the journal: it stays for the next start.
                result.errors.append(QStringLiteral("the unsaved drawing of page %1 cannot be read now (%2)")
                                         .arg(journal.pageId)
                                         .arg(QString::fromUtf8(e.what())));
            } catch (const std::exception &e) {
                result.unreadable.append(journal.pageId);
                result.errors.append(QStringLiteral("the unsaved drawing of page %1 cannot be "
                                                    "read (%2); its journal is cleared")
                                         .arg(journal.pageId)
                                         .arg(QString::fromUtf8(e.what())));
            }
        }
        return result;
    }).then(this, [this](const PlayedBack &result) {
        for (const QString &error : result.errors)
            logError(QStringLiteral("check - error: ") + error);
        for (qint64 id : result.unreadable)
            m_store->clearJournal(id);
        for (const RecoveredDrawing &d : result.empty)
            m_store->clearJournal(d.journal.pageId);
        m_pending = result.drawings;
        askNext();
    });
}

void StartupRecovery::askNext()
{
    Router *router = Router::instance();
    if (m_pending.isEmpty() || !router) {
        emit finished();
        return;
    }
    const RecoveredDrawing &next = m_pending.first();
    auto *dialog = new RecoveryDialog(next.preview);
    m_dialog = dialog;
    m_asking = dialog;
    connect(dialog, &RecoveryDialog::restoreChosen, this, [this] { answer(true); });
    connect(dialog, &RecoveryDialog::discardChosen, this, [this] { answer(false); });
    // Closed without an answer (a click beside it, a back request): the
    // journals stay for the next start.
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
        if (m_asking != dialog)
            return;
        m_asking = nullptr;
        m_pending.clear();
        emit finished();
    });
    router->openDialog(dialog);
    qCInfo(lcStartupRecovery).noquote() << AppLogger::infoLine(
        this, QStringLiteral("check - offering the unsaved drawing of page %1 (%2 drawables)")
                  .arg(next.journal.pageId)
                  .arg(next.drawableCount));
    emit dialogShown(next.journal.pageId);
}

void StartupRecovery::answer(bool restore)
{
    if (!m_asking || m_pending.isEmpty())
        return;
    m_asking = nullptr;
    const RecoveredDrawing drawing = m_pending.takeFirst();
    Router *router = Router::instance();
    if (router && m_dialog)
        router->back();
    if (restore) {
        // The other journals stay for the next start.
        m_pending.clear();
        if (m_opener)
            m_opener(drawing);
        else
            openColoringScreen(drawing);
        emit finished();
        return;
    }
    m_store->clearJournal(drawing.journal.pageId).onFailed(this, [this](const std::exception &e) {
        logError(QStringLiteral("discard - error: ") + QString::fromUtf8(e.what()));
    });
    askNext();
}

void StartupRecovery::openColoringScreen(const RecoveredDrawing &drawing)
{
    Router *router = Router::instance();
    if (!router)
        return;
    router->to<PaintWidget>([drawing] {
        PaintWidget *screen;
        // A generated page prints from its document, made again from its id.
        const PageLineSource lines = GeneratedPages::linesOfId(drawing.journal.pageId);
        if (drawing.colourLayer.isEmpty()) {
            screen = new PaintWidget(MemoryImageWidget::fromPictureFile(drawing.journal.start.pagePicture),
                                     drawing.journal.pageId, lines);
        } else {
            DraftOpening opening;
            opening.id = drawing.journal.pageId;
            DraftImageLayers layers;
            layers.colourLayer = drawing.colourLayer;
            layers.pagePicture = drawing.journal.start.pagePicture;
            opening.layers = layers;
            screen = new PaintWidget(opening, lines);
        }
        auto restore = [screen, drawables = drawing.drawables, flattened = drawing.flattened] {
            // One history entry for the whole drawing, made in one step:
            // one undo takes it back to where the journal started, and redo
            // brings it back.
            PainterController *controller = screen->controller();
            if (flattened.isNull()) {
                controller->addDrawables(drawables);
                return;
            }
            // The picture holds the colour layer too (erase strokes cleared
            // it): it takes the layer's place.
            const auto picture = std::make_shared<const ImageDrawable>(
                flattened, QRectF(QPointF(0, 0), QSizeF(flattened.size())));
            const DrawableList start = controller->drawables();
            if (start.size() != 1 || !controller->replaceDrawable(start.first(), picture))
                controller->addDrawables({picture});
        };
        if (screen->isContentReady())
            restore();
        else
            connect(screen, &PaintWidget::contentReady, screen, restore, Qt::SingleShotConnection);
        return screen;
    });
}

void StartupRecovery::logError(const QString &message)
{
    qCWarning(lcStartupRecovery).noquote() << AppLogger::errorLine(this, message);
}
