#include "app/modules/recovery/startup_recovery.h"

#include "app/common/util/app_logger.h"
#include "app/modules/recovery/recovery_dialog.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/paint_document.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "framework/first_frame.h"
#include "framework/router.h"
#include "logging/log_categories.h"
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/journal/drawable_codec.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/widgets/quillo_painter.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kPreviewSide = 160;

QByteArray transparentLayer(const QSize &size)
{
    QImage layer(size, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(layer);
    return bytes;
}

struct PlayedBack {
    QList<RecoveredDrawing> drawings;
    QList<RecoveredDrawing> empty;
    QList<qint64> unreadable;
    QStringList errors;
};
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
    m_store->getJournals()
        .then(this, [this](const QList<DraftJournal> &journals) { onRead(journals); })
        .onFailed(this, [this](const std::exception &e) {
            // No journal to offer; the start goes on.
            logError(QStringLiteral("check - error: ") + QString::fromUtf8(e.what()));
            emit finished();
        });
}

RecoveredDrawing StartupRecovery::replay(const DraftJournal &journal)
{
    if (!journal.isWhole())
        throw DrawableCodecError(journal.defect.toStdString());
    RecoveredDrawing drawing;
    drawing.journal = journal;
    const DrawingJournal::Header header = DrawingJournal::decodeHeader(journal.start.header);
    if (header.baseCount > 0) {
        // The screen makes its starting drawables from the colour layer
        // again: their places are kept empty here.
        QByteArray layer = journal.start.baseLayer;
        QBuffer buffer(&layer);
        if (!buffer.open(QIODevice::ReadOnly) || !QImageReader(&buffer).canRead())
            throw DrawableCodecError("the colour layer the drawing started from does not read");
        drawing.colourLayer = journal.start.baseLayer;
    } else if (!header.documentSize.isEmpty()) {
        drawing.colourLayer = transparentLayer(header.documentSize);
    }
    drawing.drawables = DrawingJournal::replay(DrawableList(header.baseCount), journal.records);
    return drawing;
}

QImage StartupRecovery::renderPreview(const RecoveredDrawing &drawing)
{
    const DraftJournalStart &start = drawing.journal.start;
    const QImage page = QImage::fromData(start.pagePicture);
    const QImage layer = QImage::fromData(start.baseLayer);
    // The document the drawables were drawn in, as the screen reopens it.
    PaintDocument document;
    document.size = DrawingJournal::decodeHeader(start.header).documentSize;
    if (document.size.isEmpty())
        document.size = layer.isNull() ? PaintDocument::workingSize(page.size()) : layer.size();
    if (document.isNull())
        return {};
    if (!layer.isNull())
        document.drawables.append(
            std::make_shared<const ImageDrawable>(layer, QRectF(QPointF(0, 0), QSizeF(document.size))));
    document.drawables.append(drawing.drawables);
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
    // Decoding pictures and strokes: off the UI thread, on a pool of its own
    // (the global one serves QPainter's smooth scaling).
    static QThreadPool pool;
    QtConcurrent::run(&pool, [journals] {
        PlayedBack result;
        for (const DraftJournal &journal : journals) {
            try {
                RecoveredDrawing d = replay(journal);
                if (d.drawables.isEmpty()) {
                    result.empty.append(d);
                } else {
                    d.preview = renderPreview(d);
                    result.drawings.append(d);
                }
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
                  .arg(next.drawables.size()));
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
        if (drawing.colourLayer.isEmpty()) {
            screen = new PaintWidget(MemoryImageWidget::fromPictureFile(drawing.journal.start.pagePicture),
                                     drawing.journal.pageId);
        } else {
            DraftOpening opening;
            opening.id = drawing.journal.pageId;
            DraftImageLayers layers;
            layers.colourLayer = drawing.colourLayer;
            layers.pagePicture = drawing.journal.start.pagePicture;
            opening.layers = layers;
            screen = new PaintWidget(opening);
        }
        auto restore = [screen, drawables = drawing.drawables] {
            // One history entry each: undo takes the recovered drawing apart
            // stroke by stroke, back to where it started.
            for (const DrawablePtr &d : drawables)
                screen->controller()->addDrawables({d});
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
