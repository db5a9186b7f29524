/*
 * Answers HTTP requests from a worker object on its own thread, so streams go on while the test's
 * thread is busy or blocked. The owner creates the worker and moves it over, and start() has it
 * listen there; for each connection the worker gathers a request head and lets the path choose the
 * answer. The two threads share atomic counters and the trickle interval on the owner, and a body
 * guarded by a mutex. origin() is useful only once start() has returned true.
 */
#include "hostile_http_server.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

class HostileHttpServer::Worker : public QObject {
public:
    explicit Worker(HostileHttpServer *owner) : m_owner(owner) {}

    quint16 listen()
    {
        // Made here, on the worker's thread, so that the server and the sockets it hands out have
        // their events handled there.
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                accept(socket);
        });
        return m_server->serverPort();
    }

    void setBody(const QByteArray &body)
    {
        QMutexLocker lock(&m_mutex);
        m_body = body;
    }

private:
    void accept(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A head may arrive split over several reads, so what has come so far is kept per
        // connection and shared between calls of the lambda.
        auto head = std::make_shared<QByteArray>();
        auto answering = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head, answering] {
            if (*answering)
                return void(socket->readAll());
            head->append(socket->readAll());
            if (!head->contains("\r\n\r\n"))
                return;
            ++m_owner->m_requests;
            // "GET /endless?x HTTP/1.1" split at spaces gives "/endless?x"; a line without a
            // second word gives an empty path and so the plain answer.
            const QByteArray path = head->split(' ').value(1);
            head->clear();
            if (path.startsWith("/endless"))
                endless(socket);
            else if (path.startsWith("/trickle"))
                trickle(socket);
            else
                plain(socket);
            // A plain answer leaves the connection open for the next request.
            *answering = path.startsWith("/endless") || path.startsWith("/trickle");
        });
    }

    QByteArray statusAndType() const { return "HTTP/1.1 200 OK\r\nContent-Type: " + m_owner->m_contentType; }

    void plain(QTcpSocket *socket)
    {
        QByteArray body;
        {
            // Held only for the copy, so a setBody() from the test's thread never waits on the
            // socket.
            QMutexLocker lock(&m_mutex);
            body = m_body;
        }
        socket->write(statusAndType() + "\r\nCache-Control: no-store\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        m_owner->m_bytesSent += body.size();
    }

    // Keeps about a megabyte queued in the socket: as fast as the client
    // reads, and no faster (the server's own memory stays flat).
    void endless(QTcpSocket *socket)
    {
        ++m_owner->m_streamsOpen;
        // Tied to the socket's destruction, so the count falls whether the client left or the time
        // limit aborted the stream.
        connect(socket, &QObject::destroyed, this, [this] { --m_owner->m_streamsOpen; });
        socket->write(statusAndType() + "\r\nTransfer-Encoding: chunked\r\n\r\n");
        // One chunk is the size in hex ("10000"), 65536 bytes and the closing line break. No chunk
        // of size zero is ever sent, so the body has no end.
        const QByteArray chunk =
            QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'k') + "\r\n";
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        auto pump = [this, socket, chunk, clock] {
            if (clock->elapsed() > maxStreamMs) {
                socket->abort();
                return;
            }
            while (socket->state() == QAbstractSocket::ConnectedState &&
                   socket->bytesToWrite() < 1024 * 1024) {
                socket->write(chunk);
                m_owner->m_bytesSent += 64 * 1024;
            }
        };
        // Each write that drains the queue tops it up again; the direct call below sends the first
        // chunks.
        connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        pump();
    }

    void trickle(QTcpSocket *socket)
    {
        ++m_owner->m_streamsOpen;
        connect(socket, &QObject::destroyed, this, [this] { --m_owner->m_streamsOpen; });
        // More than the time limit lets through: at 200 ms a byte, 60 seconds bring about 300
        // bytes.
        socket->write(statusAndType() + "\r\nContent-Length: 1000000\r\n\r\n");
        auto *timer = new QTimer(socket);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        connect(timer, &QTimer::timeout, socket, [this, socket, clock] {
            if (clock->elapsed() > maxStreamMs) {
                socket->abort();
                return;
            }
            socket->write("t");
            ++m_owner->m_bytesSent;
        });
        // The interval is read once here, so a later setTrickleInterval() affects new streams
        // only.
        timer->start(m_owner->m_trickleMs);
    }

    HostileHttpServer *m_owner;
    QTcpServer *m_server = nullptr;
    QMutex m_mutex;
    QByteArray m_body;
};

HostileHttpServer::HostileHttpServer(const QByteArray &contentType) : m_contentType(contentType)
{
    m_thread.setObjectName(QStringLiteral("HostileHttpServer"));
    m_thread.start();
    // No parent is given, because Qt does not move an object with a parent to another thread; the
    // destructor deletes it instead.
    m_worker = new Worker(this);
    m_worker->moveToThread(&m_thread);
}

HostileHttpServer::~HostileHttpServer()
{
    // The worker, its server and its sockets go with the thread's last events.
    QMetaObject::invokeMethod(
        m_worker, [this] { delete m_worker; }, Qt::BlockingQueuedConnection);
    // Comes after the blocking call, which needs the thread's event loop still running to be
    // carried out.
    m_thread.quit();
    m_thread.wait();
}

bool HostileHttpServer::start()
{
    // Blocking means m_port is written before it is read below, without a lock.
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
    return m_port != 0;
}

QString HostileHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void HostileHttpServer::setBody(const QByteArray &body)
{
    m_worker->setBody(body);
}
