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
    void beginFetch() override;
    Fetch firstFetchRequest(int page) override;
    Fetch loadMoreRequest(int page) override;
    QString firstFetchPrefix() const override;

private:
    QString bookUrl(const QString &base) const;
    std::optional<qint64> m_bookId;
};
