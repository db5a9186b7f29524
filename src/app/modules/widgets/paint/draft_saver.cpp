/*
 * Renders a document to PNG on the render pool and, for a save, hands the result to the draft
 * store and reports the outcome. save() starts on the UI thread with the overlay and the pending
 * count, runs encode() and the store call on a worker, then returns to this object's thread for
 * the notice. The pending count spans that whole path and drives busy() and idle(), which
 * LeaveGuard uses to hold windows open.
 */
#include "app/modules/widgets/paint/draft_saver.h"

#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/data/models/draft_image.h"
#include "app/data/models/draft_image_layers.h"
#include "app/providers/draft_image_provider.h"
#include "framework/loading_overlay.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "painter/codec/png_file.h"
#include "runtime/worker_pools.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QThreadPool *renderPool()
{
    return WorkerPools::pool(WorkerPools::Work::Render);
}

struct Encoded {
    QByteArray draftPng;
    DraftImageLayers layers;
};

Encoded encode(const DraftSaver::Job &job)
{
    Encoded out;
    // The drawing is rendered once: the draft is its colour layer under the page.
    const QImage colourLayer = job.document.renderColourLayer();
    const QImage draft = job.document.overPage(colourLayer, false);
    out.draftPng = PngFile::encode(draft);
    out.layers.thumbnail = DraftImageLayers::makeThumbnail(draft);
    // Without a page picture only the thumbnail is filled in; the colour layer and page picture
    // stay empty.
    if (!job.document.pagePicture.isNull()) {
        out.layers.colourLayer = PngFile::encode(colourLayer);
        // Known file bytes are stored as they are, which spares a second encoding of the page.
        out.layers.pagePicture =
            job.pageFile.isEmpty() ? PngFile::encode(job.document.pagePicture) : job.pageFile;
    }
    return out;
}

void dismissOverlay()
{
    if (LoadingOverlay *overlay = LoadingOverlay::instance())
        overlay->dismiss();
}

} // namespace

DraftSaver &DraftSaver::instance()
{
    static DraftSaver *saver = new DraftSaver; // lives with the application
    return *saver;
}

DraftSaver::DraftSaver() : QObject(QCoreApplication::instance())
{
}

QFuture<RenderedPicture> DraftSaver::renderPicture(const PaintDocument &document)
{
    if (document.isNull())
        return QtFuture::makeReadyFuture(RenderedPicture());
    // The document is captured by value, so the worker does not depend on the caller's object
    // staying alive.
    return QtConcurrent::run(renderPool(), [document] {
        RenderedPicture picture;
        picture.image = document.renderPicture();
        picture.png = PngFile::encode(picture.image);
        // A failed encoding clears the image too, so a caller never gets a picture without its
        // PNG.
        if (picture.png.isEmpty())
            picture.image = QImage();
        return picture;
    });
}

QFuture<bool> DraftSaver::save(const Job &job)
{
    if (LoadingOverlay *overlay = LoadingOverlay::instance())
        overlay->showOverlay();
    if (job.document.isNull()) {
        AppSnackBarUtil::errorSnackBar(tr_("saveChangeFail"));
        dismissOverlay();
        return QtFuture::makeReadyFuture(false);
    }
    // Counted before the worker starts, so a window closed right after save() returns is already
    // held back. The null document above returned earlier and needs no matching end().
    begin();
    // Runs in the continuation below, not on the worker, because it touches the snack bar, the
    // overlay and the pending count.
    auto fail = [this, job](const QString &error) {
        qCWarning(lcDraftSaver).noquote() << AppLogger::errorLine(
            job.writerClass, job.writerText, QStringLiteral("saveImageToDraft - error: ") + error);
        AppSnackBarUtil::errorSnackBar(tr_("saveChangeFail"));
        dismissOverlay();
        end();
    };
    // The store is made on the UI thread; the worker only queues to it. The
    // worker waits for the store, so the whole save is one future and the
    // write is queued even if the screen is gone by then.
    DraftImageProvider *store = &DraftImageProvider::db();
    struct Outcome {
        bool saved = false;
        QString error;
    };
    return QtConcurrent::run(renderPool(),
                             [job, store] {
                                 // Errors are carried as text: the worker's
                                 // own exceptions would arrive wrapped.
                                 Outcome outcome;
                                 try {
                                     const Encoded encoded = encode(job);
                                     if (encoded.draftPng.isEmpty())
                                         throw DraftStoreError("the drawing could not be rendered");
                                     const DraftImage draft(job.id,
                                                            DraftImage::encodePicture(encoded.draftPng),
                                                            std::nullopt, DraftImage::currentTimeText());
                                     // Waiting here also rethrows an exception carried by the
                                     // store's future, so a failed write lands in the catch blocks
                                     // and saved stays false.
                                     store->saveDraft(draft, encoded.layers).waitForFinished();
                                     outcome.saved = true;
                                 } catch (const std::exception &e) {
                                     outcome.error = QString::fromUtf8(e.what());
                                 } catch (...) {
                                     outcome.error = QStringLiteral("unknown error");
                                 }
                                 return outcome;
                             })
        .then(this, [this, fail](const Outcome &outcome) {
            if (!outcome.saved) {
                fail(outcome.error);
                return false;
            }
            AppSnackBarUtil::successSnackBar(tr_("saveChangeSuccess"));
            dismissOverlay();
            // Comes after the notice and the overlay, because idle() may make LeaveGuard close the
            // windows it held.
            end();
            return true;
        });
}

void DraftSaver::begin()
{
    // The count is raised before the signal, so a slot that reads pendingSaves() sees 1. With two
    // overlapping saves it goes 0, 1, 2, and only the first step emits.
    if (m_pending++ == 0)
        emit busy();
}

void DraftSaver::end()
{
    // Lowered before the signal: LeaveGuard checks pendingSaves() again when it closes a held
    // window, and would hold it once more if the count were not yet 0.
    if (--m_pending == 0)
        emit idle();
}
