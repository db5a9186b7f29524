/*
 * Gives the paged list base what is particular to the popular pages: the endpoint, the request for
 * a page, the log category and the error prefix. Fetching is left to the base.
 */
#include "app/modules/popular_image/controllers/popular_image_controller.h"

#include "config/catalog_origin.h"
#include "logging/log_categories.h"

PopularImageController::PopularImageController()
    : PagedListController(QStringLiteral("coloring_images/popular"), true)
{
}

const QLoggingCategory &PopularImageController::logCategory() const
{
    return lcPopularImage();
}

void PopularImageController::getPopularImages(const std::function<void()> &done)
{
    runFirstFetch(done);
}

PagedListController::Fetch PopularImageController::firstFetchRequest(int page, const QVariant &snapshot)
{
    // Built on the load-more request so that URL, query and parsing stay the same for both; the
    // prefix set there is replaced afterwards.
    Fetch f = loadMoreRequest(page, snapshot);
    f.readTotalPages = true;
    f.logPrefix = firstFetchPrefix();
    return f;
}

PagedListController::Fetch PopularImageController::loadMoreRequest(int page, const QVariant &)
{
    Fetch f;
    f.url = CatalogOrigin::fixedBaseUrl() + endpoint();
    f.query = pageQuery(page);
    f.logPrefix = loadMorePrefix();
    // The pages are read from the answer's "coloring_images" list.
    f.list = [](const QJsonObject &answer) { return requireList(answer, QStringLiteral("coloring_images")); };
    return f;
}

QString PopularImageController::firstFetchPrefix() const
{
    return QStringLiteral("getPopularImages - error: ");
}
