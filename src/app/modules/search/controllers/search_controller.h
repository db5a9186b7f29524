#pragma once
// Search results for the text of the search field, paged. Nothing is
// fetched until the text changes.
#include "app/common/controllers/paged_list_controller.h"

class SearchController : public PagedListController {
    Q_OBJECT
public:
    SearchController();

    RxList<ColoringImage> &images() { return list(); }
    // The text of the search field.
    Rx<QString> &searchTextController() { return m_searchText; }

    // A new search for `text`, run on every change of the field: sets the
    // text, clears the list, resets paging and starts getSearchImages().
    // Answers of searches started for an earlier text are dropped.
    void newSearch(const QString &text);
    void getSearchImages(const std::function<void()> &done = {});

protected:
    const QLoggingCategory &logCategory() const override;
    Fetch firstFetchRequest(int page) override;
    Fetch loadMoreRequest(int page) override;
    QString firstFetchPrefix() const override;

private:
    QUrlQuery searchQuery(int page) const;

    Rx<QString> m_searchText;
};
