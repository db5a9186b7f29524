/*
 * A thin layer over PagedListController, which calls the protected overrides to learn the book id,
 * the requests and the log texts. The list is the base's own: images() only gives it a name for
 * the view.
 */
#pragma once
// The pages of one book (route argument "book_id"), paged.
#include "app/common/controllers/paged_list_controller.h"

class BookDetailController : public PagedListController {
    Q_OBJECT
public:
    BookDetailController();

    RxList<ColoringImage> &images() { return list(); }

    void getColoringImageBook(const std::function<void()> &done = {});

protected:
    const QLoggingCategory &logCategory() const override;
    QVariant beginFetch() override;
    Fetch firstFetchRequest(int page, const QVariant &snapshot) override;
    Fetch loadMoreRequest(int page, const QVariant &snapshot) override;
    QString firstFetchPrefix() const override;

private:
    QString bookUrl(const QString &base, const QVariant &bookId) const;
};
