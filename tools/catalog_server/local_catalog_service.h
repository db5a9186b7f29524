#pragma once
// A catalog service on 127.0.0.1 for development and tests: the catalog
// endpoints under /api/v1/ (and the Vietnamese book addresses under
// /vi/api/v1/), the thumbnails, the coloring pictures (line art on a
// transparent background) and the white background picture.
//
//   GET /api/v1/coloring_images?page=N          newest first
//   GET /api/v1/coloring_images/popular?page=N  another order
//   GET /api/v1/coloring_images/search?page=N&q=TEXT
//   GET [/vi]/api/v1/coloring_books             the book list
//   GET [/vi]/api/v1/coloring_books/ID?page=N   a book's entries ("coloring_books"),
//                                               or an entry's pages ("coloring_images")
//   GET /static/thumbnails/ID.png, /static/coloring/ID.png, the background path
//
// Pictures are rendered on first request, on worker threads, and kept in memory.
//
// It stays small under load: request addresses are kept only while a test
// asks for them (and then only the latest few), a request line whose target
// is longer than maxTargetBytes gets 414 before the rest of it is read, a
// request head over maxHeadBytes gets 431, and a connection that has sent no
// whole request and received nothing for idleTimeout() is closed.
#include "catalog_library.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <QUrl>
#include <memory>

class QHttpServer;
class QHttpServerRequest;
class QTcpSocket;

class LocalCatalogService : public QObject {
    Q_OBJECT
public:
    // An empty folder: the service's own drawings.
    explicit LocalCatalogService(const QString &folder = QString(), QObject *parent = nullptr);
    // Pictures from several folders (CatalogLibrary::fromFolders), clip-art
    // verdicts kept in `verdictCache`; no folder: the service's own drawings.
    LocalCatalogService(const QStringList &folders, const QString &verdictCache, QObject *parent = nullptr);
    ~LocalCatalogService() override;

    // False when the folder could not be used; errorString() says why.
    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }

    // Listens on 127.0.0.1; port 0 picks a free one. False on failure.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    QString origin() const;

    void setPageSize(int size) { m_pageSize = qMax(1, size); }
    int pageSize() const { return m_pageSize; }

    const CatalogLibrary &library() const { return m_library; }

    // Keeps the addresses (path and query) of the next requests, at most
    // `limit` of them (the latest); 0 stops keeping them. Off by default.
    void recordRequests(int limit = 1000);
    // The requests kept since recording started, oldest first.
    QList<QUrl> requests() const { return m_requests; }

    // Milliseconds after which a connection with nothing going on is closed.
    int idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(int ms) { m_idleTimeout = qMax(1, ms); }
    // Connections open now.
    int connectionCount() const { return m_connections; }

    static constexpr QSize coloringSize = CatalogLibrary::servedSize;
    static constexpr QSize thumbnailSize{400, 500};
    static constexpr qsizetype maxTargetBytes = 8 * 1024;
    static constexpr qsizetype maxHeadBytes = 64 * 1024;
    static constexpr int defaultIdleTimeoutMs = 30'000;

signals:
    void requestReceived(const QUrl &url);

private:
    void addRoutes();
    // Watches a new connection before the HTTP server reads from it.
    void guard(QTcpSocket *socket);
    void note(const QHttpServerRequest &request);
    QString pictureUrl(const char *folder, qint64 id) const;
    QByteArray renderedPng(const QString &cacheKey, const std::function<QImage()> &render);

    QString m_error;
    CatalogLibrary m_library;
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    int m_pageSize = 20;
    int m_recordLimit = 0;
    QList<QUrl> m_requests;
    int m_idleTimeout = defaultIdleTimeoutMs;
    int m_connections = 0;

    QThreadPool m_pool;
    QMutex m_cacheMutex;
    QHash<QString, QByteArray> m_cache;
};
