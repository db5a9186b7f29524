/*
 * Supplies the paged list base with what is particular to one book: the address, the query and
 * where the pages sit in the answer. beginFetch() gives the route's book id, and both request
 * builders take the id from the snapshot passed to them instead of reading the route again.
 */
#include "app/modules/book_detail/controllers/book_detail_controller.h"

#include "app/data/models/catalog_error.h"
#include "config/catalog_origin.h"
#include "logging/log_categories.h"

BookDetailController::BookDetailController() : PagedListController(QStringLiteral("coloring_books"), true)
{
}

const QLoggingCategory &BookDetailController::logCategory() const
{
    return lcBookDetail();
}

void BookDetailController::getColoringImageBook(const std::function<void()> &done)
{
    runFirstFetch(done);
}

QVariant BookDetailController::beginFetch()
{
    return routeBookId();
}

QString BookDetailController::bookUrl(const QString &base, const QVariant &bookId) const
{
    // An invalid variant means there is no usable id; throwing here stops the request before a URL
    // is built.
    if (!bookId.isValid())
        throw CatalogError(QStringLiteral("the route argument \"book_id\" is missing or not an integer"));
    return base + endpoint() + QLatin1Char('/') + QString::number(bookId.toLongLong());
}

PagedListController::Fetch BookDetailController::firstFetchRequest(int page, const QVariant &snapshot)
{
    Fetch f;
    f.url = bookUrl(CatalogOrigin::fixedBaseUrl(), snapshot);
    f.query = pageQuery(page);
    f.logPrefix = firstFetchPrefix();
    // Set for the first fetch only; loadMoreRequest leaves the field at its default.
    f.readTotalPages = true;
    // A first answer may carry no pages at all.
    f.list = [](const QJsonObject &answer) -> std::optional<QJsonArray> {
        // A missing or null list becomes nullopt, distinct from an empty list. Any other value
        // goes on to requireList, as it does for later pages.
        const QJsonValue v = answer.value(QStringLiteral("coloring_images"));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return requireList(answer, QStringLiteral("coloring_images"));
    };
    return f;
}

PagedListController::Fetch BookDetailController::loadMoreRequest(int page, const QVariant &snapshot)
{
    Fetch f;
    f.url = bookUrl(CatalogOrigin::fixedBaseUrl(), snapshot);
    f.query = pageQuery(page);
    f.logPrefix = loadMorePrefix();
    f.list = [](const QJsonObject &answer) { return requireList(answer, QStringLiteral("coloring_images")); };
    return f;
}

QString BookDetailController::firstFetchPrefix() const
{
    return QStringLiteral("getPopularImages - error: ");
}
