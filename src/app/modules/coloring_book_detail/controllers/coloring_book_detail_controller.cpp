/*
 * Gives the paged list base what is particular to one book: the address, the query and the place
 * of the entries in the answer. beginFetch takes the book id from the route, and the request
 * builders use the snapshot they receive as that id, passing it through bookUrl. The first page
 * uses the address of the current language, further pages the fixed one.
 */
#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"

#include "app/data/enums/locale_enum.h"
#include "app/data/models/catalog_error.h"
#include "app/helper/device_helper.h"
#include "config/catalog_origin.h"
#include "logging/log_categories.h"

ColoringBookDetailController::ColoringBookDetailController()
    : PagedListController(QStringLiteral("coloring_books"), true)
{
}

const QLoggingCategory &ColoringBookDetailController::logCategory() const
{
    return lcColoringBookDetail();
}

void ColoringBookDetailController::getColoringImageBook(const std::function<void()> &done)
{
    runFirstFetch(done);
}

QVariant ColoringBookDetailController::beginFetch()
{
    return routeBookId();
}

QString ColoringBookDetailController::bookUrl(const QString &base, const QVariant &bookId) const
{
    // An invalid QVariant means the route gave no usable id; throwing here stops before an address
    // is built. A valid id of 12 makes the address end in "/12".
    if (!bookId.isValid())
        throw CatalogError(QStringLiteral("the route argument \"book_id\" is missing or not an integer"));
    return base + endpoint() + QLatin1Char('/') + QString::number(bookId.toLongLong());
}

PagedListController::Fetch ColoringBookDetailController::firstFetchRequest(int page, const QVariant &snapshot)
{
    Fetch f;
    // The first page follows the language chosen now; further pages do not.
    f.url = bookUrl(LocaleEnum::getBaseUrlLocalization(DeviceHelper::getCurrentLocale()), snapshot);
    f.query = pageQuery(page);
    f.logPrefix = firstFetchPrefix();
    f.readTotalPages = true;
    f.list = [](const QJsonObject &answer) {
        // An absent or null "coloring_books" falls back to "coloring_images". A value that is
        // present but of the wrong type still goes to requireList under its own key.
        const QJsonValue books = answer.value(QStringLiteral("coloring_books"));
        if (books.isUndefined() || books.isNull())
            return requireList(answer, QStringLiteral("coloring_images"));
        return requireList(answer, QStringLiteral("coloring_books"));
    };
    return f;
}

PagedListController::Fetch ColoringBookDetailController::loadMoreRequest(int page, const QVariant &snapshot)
{
    Fetch f;
    f.url = bookUrl(CatalogOrigin::fixedBaseUrl(), snapshot);
    f.query = pageQuery(page);
    f.logPrefix = loadMorePrefix();
    f.list = [](const QJsonObject &answer) { return requireList(answer, QStringLiteral("coloring_books")); };
    return f;
}

QString ColoringBookDetailController::firstFetchPrefix() const
{
    return QStringLiteral("getPopularImages - error: ");
}
