/*
 * Loads a catalog list page by page and appends the parsed images to one observable list. A first
 * fetch or a scroll change passes the network check, has the subclass build the request, and goes
 * through send() to readAnswer(), which validates the answer with the CatalogAnswer helpers before
 * appending. Bad answers travel as CatalogError up to send(), which logs them and ends the fetch.
 * A request carries the generation it started under; restart() raises that counter, so a late
 * answer to an earlier search leaves the new list alone.
 */
#include "app/common/controllers/paged_list_controller.h"

#include "app/common/util/app_logger.h"
#include "app/common/util/scroll_controller.h"
#include "app/data/models/catalog_error.h"
#include "framework/router.h"

#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace {
// Log lines carry the body of a refused answer; keep them readable.
constexpr qsizetype kMaxLoggedBody = 4096;

// The phrases carry their article because callers put them after "is" in an error text. Undefined
// is what a lookup of an absent key returns, hence "missing".
QString jsonTypeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a bool");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("missing");
}
} // namespace

namespace CatalogAnswer {
// Another success status such as 204 is refused too. The caller logs the thrown number again, so a
// 404 leaves two lines: one with the body from here, one with only the number.
void checkStatus(const ApiResponse &response, const QString &logPrefix,
                 const std::function<void(const QString &)> &log)
{
    if (response.statusCode == 200)
        return;
    QString body = response.text();
    // The limit counts characters of the decoded text, while the size reported after the cut is
    // that of the raw body in bytes; the two differ for non-ASCII text.
    if (body.size() > kMaxLoggedBody)
        body = body.left(kMaxLoggedBody) + QStringLiteral("... (%1 bytes)").arg(response.body.size());
    log(logPrefix + QString::number(response.statusCode) + QStringLiteral(" : ") + body);
    throw CatalogError(QString::number(response.statusCode));
}

QJsonObject object(const ApiResponse &response)
{
    if (!response.isJson) {
        // A body of nothing but white space counts as empty, which gives a clearer message than a
        // complaint about its content type.
        if (response.body.trimmed().isEmpty())
            throw CatalogError(QStringLiteral("the answer is empty"));
        throw CatalogError(
            QStringLiteral("the answer is not JSON (content type \"%1\")").arg(response.contentType));
    }
    if (!response.json.isObject())
        throw CatalogError(
            QStringLiteral("the answer is %1, not a JSON object").arg(jsonTypeName(response.json)));
    return response.json.toObject();
}

int totalPages(const QJsonObject &answer)
{
    const QJsonValue pagination = answer.value(QStringLiteral("pagination"));
    if (!pagination.isObject())
        throw CatalogError(
            QStringLiteral("\"pagination\" is %1, expected an object").arg(jsonTypeName(pagination)));
    const QJsonValue total = pagination.toObject().value(QStringLiteral("total_pages"));
    if (!total.isDouble())
        throw CatalogError(
            QStringLiteral("\"total_pages\" is %1, expected an integer").arg(jsonTypeName(total)));
    // JSON has a single number type, so 3.0 passes as 3 while 2.5 fails because its floor is 2.
    // The range must be tested before the cast: converting a double that does not fit an int is
    // undefined behaviour.
    const double d = total.toDouble();
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        throw CatalogError(QStringLiteral("\"total_pages\" is %1, expected an integer").arg(d));
    return int(d);
}

void appendEach(const QJsonArray &array, const std::function<void(const ColoringImage &)> &append)
{
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isObject())
            throw CatalogError(
                QStringLiteral("element %1 is %2, not an object").arg(i).arg(jsonTypeName(element)));
        ColoringImage image;
        try {
            image = ColoringImage::fromJson(element.toObject());
        } catch (const CatalogError &e) {
            // Adds the index to the parser's message, so the log tells which element was bad.
            // Elements before it have already been handed over and stay in the list.
            throw CatalogError(QStringLiteral("element %1: %2").arg(i).arg(e.message()));
        }
        append(image);
    }
}
} // namespace CatalogAnswer

PagedListController::PagedListController(const QString &endpoint, bool fetchOnInit)
    : m_endpoint(endpoint), m_apiClient(DioHelper::instance().createClient(this)),
      m_scrollController(new ScrollController(this)), m_fetchOnInit(fetchOnInit),
      m_reach(new CatalogReach(this))
{
    // Connected before a fetch can start, so the first request's outcome is seen as well.
    m_reach->watch(m_apiClient);
}

PagedListController::~PagedListController() = default;

void PagedListController::onInit()
{
    Controller::onInit();
    // Passed as the end callback of the first fetch, so scrolling starts loading pages only once
    // that fetch has ended, failed or not. The unique connection keeps a repeated call from
    // loading two pages per scroll change.
    auto listen = [this] {
        connect(m_scrollController, &ScrollController::offsetChanged, this, &PagedListController::_loadMore,
                Qt::UniqueConnection);
    };
    if (m_fetchOnInit)
        runFirstFetch(listen);
    else
        listen();
}

void PagedListController::onScroll(int offset, int maxExtent)
{
    m_scrollController->updatePosition(offset, maxExtent);
}

// An empty array is a usable list and passes; an absent key throws with "missing".
QJsonArray PagedListController::requireList(const QJsonObject &answer, const QString &key)
{
    const QJsonValue v = answer.value(key);
    if (!v.isArray())
        throw CatalogError(QStringLiteral("\"%1\" is %2, expected an array").arg(key, jsonTypeName(v)));
    return v.toArray();
}

QVariant PagedListController::routeBookId()
{
    Router *router = Router::instance();
    if (!router)
        return {};
    // A text such as "12" converts as well. Failure is told by an invalid QVariant rather than by
    // 0, since 0 is a possible result of the conversion.
    const QVariant v = router->arguments().value(QStringLiteral("book_id"));
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    if (!v.isValid() || !ok)
        return {};
    return id;
}

QUrlQuery PagedListController::pageQuery(int page) const
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("page"), QString::number(page));
    return q;
}

void PagedListController::logError(const QString &message) const
{
    qCWarning(logCategory()).noquote() << AppLogger::errorLine(this, message);
}

void PagedListController::logInfo(const QString &message) const
{
    qCDebug(logCategory()).noquote() << AppLogger::infoLine(this, message);
}

// Requests under way are not cancelled, they only become outdated: with the counter going from 3
// to 4, an answer that carries 3 is dropped in readAnswer(). The caller has to start the new first
// fetch itself.
void PagedListController::restart()
{
    ++m_generation;
    m_page = 1;
    m_totalPages = 1;
    m_hasMore = true;
    // Emptying the grid moves its scroll bar back to the top; that is not
    // the user asking for the next page.
    m_restarting = true;
    m_list.clear();
    m_restarting = false;
}

// Returns normally for an outdated answer, so send() treats it as read and still runs its end
// callbacks; those must compare the generation themselves before they touch paging state.
void PagedListController::readAnswer(const Fetch &fetch, const ApiResponse &response, quint64 generation)
{
    if (generation != m_generation) {
        logInfo(fetch.logPrefix + QStringLiteral("answer for an earlier search dropped"));
        return;
    }
    CatalogAnswer::checkStatus(response, fetch.logPrefix, [this](const QString &line) { logError(line); });
    const QJsonObject answer = CatalogAnswer::object(response);
    // Paging comes first, so an answer without it adds nothing.
    if (fetch.readTotalPages)
        m_totalPages = CatalogAnswer::totalPages(answer);
    // No value means there is nothing to read, which is a success and not an error.
    const std::optional<QJsonArray> array = fetch.list(answer);
    if (array)
        CatalogAnswer::appendEach(*array, [this](const ColoringImage &image) { m_list.append(image); });
}

// Reuses the stored snapshot instead of calling beginFetch(), because the route or the search text
// may have changed since. No end callback is passed.
void PagedListController::retry()
{
    restart();
    runFirstFetch({}, m_lastSnapshot);
}

void PagedListController::runFirstFetch(const std::function<void()> &done)
{
    runFirstFetch(done, beginFetch());
}

void PagedListController::runFirstFetch(const std::function<void()> &done, const QVariant &snapshot)
{
    m_lastSnapshot = snapshot;
    // Copied now, because the callbacks below run later and compare it with the member to learn
    // whether a restart() came in between.
    const quint64 generation = m_generation;
    m_isLoading = true;
    auto finish = [this, generation, done] {
        // A newer search owns the flag now; it clears it when it ends.
        if (generation == m_generation)
            m_isLoading = false;
        // Emitted for an outdated fetch too, so one signal does not prove that the newest search
        // has ended.
        emit firstFetchFinished();
        if (done)
            done();
    };
    const QString prefix = firstFetchPrefix();
    auto fail = [this, prefix, finish](const QString &error) {
        logError(prefix + error);
        finish();
    };
    checkNetwork(
        this,
        [this, snapshot, generation, finish, fail](bool online) {
            // Repeated on each first fetch; only the first call connects, later ones just replace
            // the stored callback.
            m_reach->retryWhenBackOnline([this] { retry(); });
            if (!online)
                m_reach->set(CatalogReach::State::Unreachable);
            if (!online && !m_apiClient->servesOffline()) {
                finish();
                return;
            }
            Fetch fetch;
            try {
                fetch = firstFetchRequest(m_page, snapshot);
            } catch (const CatalogError &e) {
                fail(e.message());
                return;
            }
            // Both are 1 after restart(), so a fresh start passes this test.
            if (m_page > m_totalPages) {
                finish();
                return;
            }
            // A host that answered with no usable list: the notice says so.
            auto noteFailure = [this, generation, finish] {
                // An outdated fetch must not change the verdict on the newer one, and Unreachable
                // is kept because Failed means that the host did answer.
                if (generation == m_generation && !m_reach->isUnreachable())
                    m_reach->set(CatalogReach::State::Failed);
                finish();
            };
            // Offline nothing is sent, so there is no answer to time.
            if (online)
                m_reach->awaitAnswer();
            send(fetch, generation, finish, {}, !online, noteFailure);
        },
        fail);
}

// Sends one catalog request (or, offline, reads it from the cache) and reads
// its answer; `afterRead` runs when the answer was read without error.
// `finish` runs in every case.
void PagedListController::send(const Fetch &fetch, quint64 generation, const std::function<void()> &finish,
                               const std::function<void()> &afterRead, bool offline,
                               const std::function<void()> &failed)
{
    // A failure runs `failed` instead of `finish`, when given.
    const std::function<void()> failEnd = failed ? failed : finish;
    // Offline, what was kept from earlier visits is shown, and nothing sent.
    (m_apiClient->*(offline ? &ApiClient::getKept : &ApiClient::get))(
        fetch.url, fetch.query, this,
        [this, fetch, generation, finish, failEnd, afterRead](const ApiResponse &response) {
            // Tests the answer and not the `offline` argument, so an answer marked as offline is
            // noted whichever of the two calls delivered it.
            if (response.offline)
                noteOffline();
            try {
                readAnswer(fetch, response, generation);
                if (afterRead)
                    afterRead();
            } catch (const CatalogError &e) {
                // A kept answer that no longer reads is not offered again.
                if (response.offline)
                    m_apiClient->forget(response.url);
                logError(fetch.logPrefix + e.message());
                failEnd();
                return;
            }
            finish();
        },
        [this, fetch, failEnd, offline](const QString &error) {
            // Offline is told by the notice, not logged.
            if (!offline)
                logError(fetch.logPrefix + error);
            failEnd();
        });
}

// Takes one further page per call. With 3 pages in total, the first scroll asks for page 2 and the
// next for page 3, after which m_hasMore turns false. With 1 page in total, page 2 exceeds the
// total and ends below without a request.
void PagedListController::_loadMore()
{
    if (m_restarting)
        return;
    const QVariant snapshot = beginFetch();
    if (!m_hasMore || m_isLoading || m_isLoadingMore)
        return;
    m_isLoadingMore = true;
    // Clears the flag whatever the generation: restart() leaves it set, so an outdated load-more
    // must still release it or no further page could load.
    auto finish = [this] {
        m_isLoadingMore = false;
        emit loadMoreFinished();
    };
    // The page stays advanced whatever happens next, so a page that failed
    // or was skipped offline is never asked for again.
    const int page = ++m_page;
    const quint64 generation = m_generation;
    const QString prefix = loadMorePrefix();
    auto fail = [this, prefix, finish](const QString &error) {
        logError(prefix + error);
        finish();
    };
    checkNetwork(
        this,
        [this, snapshot, page, generation, finish, fail](bool online) {
            // A new search since: its paging starts over without this page.
            if ((!online && !m_apiClient->servesOffline()) || generation != m_generation ||
                m_page > m_totalPages) {
                finish();
                return;
            }
            Fetch fetch;
            try {
                fetch = loadMoreRequest(page, snapshot);
            } catch (const CatalogError &e) {
                fail(e.message());
                return;
            }
            send(
                fetch, generation, finish,
                [this, page, generation] {
                    // Also reached when the answer was dropped as outdated, so without the
                    // generation test an old search could end the paging of the new one. A failed
                    // last page does not get here and leaves m_hasMore true.
                    if (generation == m_generation && page >= m_totalPages)
                        m_hasMore = false;
                },
                !online);
        },
        fail);
}
