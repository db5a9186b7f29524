#pragma once
// The My pages screen's state: the pages users opened from their own files
// (pictures and PDF books), most recently opened first, read from the store
// at start, whenever a page is kept, on pull-to-refresh and after a removal.
#include "app/providers/my_pages_store.h"
#include "framework/controller.h"
#include "framework/observable.h"

#include <QFuture>
#include <QPointer>

class DeleteQuestionDialog;

class MyPagesController : public Controller {
    Q_OBJECT
public:
    MyPagesController();

    void onInit() override;

    // Reads the list (ids, names and kinds: no thumbnails, no files); the result
    // replaces pages. A failed read is logged and keeps the list. The future
    // completes when all is done.
    QFuture<void> getAllPages();
    // Opens the page (a picture on the coloring screen, a book as its
    // pages) from its stored file.
    void openPage(const MyPage &page);
    // Asks for confirmation, then removes the page from the list; its
    // drawing stays a draft.
    void removePage(qint64 id);

    Rx<bool> isLoading{false};
    RxList<MyPage> pages;

private:
    void confirmRemove(qint64 id, QPointer<DeleteQuestionDialog> dialog);
};
