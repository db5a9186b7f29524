#include "app/helper/dio_helper.h"

#include "logging/log_categories.h"
#include "platform/network_image_loader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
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

// The network stack is set up at the first request, so making a controller
// (at start-up, before the first frame) stays cheap.
QNetworkAccessManager *ApiClient::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        m_manager->setTransferTimeout(0);
        if (m_servesOffline) {
            // Without a usable directory the cache keeps nothing and the
            // client works on the network alone.
            auto *cache = new QNetworkDiskCache(m_manager);
            cache->setCacheDirectory(DioHelper::instance().cacheDirectory());
            cache->setMaximumCacheSize(DioHelper::cacheBytes);
            m_manager->setCache(cache);
        }
    }
    return m_manager;
}

ApiClient::~ApiClient() = default;

bool ApiClient::isJsonContentType(const QString &contentType)
{
    // Headers repeated across redirects may arrive merged with ", "; the
    // answer that counts is the last one.
    QString media = contentType.section(QLatin1Char(','), -1);
    media = media.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return media == QLatin1String("application/json") || media == QLatin1String("text/json") ||
           (media.contains(QLatin1Char('/')) && media.endsWith(QLatin1String("+json")));
}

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

struct ApiClient::Handlers {
    QPointer<QObject> context;
    ResponseHandler onResponse;
    ErrorHandler onError;
    // What the network said, told when the cache has nothing either.
    QString networkError;
};

void ApiClient::forget(const QUrl &url)
{
    if (QAbstractNetworkCache *cache = m_manager ? m_manager->cache() : nullptr) {
        if (cache->remove(url))
            qCInfo(lcDio).noquote() << "ApiClient dropped an unreadable kept answer" << url.toString();
    }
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
    if (!full.isValid() || full.scheme().isEmpty()) {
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
    QNetworkRequest request(full);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setTransferTimeout(0);
    if (fromCache)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
    QNetworkReply *reply = manager()->get(request);
    reply->setParent(this);
    // The body is taken out and counted as it arrives; the reply holds at
    // most this much, and the network thread waits while it is full, so a
    // host that streams without end costs no more than the size limit.
    reply->setReadBufferSize(readBufferBytes);
    auto tooLarge = std::make_shared<bool>(false);
    auto body = std::make_shared<QByteArray>();

    auto refuse = [reply, tooLarge] {
        *tooLarge = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes)
            refuse();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooLarge, refuse] {
        if (*tooLarge)
            return;
        body->append(reply->read(maxBodyBytes + 1 - body->size()));
        if (body->size() > maxBodyBytes)
            refuse();
    });

    connect(reply, &QNetworkReply::finished, this, [this, full, fromCache, reply, handlers, tooLarge, body] {
        reply->deleteLater();
        if (!fromCache) {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                emit hostReached(true);
            else if (NetworkImageLoader::isUnreachable(reply->error()))
                emit hostReached(false);
        }
        if (!handlers->context)
            return;
        const auto &onError = handlers->onError;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        if (*tooLarge) {
            qCWarning(lcDio).noquote() << "Error: ApiClient" << reply->url().toString() << sizeLimitText();
            if (fromCache)
                forget(full);
            onError(fromCache ? handlers->networkError : sizeLimitText());
            return;
        }
        if (fromCache && reply->error() != QNetworkReply::NoError) {
            // Never seen: the failure is the network's.
            onError(handlers->networkError);
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            // A refused status comes as an error with the status set;
            // report the status, as that is what failed.
            if (status != 0 && (status < 200 || status > 299)) {
                onError(statusText(status, reason));
                return;
            }
            if (m_servesOffline && NetworkImageLoader::isUnreachable(reply->error())) {
                handlers->networkError = reply->errorString();
                send(full, true, handlers);
                return;
            }
            onError(reply->errorString());
            return;
        }
        if (status < 200 || status > 299) {
            onError(statusText(status, reason));
            return;
        }
        ApiResponse r;
        r.statusCode = status;
        r.url = reply->url();
        r.offline = fromCache;
        body->append(reply->read(maxBodyBytes + 1 - body->size()));
        r.body = std::move(*body);
        r.contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
        if (r.body.size() > maxBodyBytes) {
            onError(sizeLimitText());
            return;
        }
        if (isJsonContentType(r.contentType) && !r.body.trimmed().isEmpty()) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
            if (error.error != QJsonParseError::NoError) {
                // Kept or not, this answer is never shown again.
                forget(full);
                forget(r.url);
                const QString text = QStringLiteral("the answer is not valid JSON: %1 at offset %2")
                                         .arg(error.errorString())
                                         .arg(error.offset);
                onError(fromCache ? handlers->networkError + QStringLiteral("; the kept answer: ") + text
                                  : text);
                return;
            }
            r.isJson = true;
            if (doc.isObject())
                r.json = doc.object();
            else if (doc.isArray())
                r.json = doc.array();
            else
                r.json = QJsonValue(QJsonValue::Null);
        }
        handlers->onResponse(r);
    });
}

DioHelper &DioHelper::instance()
{
    static DioHelper helper;
    return helper;
}

QString DioHelper::cacheDirectory() const
{
    if (!m_cacheDir.isEmpty())
        return m_cacheDir;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/catalog");
}

ApiClient *DioHelper::createClient(QObject *parent) const
{
    return new ApiClient(parent);
}
