/*
 * Turns catalog GET requests into one of two callbacks, a response or an error text. start()
 * composes the address and bundles the callbacks, send() passes the request to the shared
 * transport, and its continuation sorts the answer back on the client's thread. When the host is
 * unreachable, that continuation can call send() once more for the kept copy, with the same
 * callbacks. DioHelper holds the single transport, builds it on first use and tears it down when
 * the application object is destroyed.
 */
#include "app/helper/dio_helper.h"

#include "app/helper/cache_budgets.h"
#include "app/helper/catalog_transport.h"
#include "logging/log_categories.h"
#include "platform/network_image_loader.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace {
QString statusText(int status, const QString &reason)
{
    QString text = QStringLiteral("the catalog answered with status %1").arg(status);
    if (!reason.isEmpty())
        text += QStringLiteral(" (%1)").arg(reason);
    return text;
}

QString sizeLimitText()
{
    return QStringLiteral("the answer is larger than %1 bytes; refused").arg(ApiClient::maxBodyBytes);
}
} // namespace

ApiClient::ApiClient(QObject *parent) : QObject(parent)
{
}

// Asks runningTransport() and not transport(), so that destroying a client does not start a
// network thread. The owner mark is the client's address, which a later client may get again; the
// abort is queued ahead of that client's requests and does not reach them.
ApiClient::~ApiClient()
{
    // What this client still waits for is not wanted any more.
    if (CatalogTransport *transport = DioHelper::instance().runningTransport(); transport && m_sent)
        transport->abandon(quintptr(this));
}

bool ApiClient::isJsonContentType(const QString &contentType)
{
    return CatalogTransport::isJsonContentType(contentType);
}

// A non-empty query replaces one already in the url. The value "a+b" for "q" and "2" for "page"
// become "q=a%2Bb&page=2"; a bare plus could be read as a space.
QUrl ApiClient::composeUrl(const QString &url, const QUrlQuery &query)
{
    QUrl full(url);
    if (!query.isEmpty()) {
        // QUrlQuery leaves '+', '&', '#' and friends as they are in its
        // default form; encode every delimiter so that "q" arrives intact.
        QString encoded;
        const auto items = query.queryItems(QUrl::FullyDecoded);
        for (const auto &[key, value] : items) {
            if (!encoded.isEmpty())
                encoded += QLatin1Char('&');
            encoded += QString::fromLatin1(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
                       QString::fromLatin1(QUrl::toPercentEncoding(value));
        }
        full.setQuery(encoded, QUrl::StrictMode);
    }
    return full;
}

// Shared by the network attempt and the cache attempt after it, so either can answer through the
// same callbacks.
struct ApiClient::Handlers {
    QPointer<QObject> context;
    ResponseHandler onResponse;
    ErrorHandler onError;
    // What the network said, told when the cache has nothing either.
    QString networkError;
};

void ApiClient::forget(const QUrl &url)
{
    qCInfo(lcDio).noquote() << "ApiClient drops the kept answer" << url.toString();
    DioHelper::instance().transport()->forget(url);
}

void ApiClient::get(const QString &url, const QUrlQuery &query, QObject *context, ResponseHandler onResponse,
                    ErrorHandler onError)
{
    start(url, query, false, context, std::move(onResponse), std::move(onError));
}

void ApiClient::getKept(const QString &url, const QUrlQuery &query, QObject *context,
                        ResponseHandler onResponse, ErrorHandler onError)
{
    start(url, query, true, context, std::move(onResponse), std::move(onError));
}

void ApiClient::start(const QString &url, const QUrlQuery &query, bool fromCache, QObject *context,
                      ResponseHandler onResponse, ErrorHandler onError)
{
    const QUrl full = composeUrl(url, query);
    // A text such as "catalog/list" is a valid relative QUrl, so the scheme is checked too.
    if (!full.isValid() || full.scheme().isEmpty()) {
        // Deferred to the event loop, so the error arrives after get() has returned, and is
        // dropped if the context dies first.
        QTimer::singleShot(0, context,
                           [onError, url] { onError(QStringLiteral("invalid address \"%1\"").arg(url)); });
        return;
    }
    auto handlers = std::make_shared<Handlers>();
    handlers->context = context;
    handlers->onResponse = std::move(onResponse);
    handlers->onError = std::move(onError);
    handlers->networkError = QStringLiteral("offline, and nothing kept for %1").arg(full.toString());
    send(full, fromCache, handlers);
}

void ApiClient::send(const QUrl &full, bool fromCache, const std::shared_ptr<Handlers> &handlers)
{
    CatalogTransport::Request request;
    request.url = full;
    request.fromCache = fromCache;
    request.uncached = !m_servesOffline;
    request.maxRedirects = maxRedirects;
    request.maxBodyBytes = maxBodyBytes;
    request.readBufferBytes = readBufferBytes;
    request.owner = quintptr(this);
    m_sent = true;
    // Naming this client as context runs the continuation on its thread, and not at all once the
    // client is destroyed.
    DioHelper::instance().transport()->get(request).then(
        this, [this, full, fromCache, handlers](const CatalogTransport::Reply &reply) {
            // Only a request meant for the host tells about it: a 404 counts as reached, an
            // unreachable error as not, and other failures without a status emit nothing. This
            // comes before the context check, so it is reported even when nobody waits for the
            // answer.
            if (!fromCache) {
                if (reply.status != 0)
                    emit hostReached(true);
                else if (NetworkImageLoader::isUnreachable(reply.error))
                    emit hostReached(false);
            }
            if (!handlers->context)
                return;
            const auto &onError = handlers->onError;
            // Checked ahead of the error, since stopping the download leaves a cancellation error
            // that would hide the real reason.
            if (reply.tooLarge) {
                qCWarning(lcDio).noquote() << "Error: ApiClient" << reply.url.toString() << sizeLimitText();
                if (fromCache)
                    forget(full);
                onError(fromCache ? handlers->networkError : sizeLimitText());
                return;
            }
            if (fromCache && reply.error != QNetworkReply::NoError) {
                // Never seen: the failure is the network's.
                onError(handlers->networkError);
                return;
            }
            if (reply.error != QNetworkReply::NoError) {
                // A refused status comes as an error with the status set;
                // report the status, as that is what failed.
                if (reply.status != 0 && (reply.status < 200 || reply.status > 299)) {
                    onError(statusText(reply.status, reply.reason));
                    return;
                }
                // The first failure's text is saved in case the cache has nothing. The second
                // round has fromCache set and returns above on an error, so there is no further
                // retry.
                if (m_servesOffline && NetworkImageLoader::isUnreachable(reply.error)) {
                    handlers->networkError = reply.errorString;
                    send(full, true, handlers);
                    return;
                }
                onError(reply.errorString);
                return;
            }
            if (reply.status < 200 || reply.status > 299) {
                onError(statusText(reply.status, reply.reason));
                return;
            }
            if (!reply.jsonError.isEmpty()) {
                // Kept or not, this answer is never shown again.
                forget(full);
                // After a redirect the two addresses differ, and each may have its own entry in
                // the cache.
                forget(reply.url);
                onError(fromCache
                            ? handlers->networkError + QStringLiteral("; the kept answer: ") + reply.jsonError
                            : reply.jsonError);
                return;
            }
            ApiResponse r;
            r.statusCode = reply.status;
            r.url = reply.url;
            r.offline = fromCache;
            r.body = reply.body;
            r.contentType = reply.contentType;
            r.isJson = reply.isJson;
            r.json = reply.json;
            handlers->onResponse(r);
        });
}

DioHelper &DioHelper::instance()
{
    static DioHelper helper;
    return helper;
}

DioHelper::DioHelper() : m_cacheBytes(CacheBudgets::catalogDiskBytes)
{
}

CatalogTransport *DioHelper::transport()
{
    if (!m_transport) {
        // Directory and budget set earlier are read here; later changes are passed on by the
        // setters.
        m_transport = std::make_unique<CatalogTransport>(cacheDirectory(), m_cacheBytes);
        // Stopped while the application is whole.
        qAddPostRoutine(&DioHelper::shutDown);
    }
    return m_transport.get();
}

void DioHelper::shutDown()
{
    // The transport's destructor aborts open replies and waits for its thread to end.
    instance().m_transport.reset();
}

QString DioHelper::cacheDirectory() const
{
    if (!m_cacheDir.isEmpty())
        return m_cacheDir;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/catalog");
}

void DioHelper::setCacheDirectory(const QString &dir)
{
    m_cacheDir = dir;
    // Passes cacheDirectory() and not dir, so an empty dir brings back the default location.
    if (m_transport)
        m_transport->setCacheDirectory(cacheDirectory());
}

void DioHelper::setCacheBytes(qint64 bytes)
{
    m_cacheBytes = bytes;
    if (m_transport)
        m_transport->setCacheBytes(bytes);
}

ApiClient *DioHelper::createClient(QObject *parent) const
{
    return new ApiClient(parent);
}
