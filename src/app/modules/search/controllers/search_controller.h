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
    // Each fetch sends the text it was started for.
    QVariant beginFetch() override { return m_searchText.value(); }
    Fetch firstFetchRequest(int page, const QVariant &snapshot) override;
    Fetch loadMoreRequest(int page, const QVariant &snapshot) override;
    QString firstFetchPrefix() const override;

private:
    QUrlQuery searchQuery(int page, const QString &text) const;

    Rx<QString> m_searchText;
};
