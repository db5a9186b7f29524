/*
 * Turns the search text into paged catalog requests. A new search stores the text, resets the
 * paging and starts the first fetch; the text that beginFetch takes comes back as the snapshot,
 * from which the request builders make the query.
 */
#include "app/modules/search/controllers/search_controller.h"

#include "config/catalog_origin.h"
#include "logging/log_categories.h"

SearchController::SearchController() : PagedListController(QStringLiteral("coloring_images/search"), false)
{
    // Results are for the moment they were asked; offline there are none.
    apiClient()->setServesOffline(false);
}

const QLoggingCategory &SearchController::logCategory() const
{
    return lcSearch();
}

void SearchController::newSearch(const QString &text)
{
    // The text is set before the fetch starts, because beginFetch reads it from this member.
    m_searchText = text;
    restart();
    getSearchImages();
}

void SearchController::getSearchImages(const std::function<void()> &done)
{
    runFirstFetch(done);
}

QUrlQuery SearchController::searchQuery(int page, const QString &text) const
{
    QUrlQuery q = pageQuery(page);
    q.addQueryItem(QStringLiteral("q"), text);
    return q;
}

PagedListController::Fetch SearchController::firstFetchRequest(int page, const QVariant &snapshot)
{
    // The first request is the load-more request with the total page count read as well and
    // another log prefix.
    Fetch f = loadMoreRequest(page, snapshot);
    f.readTotalPages = true;
    f.logPrefix = firstFetchPrefix();
    return f;
}

PagedListController::Fetch SearchController::loadMoreRequest(int page, const QVariant &snapshot)
{
    Fetch f;
    f.url = CatalogOrigin::fixedBaseUrl() + endpoint();
    // The text comes from the snapshot, since m_searchText may have changed after the fetch began.
    f.query = searchQuery(page, snapshot.toString());
    f.logPrefix = loadMorePrefix();
    f.list = [](const QJsonObject &answer) { return requireList(answer, QStringLiteral("coloring_images")); };
    return f;
}

// The search borrows the popular list's prefix for its first fetch.
QString SearchController::firstFetchPrefix() const
{
    return QStringLiteral("getPopularImages - error: ");
}
