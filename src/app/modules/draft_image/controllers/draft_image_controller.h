#pragma once
// The drafts screen's state: the drafts read from the store, reloaded at
// start, when the application comes back to the front, on pull-to-refresh
// and after a deletion.
#include "app/data/models/draft_image.h"
#include "framework/controller.h"
#include "framework/observable.h"

#include <QFuture>
#include <QPointer>

class DeleteQuestionDialog;

class DraftImageController : public Controller {
    Q_OBJECT
public:
    DraftImageController();

    void onInit() override;

    // Reads the list of drafts (ids, times and titles, no pictures), the
    // last changed first; the result replaces draftImages. A failed read is logged and keeps the list. The
    // future completes when all is done.
    QFuture<void> getAllDraftIds();
    // Asks for confirmation, then deletes the draft (see the delete dialog).
    void deleteDraftImage(qint64 id);
    // The application is active and in front again.
    void onResumed();

    Rx<bool> isLoading{false};
    // Without their pictures, the last changed first.
    RxList<DraftImage> draftImages;

private:
    void confirmDelete(qint64 id, QPointer<DeleteQuestionDialog> dialog);
    void onApplicationStateChanged(Qt::ApplicationState state);

    // Whether the application left the front since this controller was made;
    // the first activation of the window is not a return.
    bool m_wasInBackground = false;
};
