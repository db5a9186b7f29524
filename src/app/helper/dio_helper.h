#pragma once
// HTTP clients for the catalog. DioHelper hands out a new client each time it
// is asked; every list controller takes one at construction and keeps it.
// What the clients share is the transport (CatalogTransport): one network
// manager and one disk cache, on a thread of their own.
//
// A client sends GET requests with the full address, follows at most 5
// redirects (never from https down to http), has no time limits and adds no
// headers of its own. It answers each request exactly once, later, on the
// UI loop: a status of 200-299 as an ApiResponse, anything else (transport
// error, other status, body over the size limit, a JSON content type with a
// body that does not parse) as an error text. Bodies are read as they arrive
// and counted: one that passes the size limit is cut off there, however fast
// the host sends it.
//
// Answers are kept in the one disk cache of every client, within one budget
// (CacheBudgets::catalogDiskBytes), its files read and written off the UI
// thread. When the host cannot be reached, a client that
// serves offline answers with what the cache holds for the address, however
// old, and marks it `offline`; one that does not (search) neither keeps nor
// reads answers. A kept answer that does not parse is dropped from the cache.
#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

class CatalogTransport;

struct ApiResponse {
    int statusCode = 0;
    QUrl url; // after redirects
    QByteArray body;
    QString contentType;
    // True when the last media type of Content-Type is a JSON type and the
    // body is not empty; `json` then holds the decoded document.
    bool isJson = false;
    QJsonValue json;
    // Taken from the cache because the host could not be reached.
    bool offline = false;

    QString text() const { return QString::fromUtf8(body); }
};

class ApiClient : public QObject {
    Q_OBJECT
public:
    using ResponseHandler = std::function<void(const ApiResponse &)>;
    using ErrorHandler = std::function<void(const QString &error)>;

    // A catalog answer is a few kilobytes; anything near this is not one.
    static constexpr qint64 maxBodyBytes = 8 * 1024 * 1024;
    static constexpr int maxRedirects = 5;
    // How much of a body may wait in a reply before the client reads it.
    static constexpr qint64 readBufferBytes = 64 * 1024;

    explicit ApiClient(QObject *parent = nullptr);
    ~ApiClient() override;

    // GET `url` with `query` appended (keys in the given order, values
    // percent-encoded). The handlers run only while `context` lives.
    void get(const QString &url, const QUrlQuery &query, QObject *context, ResponseHandler onResponse,
             ErrorHandler onError);
    // The same from the cache alone, sending nothing (the device is
    // offline): the kept answer as `offline`, or an error when there is none.
    void getKept(const QString &url, const QUrlQuery &query, QObject *context, ResponseHandler onResponse,
                 ErrorHandler onError);

    // Whether answers are kept, and served from the cache when the host
    // cannot be reached (the default).
    bool servesOffline() const { return m_servesOffline; }
    void setServesOffline(bool on) { m_servesOffline = on; }
    // Removes the kept answer of `url` (one that turned out unreadable).
    void forget(const QUrl &url);

signals:
    // A request sent to the host found it (any HTTP answer: true) or found
    // it out of reach (no route, refused, name unknown: false).
    void hostReached(bool reached);

public:
    // "application/json", "text/json" or "+json", judged on the last media
    // type of a possibly merged header ("application/x-empty, application/json").
    static bool isJsonContentType(const QString &contentType);
    // The full address as sent: url + "?" + encoded query.
    static QUrl composeUrl(const QString &url, const QUrlQuery &query);

private:
    struct Handlers;
    void start(const QString &url, const QUrlQuery &query, bool fromCache, QObject *context,
               ResponseHandler onResponse, ErrorHandler onError);
    void send(const QUrl &url, bool fromCache, const std::shared_ptr<Handlers> &handlers);
    bool m_servesOffline = true;
    bool m_sent = false;
};

class DioHelper {
public:
    static DioHelper &instance();
    // A new client owned by `parent`.
    ApiClient *createClient(QObject *parent) const;

    // What every client sends through, made at the first use and stopped
    // with the application.
    CatalogTransport *transport();
    // The transport when it has been made and is not stopped yet.
    CatalogTransport *runningTransport() const { return m_transport.get(); }

    // Where answers are kept: "<CacheLocation>/catalog" unless set.
    QString cacheDirectory() const;
    void setCacheDirectory(const QString &dir);
    // The most the kept answers take on disk, all clients together.
    qint64 cacheBytes() const { return m_cacheBytes; }
    void setCacheBytes(qint64 bytes);

private:
    DioHelper();
    static void shutDown();
    QString m_cacheDir;
    qint64 m_cacheBytes;
    std::unique_ptr<CatalogTransport> m_transport;
};
