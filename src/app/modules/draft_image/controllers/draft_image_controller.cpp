/*
 * Keeps the list of drafts in step with the store and deletes drafts once the user agrees. Start,
 * a saved draft, a return to the front and a finished deletion all go through getAllDraftIds,
 * which replaces draftImages as a whole and holds isLoading true during the read. Deletion has two
 * steps: deleteDraftImage only opens the dialog, and its yesPressed signal leads to confirmDelete,
 * which changes the store.
 */
#include "app/modules/draft_image/controllers/draft_image_controller.h"

#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/modules/draft_image/views/draft_delete_dialog.h"
#include "app/providers/draft_image_provider.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"

#include <QGuiApplication>
#include <QPointer>

DraftImageController::DraftImageController() = default;

void DraftImageController::onInit()
{
    Controller::onInit();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &DraftImageController::onApplicationStateChanged);
    // A coloring screen left over the drafts tab saved its drawing: the
    // tab shows it when the user comes back.
    connect(&DraftImageProvider::db(), &DraftImageProvider::draftSaved, this,
            [this] { getAllDraftIds(); });
    getAllDraftIds();
}

void DraftImageController::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Any state but active marks the absence, so going inactive and then hidden still gives a
    // single reload, at the next activation.
    if (state != Qt::ApplicationActive) {
        m_wasInBackground = true;
        return;
    }
    if (m_wasInBackground) {
        m_wasInBackground = false;
        onResumed();
    }
}

void DraftImageController::onResumed()
{
    qCDebug(lcDraftImage).noquote() << AppLogger::infoLine(this, QStringLiteral("onResumed"));
    getAllDraftIds();
}

QFuture<void> DraftImageController::getAllDraftIds()
{
    // The handlers take this object as context: they run in its thread, and are dropped if it is
    // destroyed first. The two onFailed steps (std::exception, then anything else) turn a failure
    // into a normal result, so the last step lowers isLoading either way.
    isLoading = true;
    // The list alone, without pictures: the grid reads thumbnails of the
    // tiles it shows.
    return DraftImageProvider::db()
        .getDraftList()
        .then(this, [this](const QList<DraftImage> &drafts) { draftImages.assign(drafts); })
        .onFailed(this,
                  [this](const std::exception &e) {
                      qCWarning(lcDraftImage).noquote()
                          << AppLogger::errorLine(this, QStringLiteral("getAllDraftIds - error: ") +
                                                            QString::fromStdString(e.what()));
                  })
        .onFailed(this,
                  [this] {
                      qCWarning(lcDraftImage).noquote() << AppLogger::errorLine(
                          this, QStringLiteral("getAllDraftIds - error: unknown error"));
                  })
        .then(this, [this] { isLoading = false; });
}

void DraftImageController::deleteDraftImage(qint64 id)
{
    try {
        Router *router = Router::instance();
        // Thrown to reach the catch below: a missing router is logged and no dialog is created.
        if (!router)
            throw std::runtime_error("no router");
        auto *dialog = new DraftDeleteDialog;
        connect(dialog, &DraftDeleteDialog::yesPressed, this, [this, id, dialog] { confirmDelete(id, dialog); });
        router->openDialog(dialog);
    } catch (const std::exception &e) {
        qCWarning(lcDraftImage).noquote() << AppLogger::errorLine(
            this, QStringLiteral("deleteDraftImage - error: ") + QString::fromStdString(e.what()));
    }
}

void DraftImageController::confirmDelete(qint64 id, QPointer<DeleteQuestionDialog> dialog)
{
    DraftImageProvider::db()
        .deleteDraftImage(id)
        .then(this,
              [this, dialog] {
                  // The user may have closed the dialog while the deletion ran; the QPointer is
                  // null once it is destroyed.
                  if (dialog)
                      dialog->dismiss();
                  // The message waits for the reload, so the list is up to date when it appears.
                  // getAllDraftIds handles its own failures, so a failed reload does not hold the
                  // message back.
                  getAllDraftIds().then(this, [] {
                      AppSnackBarUtil::successSnackBar(
                          TranslationService::instance().text(QStringLiteral("deleteMessage")));
                  });
              })
        .onFailed(this, [this](const std::exception &e) {
            // The row stays; tell the user and leave the dialog for another try.
            qCWarning(lcDraftImage).noquote() << AppLogger::errorLine(
                this, QStringLiteral("deleteDraftImage - error: ") + QString::fromStdString(e.what()));
            AppSnackBarUtil::errorSnackBar(
                TranslationService::instance().text(QStringLiteral("errorMessage")));
        });
}
