/*
 * Tells the paged list where the newest pages come from and how to read an answer; the fetching
 * itself is left to PagedListController. getNewestImage() starts the first fetch, and
 * firstFetchRequest() builds on loadMoreRequest(), so both ask for the same address in the same
 * way.
 */
#include "app/modules/newest_image/controllers/newest_image_controller.h"

#include "config/catalog_origin.h"
#include "logging/log_categories.h"

NewestImageController::NewestImageController() : PagedListController(QStringLiteral("coloring_images"), true)
{
}

const QLoggingCategory &NewestImageController::logCategory() const
{
    return lcNewestImage();
}

void NewestImageController::getNewestImage(const std::function<void()> &done)
{
    runFirstFetch(done);
}

PagedListController::Fetch NewestImageController::firstFetchRequest(int page, const QVariant &snapshot)
{
    Fetch f = loadMoreRequest(page, snapshot);
    f.readTotalPages = true;
    return f;
}

// The snapshot is not used: requests differ by page number alone, and an answer's entries are
// taken from its "coloring_images" list.
PagedListController::Fetch NewestImageController::loadMoreRequest(int page, const QVariant &)
{
    Fetch f;
    f.url = CatalogOrigin::fixedBaseUrl() + endpoint();
    f.query = pageQuery(page);
    f.logPrefix = QStringLiteral("getNewestImagePagination - error: ");
    f.list = [](const QJsonObject &answer) { return requireList(answer, QStringLiteral("coloring_images")); };
    return f;
}

QString NewestImageController::firstFetchPrefix() const
{
    return QStringLiteral("getNewestImagePagination - error: ");
}

QString NewestImageController::loadMorePrefix() const
{
    return QStringLiteral("getNewestImagePagination - error: ");
}
