#include "app/modules/recovery/startup_recovery.h"

#include "app/common/util/app_logger.h"
#include "app/modules/recovery/recovery_dialog.h"
#include "app/modules/recovery/recovery_journal.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "framework/first_frame.h"
#include "framework/router.h"
#include "logging/log_categories.h"
#include "painter/controllers/drawables/raster/raster_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/journal/drawable_codec.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/widgets/quillo_painter.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kPreviewSide = 160;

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
    DrawableList base;
    if (header.baseCount > 0) {
        // The screen's drawing began as its colour layer; it comes back as
        // one picture, the other places of the base left empty.
        const QImage layer = QImage::fromData(journal.start.baseLayer);
        if (layer.isNull())
            throw DrawableCodecError("the colour layer the drawing started from does not read");
        base.append(std::make_shared<const RasterDrawable>(layer, QPointF(0, 0)));
        base.resize(header.baseCount);
    }
    drawing.drawables = DrawingJournal::replay(base, journal.records);
    drawing.baseCount =
        !base.isEmpty() && !drawing.drawables.isEmpty() && drawing.drawables.first() == base.first();
    if (!journal.start.pagePicture.isEmpty())
        drawing.pagePicture = QImage::fromData(journal.start.pagePicture);
    return drawing;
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
                if (d.drawables.size() == d.baseCount) {
                    result.empty.append(d);
                    continue;
                }
                if (!d.pagePicture.isNull())
                    d.preview = d.pagePicture.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation);
                result.drawings.append(d);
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
                  .arg(next.drawables.size() - next.baseCount));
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
            openColoringScreen(drawing, m_store);
        emit finished();
        return;
    }
    m_store->clearJournal(drawing.journal.pageId).onFailed(this, [this](const std::exception &e) {
        logError(QStringLiteral("discard - error: ") + QString::fromUtf8(e.what()));
    });
    askNext();
}

void StartupRecovery::openColoringScreen(const RecoveredDrawing &drawing, DraftImageProvider *store)
{
    Router *router = Router::instance();
    if (!router)
        return;
    router->to<PaintWidget>([drawing, store] {
        auto *screen = new PaintWidget(new MemoryImageWidget(drawing.pagePicture), drawing.journal.pageId);
        PainterController *controller = screen->controller();
        // One history entry each: undo takes the recovered drawing apart
        // stroke by stroke.
        for (const DrawablePtr &d : drawing.drawables)
            controller->addDrawables({d});
        auto *journal = new RecoveryJournal(controller, drawing.journal.pageId,
                                            drawing.journal.start.pagePicture, screen, store);
        journal->watchInput(screen->painterView());
        journal->resume(drawing.journal, drawing.baseCount);
        return screen;
    });
}

void StartupRecovery::logError(const QString &message)
{
    qCWarning(lcStartupRecovery).noquote() << AppLogger::errorLine(this, message);
}
