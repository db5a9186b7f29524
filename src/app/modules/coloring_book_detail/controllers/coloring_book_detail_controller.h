#pragma once
// The entries of one coloring book (route argument "book_id"), paged. The
// first page comes from the address of the current language.
#include "app/common/controllers/paged_list_controller.h"

class ColoringBookDetailController : public PagedListController {
    Q_OBJECT
public:
    ColoringBookDetailController();

    RxList<ColoringImage> &books() { return list(); }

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
