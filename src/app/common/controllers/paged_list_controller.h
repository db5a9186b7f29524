#pragma once
// Common state and steps of the paged catalog lists: a first fetch of page 1
// and load-more of one further page per scroll change, each started by the
// network check and made with the controller's own HTTP client.
#include "app/common/controllers/catalog_reach.h"
#include "app/common/mixin/error_handling_mixin.h"
#include "app/data/models/coloring_model.h"
#include "app/helper/dio_helper.h"
#include "framework/controller.h"
#include "framework/observable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrlQuery>
#include <QVariant>
#include <functional>
#include <optional>

class ScrollController;

class PagedListController : public Controller, public ErrorHandlingMixin {
    Q_OBJECT
public:
    ~PagedListController() override;

    void onInit() override;

    const QString &endpoint() const { return m_endpoint; }
    ApiClient *apiClient() const { return m_apiClient; }
    // Hand this to the scrolling grid (ScrollController::attach).
    ScrollController *scrollController() const { return m_scrollController; }
    Rx<bool> &isLoading() { return m_isLoading; }
    Rx<bool> &isLoadingMore() { return m_isLoadingMore; }
    int page() const { return m_page; }
    int totalPages() const { return m_totalPages; }
    bool hasMore() const { return m_hasMore; }

    // Same as the grid's scroll bar moving: forwards to scrollController().
    void onScroll(int offset, int maxExtent);

    // Whether the last fetches reached the catalog.
    CatalogReach *reach() const { return m_reach; }
    // Starts over from the first page, for what the last first fetch was
    // for (the same book, the same search): the notice's Retry, and what
    // runs by itself when the device comes back online.
    void retry();

    // The list under `key` of an answer, which must be an array; throws
    // CatalogError otherwise.
    static QJsonArray requireList(const QJsonObject &answer, const QString &key);

signals:
    // Emitted when a first fetch or a load-more has ended, however it ended.
    void firstFetchFinished();
    void loadMoreFinished();

protected:
    // One request of the list: the full address, the query, which list of
    // the answer to read, and the log prefix of its error lines.
    struct Fetch {
        QString url;
        QUrlQuery query;
        QString logPrefix;
        bool readTotalPages = false;
        // The array to append, std::nullopt for "nothing to read"; throws
        // CatalogError when the answer has no usable list.
        std::function<std::optional<QJsonArray>(const QJsonObject &)> list;
    };

    // fetchOnInit: run the first fetch in onInit before listening to the
    // scroll controller (every list but the search results).
    PagedListController(const QString &endpoint, bool fetchOnInit);

    RxList<ColoringImage> &list() { return m_list; }
    virtual const QLoggingCategory &logCategory() const = 0;

    // Reads what a fetch depends on (route argument, search text) at its
    // start, before any test; the request is built from it later.
    virtual QVariant beginFetch() { return {}; }
    // Built after the network check answered true; may throw CatalogError.
    virtual Fetch firstFetchRequest(int page, const QVariant &snapshot) = 0;
    virtual Fetch loadMoreRequest(int page, const QVariant &snapshot) = 0;
    virtual QString firstFetchPrefix() const = 0;
    virtual QString loadMorePrefix() const { return QStringLiteral("_loadMore - error: "); }

    void runFirstFetch(const std::function<void()> &done);
    // The same for a snapshot taken earlier (beginFetch() is not asked).
    void runFirstFetch(const std::function<void()> &done, const QVariant &snapshot);
    // Forgets the list and paging, and drops the answers of fetches started
    // before (a new search).
    void restart();

    // The route argument "book_id" of the current route as a qint64, or an
    // invalid QVariant when it is missing or not an integer.
    static QVariant routeBookId();
    // "page" = page, as the first query item.
    QUrlQuery pageQuery(int page) const;

    void logError(const QString &message) const;
    void logInfo(const QString &message) const;

private:
    void _loadMore();
    // The catalog request steps over one answer; throws CatalogError.
    void readAnswer(const Fetch &fetch, const ApiResponse &response, quint64 generation);
    void send(const Fetch &fetch, quint64 generation, const std::function<void()> &finish,
              const std::function<void()> &afterRead = {}, bool offline = false,
              const std::function<void()> &failed = {});

    QString m_endpoint;
    ApiClient *m_apiClient;
    ScrollController *m_scrollController;
    RxList<ColoringImage> m_list;
    Rx<bool> m_isLoading{false};
    int m_page = 1;
    int m_totalPages = 1;
    bool m_hasMore = true;
    Rx<bool> m_isLoadingMore{false};
    bool m_fetchOnInit;
    quint64 m_generation = 0;
    bool m_restarting = false;
    CatalogReach *m_reach;
    QVariant m_lastSnapshot;
};

// Steps shared with the unpaged book list.
namespace CatalogAnswer {
// Step 4: a status other than exactly 200 writes "prefix + status + ' : ' +
// body" with `log` and throws the status number as the error.
void checkStatus(const ApiResponse &response, const QString &logPrefix,
                 const std::function<void(const QString &)> &log);
// The answer as a JSON object; throws when it is text or another JSON type.
QJsonObject object(const ApiResponse &response);
// "pagination" -> "total_pages" as an integer; throws otherwise.
int totalPages(const QJsonObject &answer);
// Parses and hands over each element in order; the first bad element throws
// and leaves it and the rest out.
void appendEach(const QJsonArray &array, const std::function<void(const ColoringImage &)> &append);
} // namespace CatalogAnswer
