/*
 * Keeps one list in step with the store and hands taps and removals on. The code here does not
 * edit the list in place: the start, a kept page and a finished removal all go through
 * getAllPages, which replaces it with a fresh read. removePage only asks; confirmRemove deletes
 * after a yes. Continuations take this controller as context, so they run on its thread and not
 * after it is gone.
 */
#include "app/modules/my_pages/controllers/my_pages_controller.h"

#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/modules/my_pages/page_opener.h"
#include "app/modules/widgets/delete_question_dialog.h"
#include "app/providers/draft_image_provider.h"
#include "app/providers/page_titles.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"

MyPagesController::MyPagesController() = default;

void MyPagesController::onInit()
{
    Controller::onInit();
    // A page opened from a file, a drop or a paste is listed at once.
    connect(PageOpener::instance(), &PageOpener::pageKept, this, [this] { getAllPages(); });
    getAllPages();
}

QFuture<void> MyPagesController::getAllPages()
{
    isLoading = true;
    return DraftImageProvider::db()
        .myPages()
        .list()
        .then(this, [this](const QList<MyPage> &list) { pages.assign(list); })
        .onFailed(this,
                  [this](const std::exception &e) {
                      qCWarning(lcMyPages).noquote() << AppLogger::errorLine(
                          this, QStringLiteral("getAllPages - error: ") + QString::fromStdString(e.what()));
                  })
        .onFailed(this,
                  [this] {
                      // The handler above takes std::exception, this one anything else. Both end
                      // normally, so the last step clears isLoading after a failed read too.
                      qCWarning(lcMyPages).noquote()
                          << AppLogger::errorLine(this, QStringLiteral("getAllPages - error: unknown error"));
                  })
        .then(this, [this] { isLoading = false; });
}

void MyPagesController::openPage(const MyPage &page)
{
    // For a picture, openStored uses the name only in notices and the coloring screen gets just
    // the id, so the name is remembered under that id here.
    PageTitles::remember(page.id, page.name);
    PageOpener::instance()->openStored(page.id, page.name);
}

void MyPagesController::removePage(qint64 id)
{
    Router *router = Router::instance();
    if (!router)
        return;
    auto *dialog =
        new DeleteQuestionDialog(QStringLiteral("removePageTitle"), QStringLiteral("removePageDescription"));
    dialog->setObjectName(QStringLiteral("removePageDialog"));
    connect(dialog, &DeleteQuestionDialog::yesPressed, this,
            [this, id, dialog] { confirmRemove(id, dialog); });
    router->openDialog(dialog);
}

void MyPagesController::confirmRemove(qint64 id, QPointer<DeleteQuestionDialog> dialog)
{
    DraftImageProvider::db()
        .myPages()
        .remove(id)
        .then(this,
              [this, dialog] {
                  // The dialog can be gone by the time the removal ends; the QPointer is then
                  // null.
                  if (dialog)
                      dialog->dismiss();
                  // getAllPages handles its own failures, so the message comes even when the new
                  // read fails: the removal itself is done.
                  getAllPages().then(this, [] { AppSnackBarUtil::successSnackBar(tr_("deleteMessage")); });
              })
        .onFailed(this, [this](const std::exception &e) {
            // The page stays; the dialog stays for another try.
            qCWarning(lcMyPages).noquote() << AppLogger::errorLine(
                this, QStringLiteral("removePage - error: ") + QString::fromStdString(e.what()));
            AppSnackBarUtil::errorSnackBar(tr_("errorMessage"));
        });
}
