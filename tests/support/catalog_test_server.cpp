/*
 * Runs a local HTTP server that answers by script and remembers what it was asked. start() listens
 * and points CatalogOrigin at the server, and the destructor resets that origin. A request is
 * recorded first, then announced by requestReceived, then answered by the handler for its exact
 * path, or with 404 if there is none. The ScriptedReply from the handler goes out through send(),
 * at once or after its delay. The static helpers at the end build JSON bodies for such replies.
 */
#include "catalog_test_server.h"

#include "config/catalog_origin.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

// Keys come in the order they were sent, and a repeated key is listed each time.
QStringList RecordedRequest::queryKeys() const
{
    QStringList keys;
    for (const auto &item : query)
        keys << item.first;
    return keys;
}

// For a repeated key the first value counts. A missing key and an empty value both give an empty
// string.
QString RecordedRequest::value(const QString &key) const
{
    for (const auto &item : query)
        if (item.first == key)
            return item.second;
    return QString();
}

ScriptedReply ScriptedReply::json(const QByteArray &body, int status)
{
    ScriptedReply r;
    r.status = status;
    r.body = body;
    return r;
}

// The target goes into the header as given and the body stays empty, so a test can also send a
// client to a bad address.
ScriptedReply ScriptedReply::redirect(const QString &location, int status)
{
    ScriptedReply r;
    r.status = status;
    r.contentType = "text/plain";
    r.headers.append({"Location", location.toUtf8()});
    return r;
}

namespace {
void send(QHttpServerResponder &responder, const ScriptedReply &reply)
{
    // The client may have hung up already; then there is nothing to write to.
    QTcpSocket *socket = responder.socket();
    if (!socket || !socket->isOpen())
        return;
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    if (!reply.contentType.isEmpty())
        responder.writeHeader("Content-Type", reply.contentType);
    for (const auto &h : reply.headers)
        responder.writeHeader(h.first, h.second);
    // Gives the full size even when the body is cut below. With 100 bytes promised and 50 sent,
    // the client can tell that the answer broke off.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (reply.closeMidBody) {
        responder.writeBody(reply.body.left(reply.body.size() / 2));
        // Pushes the first half out before the connection closes.
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    responder.writeBody(reply.body);
}
} // namespace

CatalogTestServer::CatalogTestServer(QObject *parent)
    : QObject(parent), m_server(std::make_unique<QHttpServer>())
{
    // No routes are registered, so every request ends up in this handler.
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        RecordedRequest rec;
        rec.path = request.url().path();
        // Kept encoded next to the decoded items, so a test can check how a value was escaped and
        // not only what it was.
        rec.rawQuery = request.url().query(QUrl::FullyEncoded).toUtf8();
        rec.query = QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded);
        m_requests.append(rec);
        // Sent before the handler is looked up, so a slot connected directly can still set the
        // script for this very request.
        emit requestReceived(rec.path);

        ScriptedReply reply;
        const auto it = m_handlers.constFind(rec.path);
        if (it != m_handlers.constEnd()) {
            reply = (*it)(rec);
        } else {
            reply.status = 404;
            reply.contentType = "text/plain";
            reply.body = "no script for " + rec.path.toUtf8();
        }
        if (reply.delayMs <= 0) {
            send(responder, reply);
            return;
        }
        // Keep the responder until the delay is over; give up quietly when
        // the client has gone meanwhile.
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        // Becomes null if the socket is deleted during the delay, so the timer never touches a
        // dead one.
        QPointer<QTcpSocket> socket = held->socket();
        // Tied to this object: if the server is destroyed first, the timer does not fire into it.
        QTimer::singleShot(reply.delayMs, this, [held, socket, reply] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                send(*held, reply);
        });
    });
}

CatalogTestServer::~CatalogTestServer()
{
    // Otherwise later code in the process would go on asking a port where nobody listens.
    CatalogOrigin::reset();
}

bool CatalogTestServer::start()
{
    // Port 0 lets the system choose a free one, so several tests can run side by side. A result of
    // 0 means listening failed.
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        return false;
    QString error;
    return CatalogOrigin::setOrigin(origin(), &error);
}

QString CatalogTestServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void CatalogTestServer::on(const QString &path, Handler handler)
{
    // Replaces an earlier script for the same path, so a test can change the answer midway. The
    // query is not part of the key.
    m_handlers.insert(path, std::move(handler));
}

void CatalogTestServer::on(const QString &path, const ScriptedReply &reply)
{
    // The reply is copied into the handler and given again for each request.
    on(path, [reply](const RecordedRequest &) { return reply; });
}

QList<RecordedRequest> CatalogTestServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}

QJsonObject CatalogTestServer::record(qint64 id, const QString &name)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Page %1").arg(id) : name},
        {QStringLiteral("image_url"), QStringLiteral("http://127.0.0.1/thumb/%1.png").arg(id)},
        {QStringLiteral("coloring_url"), QStringLiteral("http://127.0.0.1/page/%1.png").arg(id)},
        {QStringLiteral("created_at"), QStringLiteral("2024-01-01T00:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2024-01-02T00:00:00Z")}};
}

QByteArray CatalogTestServer::page(const QList<QJsonObject> &records, std::optional<int> totalPages,
                                   const QString &listKey)
{
    QJsonArray list;
    for (const auto &r : records)
        list.append(r);
    QJsonObject body{{listKey, list}};
    // Without a total the pagination object is left out altogether, which lets a test send a list
    // that does not say how long it is.
    if (totalPages)
        body.insert(QStringLiteral("pagination"), QJsonObject{{QStringLiteral("total_pages"), *totalPages},
                                                              {QStringLiteral("current_page"), 1}});
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Ids run on from the first: records(10, 3) gives 10, 11 and 12, named Page 10 to Page 12.
QList<QJsonObject> CatalogTestServer::records(qint64 first, int count)
{
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i)
        out.append(record(first + i));
    return out;
}
