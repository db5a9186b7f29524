/*
 * Runs catalog requests on a dedicated thread and hands each answer back through a future. The
 * object itself lives on that thread: work is posted to it as lambdas, which use the manager, the
 * cache and the table of open replies without locks. get() posts start(), which collects the body
 * under a size limit; the finished handler then decodes JSON and fulfils the promise. shutDown()
 * blocks until the network thread has done its part, so it must not be called from that thread.
 */
#include "app/helper/catalog_transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

CatalogTransport::CatalogTransport(const QString &cacheDir, qint64 cacheBytes) : m_thread(new QThread)
{
    m_thread->setObjectName(QStringLiteral("kelvory-catalog-network"));
    // The move comes before the first invokeMethod, so the lambda below runs on the new thread and
    // what it creates belongs there.
    moveToThread(m_thread);
    m_thread->start();
    // Made on the thread that uses them. Without a usable directory the
    // cache keeps nothing and the clients work on the network alone.
    QMetaObject::invokeMethod(
        this,
        [this, cacheDir, cacheBytes] {
            m_manager = new QNetworkAccessManager(this);
            m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
            m_manager->setTransferTimeout(0);
            m_cache = new QNetworkDiskCache(m_manager);
            m_cache->setCacheDirectory(cacheDir);
            m_cache->setMaximumCacheSize(cacheBytes);
            m_manager->setCache(m_cache);
        },
        Qt::BlockingQueuedConnection);
}

CatalogTransport::~CatalogTransport()
{
    shutDown();
    delete m_thread;
}

void CatalogTransport::shutDown()
{
    // A second call, such as the destructor's after an explicit shutDown(), ends here instead of
    // blocking on an event loop that no longer runs.
    if (!m_thread->isRunning())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Each abort takes its reply out of the list.
            const QList<QNetworkReply *> replies = m_replies.values();
            // abort() runs the finished handler before it returns, so these futures get their
            // answer while the manager still exists.
            for (QNetworkReply *reply : replies)
                reply->abort();
            delete m_manager;
            // Null tells later lambdas on this thread that the network is closed: start() answers
            // with an error, the cache calls do nothing.
            m_manager = nullptr;
            m_cache = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

QAbstractNetworkCache *CatalogTransport::cache() const
{
    return m_cache;
}

bool CatalogTransport::isJsonContentType(const QString &contentType)
{
    // Headers repeated across redirects may arrive merged with ", "; the
    // answer that counts is the last one.
    QString media = contentType.section(QLatin1Char(','), -1);
    // For "text/html, Application/JSON; charset=utf-8" the last part loses its parameter, spaces
    // and capitals and is compared as "application/json".
    media = media.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    return media == QLatin1String("application/json") || media == QLatin1String("text/json") ||
           (media.contains(QLatin1Char('/')) && media.endsWith(QLatin1String("+json")));
}

QFuture<CatalogTransport::Reply> CatalogTransport::get(const Request &request)
{
    // QPromise is move-only, so a shared pointer carries it through the lambdas to the finished
    // handler.
    auto promise = std::make_shared<QPromise<Reply>>();
    QFuture<Reply> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        this, [this, request, promise] { start(request, promise); }, Qt::QueuedConnection);
    return future;
}

void CatalogTransport::forget(const QUrl &url)
{
    QMetaObject::invokeMethod(
        this,
        [this, url] {
            if (m_cache)
                m_cache->remove(url);
        },
        Qt::QueuedConnection);
}

void CatalogTransport::abandon(quintptr owner)
{
    // Posted calls keep their order, so requests the same thread posted earlier have already
    // started when this runs and are aborted too.
    QMetaObject::invokeMethod(
        this,
        [this, owner] {
            const QList<QNetworkReply *> replies = m_replies.values(owner);
            for (QNetworkReply *reply : replies)
                reply->abort();
        },
        Qt::QueuedConnection);
}

void CatalogTransport::setCacheDirectory(const QString &dir)
{
    QMetaObject::invokeMethod(
        this,
        [this, dir] {
            if (m_cache)
                m_cache->setCacheDirectory(dir);
        },
        Qt::QueuedConnection);
}

void CatalogTransport::setCacheBytes(qint64 bytes)
{
    QMetaObject::invokeMethod(
        this,
        [this, bytes] {
            if (m_cache)
                m_cache->setMaximumCacheSize(bytes);
        },
        Qt::QueuedConnection);
}

void CatalogTransport::start(const Request &request, const std::shared_ptr<QPromise<Reply>> &promise)
{
    if (!m_manager) {
        Reply closed;
        closed.error = QNetworkReply::OperationCanceledError;
        closed.errorString = QStringLiteral("the catalog's network is shut down");
        promise->addResult(closed);
        promise->finish();
        return;
    }
    QNetworkRequest r(request.url);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setMaximumRedirectsAllowed(request.maxRedirects);
    r.setTransferTimeout(0);
    if (request.fromCache)
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
    if (request.uncached) {
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    QNetworkReply *reply = m_manager->get(r);
    m_replies.insert(request.owner, reply);
    // The body is taken out and counted as it arrives; the reply holds at
    // most this much, and the network thread waits while it is full, so a
    // host that streams without end costs no more than the size limit.
    reply->setReadBufferSize(request.readBufferBytes);
    const qint64 maxBytes = request.maxBodyBytes;
    auto out = std::make_shared<Reply>();

    auto refuse = [reply, out] {
        // The flag is set before abort(), which runs the finished handler at once; set later, the
        // answer would pass for a plain cancellation.
        out->tooLarge = true;
        reply->abort();
    };
    // A declared length over the limit ends the download early. Without that header, the count in
    // readyRead decides.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuse, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            refuse();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, out, refuse, maxBytes] {
        if (out->tooLarge)
            return;
        // Reads at most one byte past the limit, enough to tell a full body from an oversized one:
        // with a limit of 100 and 60 held it asks for 41, and 101 bytes are refused while 100
        // pass.
        out->body.append(reply->read(maxBytes + 1 - out->body.size()));
        if (out->body.size() > maxBytes)
            refuse();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, out, promise, owner = request.owner, maxBytes] {
                m_replies.remove(owner, reply);
                // The reply is still emitting its signal and is read below, so its deletion waits
                // for the event loop.
                reply->deleteLater();
                out->error = reply->error();
                out->errorString = reply->errorString();
                // Without an HTTP answer the attribute is missing and the status becomes 0, which
                // ApiClient relies on to tell whether the host answered.
                out->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                out->reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
                out->url = reply->url();
                out->contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
                // Bytes may still wait in the reply's buffer when it finishes; they are taken
                // under the same limit.
                if (!out->tooLarge && out->error == QNetworkReply::NoError) {
                    out->body.append(reply->read(maxBytes + 1 - out->body.size()));
                    out->tooLarge = out->body.size() > maxBytes;
                }
                if (out->tooLarge)
                    out->body.clear();
                // A blank body is not parsed, so isJson stays false and jsonError empty, as for a
                // type that is not JSON.
                if (!out->tooLarge && out->error == QNetworkReply::NoError &&
                    isJsonContentType(out->contentType) && !out->body.trimmed().isEmpty()) {
                    QJsonParseError error;
                    const QJsonDocument doc = QJsonDocument::fromJson(out->body, &error);
                    if (error.error != QJsonParseError::NoError) {
                        out->jsonError = QStringLiteral("the answer is not valid JSON: %1 at offset %2")
                                             .arg(error.errorString())
                                             .arg(error.offset);
                    } else {
                        out->isJson = true;
                        if (doc.isObject())
                            out->json = doc.object();
                        else if (doc.isArray())
                            out->json = doc.array();
                        else
                            out->json = QJsonValue(QJsonValue::Null);
                    }
                }
                promise->addResult(std::move(*out));
                promise->finish();
            });
}
