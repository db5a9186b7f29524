#include "app/modules/book_detail/controllers/book_detail_controller.h"

#include "app/data/models/catalog_error.h"
#include "config/catalog_origin.h"
#include "framework/router.h"

Q_LOGGING_CATEGORY(lcBookDetail, "kelvory.app.book_detail")

namespace {
std::optional<qint64> routeBookId()
{
    Router *router = Router::instance();
    if (!router)
        return std::nullopt;
    const QVariant v = router->arguments().value(QStringLiteral("book_id"));
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return id;
}
} // namespace

BookDetailController::BookDetailController() : PagedListController(QStringLiteral("coloring_books"), true) {}

const QLoggingCategory &BookDetailController::logCategory() const { return lcBookDetail(); }

void BookDetailController::getColoringImageBook(const std::function<void()> &done) { runFirstFetch(done); }

void BookDetailController::beginFetch() { m_bookId = routeBookId(); }

QString BookDetailController::bookUrl(const QString &base) const
{
    if (!m_bookId)
        throw CatalogError(QStringLiteral("the route argument \"book_id\" is missing or not an integer"));
    return base + endpoint() + QLatin1Char('/') + QString::number(*m_bookId);
}

PagedListController::Fetch BookDetailController::firstFetchRequest(int page)
{
    Fetch f;
    f.url = bookUrl(CatalogOrigin::fixedBaseUrl());
    f.query = pageQuery(page);
    f.logPrefix = firstFetchPrefix();
    f.readTotalPages = true;
    // A first answer may carry no pages at all.
    f.list = [](const QJsonObject &answer) -> std::optional<QJsonArray> {
        const QJsonValue v = answer.value(QStringLiteral("coloring_images"));
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return requireList(answer, QStringLiteral("coloring_images"));
    };
    return f;
}

PagedListController::Fetch BookDetailController::loadMoreRequest(int page)
{
    Fetch f;
    f.url = bookUrl(CatalogOrigin::fixedBaseUrl());
    f.query = pageQuery(page);
    f.logPrefix = loadMorePrefix();
    f.list = [](const QJsonObject &answer) { return requireList(answer, QStringLiteral("coloring_images")); };
    return f;
}

QString BookDetailController::firstFetchPrefix() const { return QStringLiteral("getPopularImages - error: "); }
