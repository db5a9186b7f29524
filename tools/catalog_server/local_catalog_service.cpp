/*
 * Serves a picture catalog over HTTP on the local machine: lists of books and pictures as JSON,
 * the pictures themselves as PNG. The constructor loads the library and registers the routes, and
 * listen() then opens the port. A new connection first passes through guard(), which limits idle
 * time and the size of request heads by looking at the bytes before the HTTP server takes them.
 * JSON is answered directly from the library, while pictures are rendered in a small thread pool
 * and kept in a cache shared by its threads under a mutex. Since those tasks use the service
 * object, the destructor stops the server and waits for them.
 */
#include "local_catalog_service.h"

#include "config/build_settings.h"
#include "line_art.h"
#include "logging/log_categories.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QtConcurrent>
#include <memory>

namespace {
using Status = QHttpServerResponder::StatusCode;

// The body has the same shape as the one refusal() builds by hand, so a client can read both kinds
// of error alike.
QHttpServerResponse jsonError(Status status, const QString &message)
{
    return QHttpServerResponse(QJsonObject{{QStringLiteral("message"), message}}, status);
}

// "page" of the query: absent means 1; anything but a positive integer is refused.
std::optional<int> pageOf(const QHttpServerRequest &request)
{
    const QUrlQuery query(request.url());
    // Tells a missing "page" from an empty one: without it the first page is meant, while "page="
    // fails as a number and is refused like "page=0" or "page=x".
    if (!query.hasQueryItem(QStringLiteral("page")))
        return 1;
    bool ok = false;
    const int page = query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || page < 1)
        return std::nullopt;
    return page;
}

QJsonObject pagination(int page, int perPage, qsizetype total)
{
    // Rounds up: 41 entries at 20 a page give (41 + 19) / 20 = 3 pages. An empty list still has
    // one page.
    const int totalPages = qMax<qsizetype>(1, (total + perPage - 1) / perPage);
    return {{QStringLiteral("current_page"), page},
            {QStringLiteral("per_page"), perPage},
            {QStringLiteral("total"), qint64(total)},
            {QStringLiteral("total_pages"), totalPages}};
}

// A page past the end gives an empty list and not an error, and the last page may be shorter: page
// 3 of 41 entries at 20 a page starts at 40 and holds one.
template <class T> QList<T> pageSlice(const QList<T> &all, int page, int perPage)
{
    // Multiplied in 64 bits, because the page number comes from the client and may be as large as
    // an int allows.
    const qint64 from = qint64(page - 1) * perPage;
    return from >= all.size() ? QList<T>() : all.mid(from, perPage);
}

QHttpServerResponse pngResponse(const QByteArray &png)
{
    // An empty array is how renderedPng() reports a failed rendering.
    if (png.isEmpty())
        return jsonError(Status::InternalServerError, QStringLiteral("the picture could not be rendered"));
    QHttpServerResponse response(QByteArrayLiteral("image/png"), png);
    // Clients and proxies may reuse the picture for a day without asking again.
    response.setHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("public, max-age=86400"));
    response.setHeader(QByteArrayLiteral("Last-Modified"),
                       QByteArrayLiteral("Mon, 01 Jan 2024 00:00:00 GMT"));
    return response;
}

// Hands every accepted connection to `watch` before the HTTP server sees it,
// so that the watcher's slots run before the server's.
class WatchedTcpServer : public QTcpServer {
public:
    WatchedTcpServer(std::function<void(QTcpSocket *)> watch, QObject *parent)
        : QTcpServer(parent), m_watch(std::move(watch))
    {
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        // A connection that cannot be taken over is dropped before the watcher sees it, so guard()
        // does not count it.
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        m_watch(socket);
        addPendingConnection(socket);
    }

private:
    std::function<void(QTcpSocket *)> m_watch;
};

// What the watcher knows of the request head being received.
struct HeadScan {
    int line = 0;             // lines of the head seen so far
    qsizetype lineLength = 0; // bytes of the current line, CR left out
    qsizetype headLength = 0; // bytes of the head so far
    QByteArray requestLine;   // the first line, up to its limit
    bool refused = false;
};

// "GET /a?b HTTP/1.1" -> the length of "/a?b"
qsizetype targetLength(const QByteArray &requestLine)
{
    const qsizetype first = requestLine.indexOf(' ');
    const qsizetype last = requestLine.lastIndexOf(' ');
    if (first < 0)
        return 0;
    // In the example the blanks are at 3 and 8, which gives 8 - 3 - 1 = 4. With a single blank, as
    // in "GET /a?b", the target runs to the end of the line. A line without a blank has length 0.
    return (last > first ? last : requestLine.size()) - first - 1;
}

// A complete answer as bytes, because a refused connection is answered on the socket itself, past
// the HTTP server. The length is taken from the encoded body, so it counts bytes and not
// characters.
QByteArray refusal(int status, const char *reason, const QString &message)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("message"), message}}).toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A refused client gets this long to read the answer before the connection
// is cut (what it still sends meanwhile is thrown away unread).
constexpr int lingerMs = 2000;
// Method, blanks and protocol version around the target of a request line.
constexpr qsizetype requestLineSlack = 32;

// "12.png" -> 12; 0 when it is not that form.
qint64 pictureIdOf(const QString &file)
{
    if (!file.endsWith(QLatin1String(".png")))
        return 0;
    bool ok = false;
    const qint64 id = file.chopped(4).toLongLong(&ok);
    return ok ? id : 0;
}
} // namespace

// An empty folder name becomes an empty list, not a list with one empty name. This form uses no
// verdict cache.
LocalCatalogService::LocalCatalogService(const QString &folder, QObject *parent)
    : LocalCatalogService(folder.isEmpty() ? QStringList() : QStringList{folder}, QString(), parent)
{
}

LocalCatalogService::LocalCatalogService(const QStringList &folders, const QString &verdictCache,
                                         QObject *parent)
    : QObject(parent), m_server(std::make_unique<QHttpServer>())
{
    // A failure to load is kept in m_error and does not stop the construction; listen() tests
    // isValid() before it opens a port.
    m_library = CatalogLibrary::fromFolders(folders, verdictCache, &m_error);
    // At most two pictures are rendered at the same time; further ones wait in the pool's queue.
    m_pool.setMaxThreadCount(2);
    addRoutes();
}

LocalCatalogService::~LocalCatalogService()
{
    // The order matters: without the server no new rendering can be started, and the wait then
    // lets the running ones finish while the cache and its mutex, which they use, still exist.
    m_server.reset();
    m_pool.waitForDone();
}

// Returns false with the reason in m_error if the port cannot be opened. With port 0 the system
// picks a free one, which is why m_port is read back from the server and not taken from the
// argument.
bool LocalCatalogService::listen(quint16 port)
{
    if (!isValid())
        return false;
    auto *tcp = new WatchedTcpServer([this](QTcpSocket *socket) { guard(socket); }, m_server.get());
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        // The text has to be fetched before the server object is deleted on the next line.
        m_error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(tcp->errorString());
        delete tcp;
        return false;
    }
    m_server->bind(tcp);
    m_port = tcp->serverPort();
    return true;
}

// Starts a new record of at most `limit` addresses and drops the former one. Zero or less turns
// recording off.
void LocalCatalogService::recordRequests(int limit)
{
    m_recordLimit = qMax(0, limit);
    m_requests.clear();
}

// Sets up the limits for one connection. Called before the HTTP server gets the socket, so the
// readyRead slot connected here runs first and can refuse a request while its bytes are still
// unread. The timers and slots are tied to the socket or to the idle timer it owns, and go when it
// goes.
void LocalCatalogService::guard(QTcpSocket *socket)
{
    ++m_connections;
    // Counting down on destruction covers the different ways a connection can end: closed by the
    // client, timed out or refused.
    connect(socket, &QObject::destroyed, this, [this] { --m_connections; });

    // Idle: no whole request head received and nothing sent. A client that
    // trickles a head byte by byte is idle too.
    auto *idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(m_idleTimeout);
    connect(idle, &QTimer::timeout, socket, [socket] {
        qCDebug(lcCatalogService) << "closing an idle connection";
        socket->abort();
    });
    // Sent bytes start the wait again, so a slow download goes on as long as some of it gets
    // through.
    connect(socket, &QTcpSocket::bytesWritten, idle, [idle] { idle->start(); });
    idle->start();

    // Shared, because both `refuse` and the readyRead slot hold a copy of the pointer and must see
    // the same state after this function has returned.
    auto scan = std::make_shared<HeadScan>();
    // What a refused client still sends is read and thrown away here: the
    // HTTP server no longer reads this connection (it would keep the bytes of
    // an unfinished request in memory).
    auto discardInput = [socket] {
        // While a transaction is open, QIODevice keeps the bytes that were read in case of a
        // rollback. It has to be ended first, or skipping would not free them.
        if (socket->isTransactionStarted())
            socket->commitTransaction();
        socket->skip(socket->bytesAvailable());
    };
    QHttpServer *server = m_server.get();
    auto refuse = [socket, scan, idle, server, discardInput](int status, const char *reason,
                                                             const QString &message) {
        qCDebug(lcCatalogService).noquote() << status << message;
        // Set before anything else, so that later input goes straight to discardInput() and no
        // second answer is written.
        scan->refused = true;
        // Takes the HTTP server off this socket's input, so that it cannot parse the refused
        // request and answer it too.
        QObject::disconnect(socket, &QTcpSocket::readyRead, server, nullptr);
        discardInput();
        socket->write(refusal(status, reason, message));
        idle->stop();
        // The socket is the timer's context: if the client leaves earlier, the call is dropped
        // together with the socket.
        QTimer::singleShot(lingerMs, socket, [socket] { socket->abort(); });
    };
    // Counts the head as it arrives, in whatever pieces. The bytes stay in the buffer for the
    // server, so the counts hold only if the server empties it before the next signal; what it
    // left there would be counted twice.
    connect(socket, &QTcpSocket::readyRead, socket, [socket, scan, idle, refuse, discardInput] {
        if (scan->refused)
            return discardInput();
        // Look, do not take: the HTTP server reads the same bytes next.
        const QByteArray bytes = socket->peek(socket->bytesAvailable());
        for (const char c : bytes) {
            // Ignoring CR makes a line end by CR LF or by LF alone look the same, and a blank line
            // has length 0 in both cases.
            if (c == '\r')
                continue;
            if (c == '\n') {
                if (scan->lineLength == 0) {
                    // Blank lines ahead of a request line are passed over and do not count as the
                    // end of a head.
                    if (scan->line > 0) { // the blank line that ends a head
                        *scan = HeadScan();
                        // The whole head is there, so the server gets a full interval to begin its
                        // answer.
                        idle->start();
                    }
                    continue;
                }
                // The exact test, possible once the line is complete. A target of just
                // maxTargetBytes is still accepted.
                if (scan->line == 0 && targetLength(scan->requestLine) > maxTargetBytes)
                    return refuse(
                        414, "URI Too Long",
                        QStringLiteral("request addresses are limited to %1 bytes").arg(maxTargetBytes));
                ++scan->line;
                scan->lineLength = 0;
                continue;
            }
            ++scan->lineLength;
            ++scan->headLength;
            if (scan->line == 0) {
                // Catches a line that goes on without an end, so that requestLine cannot grow
                // beyond the limit. "GET ", a blank and "HTTP/1.1" take 13 bytes around the
                // target, well within the slack; a target slightly too long is left to the exact
                // test.
                if (scan->lineLength > maxTargetBytes + requestLineSlack)
                    return refuse(
                        414, "URI Too Long",
                        QStringLiteral("request addresses are limited to %1 bytes").arg(maxTargetBytes));
                scan->requestLine.append(c);
            }
            // Covers the request line and the header lines together, without their line ends.
            if (scan->headLength > maxHeadBytes)
                return refuse(431, "Request Header Fields Too Large",
                              QStringLiteral("request heads are limited to %1 bytes").arg(maxHeadBytes));
        }
    });
}

QString LocalCatalogService::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// The folder and the form of the file name have to match the /static routes and what pictureIdOf()
// reads back. The address contains the port, so it is right only after listen() has succeeded.
QString LocalCatalogService::pictureUrl(const char *folder, qint64 id) const
{
    return origin() + QStringLiteral("/static/%1/%2.png").arg(QLatin1String(folder)).arg(id);
}

// Called first in the route handlers, so requests answered with an error are noted too; what
// guard() refuses does not get here. It runs in the handler itself and not in a pool task, so the
// list needs no lock.
void LocalCatalogService::note(const QHttpServerRequest &request)
{
    if (m_recordLimit > 0) {
        m_requests.append(request.url());
        while (m_requests.size() > m_recordLimit)
            m_requests.removeFirst();
    }
    qCDebug(lcCatalogService) << "GET" << request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    emit requestReceived(request.url());
}

// Returns the PNG for `cacheKey`, rendering it on the first request. The mutex is free during the
// rendering, so other pictures can be looked up meanwhile. Two tasks with the same new key may
// therefore both render it, and the later result replaces the earlier one.
QByteArray LocalCatalogService::renderedPng(const QString &cacheKey, const std::function<QImage()> &render)
{
    {
        QMutexLocker lock(&m_cacheMutex);
        const auto it = m_cache.constFind(cacheKey);
        if (it != m_cache.constEnd())
            return *it;
    }
    const QImage image = render();
    // A failure is not stored, so the next request tries again.
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QMutexLocker lock(&m_cacheMutex);
    m_cache.insert(cacheKey, png);
    return png;
}

// The helpers below are local lambdas that the routes copy, because requests arrive long after
// this function has returned. What they capture by value is `this` or one another, so the library
// is read when a request comes and not when the route is made.
void LocalCatalogService::addRoutes()
{
    const auto get = QHttpServerRequest::Method::Get;

    auto pictureJson = [this](const CatalogPicture &p) {
        return QJsonObject{{QStringLiteral("id"), p.id},
                           {QStringLiteral("name"), p.name},
                           {QStringLiteral("image_url"), pictureUrl("thumbnails", p.id)},
                           {QStringLiteral("coloring_url"), pictureUrl("coloring", p.id)},
                           {QStringLiteral("created_at"), p.createdAt},
                           {QStringLiteral("updated_at"), p.createdAt}};
    };
    auto bookJson = [this](const CatalogBook &b, bool vi) {
        // A book without a cover picture gets an empty address. A single creation time serves for
        // both dates.
        return QJsonObject{{QStringLiteral("id"), b.id},
                           {QStringLiteral("name"), vi ? b.titleVi : b.title},
                           {QStringLiteral("image_url"),
                            b.coverPictureId ? pictureUrl("thumbnails", b.coverPictureId) : QString()},
                           {QStringLiteral("coloring_url"), QJsonValue::Null},
                           {QStringLiteral("created_at"), b.createdAt},
                           {QStringLiteral("updated_at"), b.createdAt}};
    };
    // A paged list of pictures under "coloring_images".
    auto picturePage = [this, pictureJson](const QHttpServerRequest &request, const QList<qint64> &ids) {
        note(request);
        const auto page = pageOf(request);
        if (!page)
            return jsonError(Status::BadRequest, QStringLiteral("\"page\" must be a positive integer"));
        QJsonArray items;
        // The result of the lookup is used unchecked, so `ids` must come from the library itself.
        for (const qint64 id : pageSlice(ids, *page, m_pageSize))
            items.append(pictureJson(*m_library.picture(id)));
        return QHttpServerResponse(
            QJsonObject{{QStringLiteral("coloring_images"), items},
                        {QStringLiteral("pagination"), pagination(*page, m_pageSize, ids.size())}});
    };

    m_server->route(
        QStringLiteral("/api/v1/coloring_images"), get,
        [this, picturePage](const QHttpServerRequest &r) { return picturePage(r, m_library.newestOrder()); });
    m_server->route(QStringLiteral("/api/v1/coloring_images/popular"), get,
                    [this, picturePage](const QHttpServerRequest &r) {
                        return picturePage(r, m_library.popularOrder());
                    });
    m_server->route(QStringLiteral("/api/v1/coloring_images/search"), get,
                    [this, picturePage](const QHttpServerRequest &r) {
                        // Fully decoded, so that a search text with %20 or encoded accents arrives
                        // as the words that were typed.
                        return picturePage(r, m_library.search(QUrlQuery(r.url()).queryItemValue(
                                                  QStringLiteral("q"), QUrl::FullyDecoded)));
                    });

    auto bookList = [this, bookJson](const QHttpServerRequest &request, bool vi) {
        note(request);
        QJsonArray books;
        for (const auto &b : m_library.topBooks())
            books.append(bookJson(b, vi));
        return QHttpServerResponse(QJsonObject{{QStringLiteral("coloring_books"), books}});
    };
    // Answers for both levels of the catalog: a top book lists further books under
    // "coloring_books", another book its pictures under "coloring_images". An unknown id is
    // answered with 404 before the page is looked at.
    auto bookPage = [this, bookJson, pictureJson](qint64 id, const QHttpServerRequest &request, bool vi) {
        note(request);
        const CatalogBook *book = m_library.book(id);
        if (!book)
            return jsonError(Status::NotFound, QStringLiteral("no book with id %1").arg(id));
        const auto page = pageOf(request);
        if (!page)
            return jsonError(Status::BadRequest, QStringLiteral("\"page\" must be a positive integer"));
        QJsonObject answer{{QStringLiteral("id"), book->id},
                           {QStringLiteral("name"), vi ? book->titleVi : book->title}};
        if (m_library.isTopBook(id)) {
            QJsonArray entries;
            for (const qint64 e : pageSlice(book->entries, *page, m_pageSize))
                entries.append(bookJson(*m_library.book(e), vi));
            // The entries are paged just as pictures are, and `vi` is passed on so that their
            // titles come in the same language as that of the book.
            answer.insert(QStringLiteral("coloring_books"), entries);
            answer.insert(QStringLiteral("pagination"), pagination(*page, m_pageSize, book->entries.size()));
        } else {
            QJsonArray pictures;
            for (const qint64 p : pageSlice(book->pictures, *page, m_pageSize))
                pictures.append(pictureJson(*m_library.picture(p)));
            answer.insert(QStringLiteral("coloring_images"), pictures);
            answer.insert(QStringLiteral("pagination"), pagination(*page, m_pageSize, book->pictures.size()));
        }
        return QHttpServerResponse(answer);
    };
    m_server->route(QStringLiteral("/api/v1/coloring_books"), get,
                    [bookList](const QHttpServerRequest &r) { return bookList(r, false); });
    m_server->route(QStringLiteral("/vi/api/v1/coloring_books"), get,
                    [bookList](const QHttpServerRequest &r) { return bookList(r, true); });
    // The id is converted to a number by the router, so a path whose last part is not a number
    // does not match this route.
    m_server->route(QStringLiteral("/api/v1/coloring_books/<arg>"), get,
                    [bookPage](qint64 id, const QHttpServerRequest &r) { return bookPage(id, r, false); });
    m_server->route(QStringLiteral("/vi/api/v1/coloring_books/<arg>"), get,
                    [bookPage](qint64 id, const QHttpServerRequest &r) { return bookPage(id, r, true); });

    // Pictures: rendered off the server's thread, then answered from memory.
    auto picture = [this](const QHttpServerRequest &request, const QString &file, bool thumbnail) {
        note(request);
        const qint64 id = pictureIdOf(file);
        const CatalogPicture *p = m_library.picture(id);
        // The task gets its own copy and does not hold a pointer into the library. A picture that
        // was not found travels as a default one, told by its zero id.
        const CatalogPicture copy = p ? *p : CatalogPicture();
        // Returning a future leaves the server's thread free for other requests while the picture
        // is drawn. The 404 is also made inside the task, so that the handler has one return type.
        return QtConcurrent::run(&m_pool, [this, copy, thumbnail]() {
            if (!copy.id)
                return jsonError(Status::NotFound, QStringLiteral("no such picture"));
            // Thumbnail and full page are cached apart: picture 12 has the keys "t/12" and "c/12".
            const QString key = QStringLiteral("%1/%2").arg(thumbnail ? "t" : "c").arg(copy.id);
            return pngResponse(renderedPng(key, [&copy, thumbnail]() {
                QString error;
                QImage image =
                    LineArt::render(copy.sourcePath, copy.builtin, thumbnail ? thumbnailSize : coloringSize,
                                    &error, copy.outlined);
                // The reason goes to the log; the client gets the general message that
                // pngResponse() gives for an empty PNG.
                if (image.isNull())
                    qCWarning(lcCatalogService) << error;
                else if (thumbnail)
                    image = LineArt::onWhite(image);
                return image;
            }));
        });
    };
    m_server->route(
        QStringLiteral("/static/thumbnails/<arg>"), get,
        [picture](const QString &file, const QHttpServerRequest &r) { return picture(r, file, true); });
    m_server->route(
        QStringLiteral("/static/coloring/<arg>"), get,
        [picture](const QString &file, const QHttpServerRequest &r) { return picture(r, file, false); });
    // A plain white page of the same size as the coloring pages. It goes through the same cache,
    // under a key that has no slash and so cannot meet that of a picture.
    m_server->route(QString::fromUtf8(BuildSettings::backgroundPath), get,
                    [this](const QHttpServerRequest &r) {
                        note(r);
                        return QtConcurrent::run(&m_pool, [this]() {
                            return pngResponse(renderedPng(QStringLiteral("background"), [] {
                                QImage white(coloringSize, QImage::Format_RGB32);
                                white.fill(Qt::white);
                                return white;
                            }));
                        });
                    });
    // The number of books is that of the top level; the books listed inside them are not counted.
    m_server->route(QStringLiteral("/"), get, [this](const QHttpServerRequest &r) {
        note(r);
        return QHttpServerResponse(
            QByteArrayLiteral("text/plain; charset=utf-8"),
            QStringLiteral("Local catalog: %1 pictures, %2 books. Try /api/v1/coloring_images\n")
                .arg(m_library.pictures().size())
                .arg(m_library.topBooks().size())
                .toUtf8());
    });
}
