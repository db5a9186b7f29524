#pragma once
// The one network manager and disk cache behind every catalog client, on a
// thread of their own: requests, the cache's file reads and writes, the
// counting of bodies and their JSON decoding all happen there, and each
// answer comes back, taken apart, to the thread that asked. One cache means
// one budget (CacheBudgets::catalogDiskBytes), held across all the clients.
#include <QByteArray>
#include <QFuture>
#include <QJsonValue>
#include <QMultiHash>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>
#include <memory>

class QAbstractNetworkCache;
class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;
class QThread;

class CatalogTransport : public QObject {
    Q_OBJECT
public:
    // What a request came back with.
    struct Reply {
        // QNetworkReply::NetworkError, and its text.
        int error = 0;
        QString errorString;
        int status = 0;
        QString reason;
        QUrl url; // after redirects
        QByteArray body;
        QString contentType;
        // The body passed the size limit (and the download was stopped).
        bool tooLarge = false;
        // A JSON content type with a body: whether it parsed, the document,
        // and what was wrong when it did not.
        bool isJson = false;
        QJsonValue json;
        QString jsonError;
    };

    // How a request goes out.
    struct Request {
        QUrl url;
        // Only what the cache holds, sending nothing.
        bool fromCache = false;
        // Neither kept in nor read from the cache.
        bool uncached = false;
        int maxRedirects = 5;
        qint64 maxBodyBytes = 0;
        qint64 readBufferBytes = 0;
        // Whose it is: abandon(owner) aborts it.
        quintptr owner = 0;
    };

    // Starts the transport's thread; the cache keeps its files in `cacheDir`
    // up to `cacheBytes`.
    CatalogTransport(const QString &cacheDir, qint64 cacheBytes);
    ~CatalogTransport() override;

    // From any thread; the future finishes on the transport's thread.
    QFuture<Reply> get(const Request &request);
    // Drops what the cache keeps for `url`.
    void forget(const QUrl &url);
    // Aborts the requests of `owner` still under way (their futures are
    // then told of the abort).
    void abandon(quintptr owner);
    void setCacheDirectory(const QString &dir);
    void setCacheBytes(qint64 bytes);

    // Stops the thread, dropping the manager and the cache there.
    void shutDown();

    // For tests: the one manager and cache, and the thread they live on.
    QNetworkAccessManager *manager() const { return m_manager; }
    QAbstractNetworkCache *cache() const;
    QThread *networkThread() const { return m_thread; }

    // "application/json", "text/json" or "+json", judged on the last media
    // type of a possibly merged header ("application/x-empty, application/json").
    static bool isJsonContentType(const QString &contentType);

private:
    // On the transport's thread.
    void start(const Request &request, const std::shared_ptr<QPromise<Reply>> &promise);

    QThread *m_thread;
    // Made and used on m_thread only.
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkDiskCache *m_cache = nullptr;
    QMultiHash<quintptr, QNetworkReply *> m_replies;
};
