#include "platform/single_instance.h"

#include "logging/log_categories.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QWidget>

namespace {
// A command line is far smaller; anything larger is not one of ours.
constexpr qint64 maxMessage = 1 << 20;
const QByteArray accepted = QByteArrayLiteral("ok\n");
} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

QString SingleInstance::keyFor(const QString &dataDir)
{
    const QFileInfo info(dataDir);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    // Their file systems ignore case by default.
    path = path.toCaseFolded();
#endif
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("kelvory-") + QString::fromLatin1(hash.toHex().left(32));
}

SingleInstance::Claim SingleInstance::claim(const QString &dataDir, const QStringList &arguments,
                                            int timeoutMs)
{
    // The folder must exist for its lock and for one spelling of its path.
    QDir().mkpath(dataDir);
    m_key = keyFor(dataDir);
    const QString lockPath = QDir(dataDir).filePath(QStringLiteral("instance.lock"));
    m_lock = std::make_unique<QLockFile>(lockPath);
    // Held for as long as the copy runs, however long: only a holder that is
    // no longer running makes the lock stale.
    m_lock->setStaleLockTime(0);

    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const bool leftBehind = QFileInfo::exists(lockPath);
        if (m_lock->tryLock(0)) {
            if (leftBehind)
                qCInfo(lcSingleInstance)
                    << "taking over" << dataDir << "from a copy that did not end cleanly";
            listen();
            return Claim::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // A folder we cannot write to will fail louder elsewhere; refusing
            // to start here would only hide why.
            qCWarning(lcSingleInstance) << "cannot lock" << lockPath << "error" << m_lock->error()
                                        << "- starting without the one-copy guard";
            m_lock.reset();
            return Claim::First;
        }
        if (handOver(arguments, int(deadline.remainingTime())))
            return Claim::HandedOver;
        if (deadline.hasExpired()) {
            qCWarning(lcSingleInstance)
                << "the copy running on" << dataDir << "did not answer in" << timeoutMs << "ms";
            return Claim::NoAnswer;
        }
        // The holder is between taking the lock and listening, or has just
        // ended: look again shortly. Nothing is on screen yet.
        QThread::msleep(50);
    }
}

bool SingleInstance::handOver(const QStringList &arguments, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(int(qMin<qint64>(deadline.remainingTime(), 1000)))) {
        qCDebug(lcSingleInstance) << "no server at" << m_key << socket.errorString();
        return false;
    }
    const QJsonObject message{{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}};
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // The reply says the running copy has taken the arguments; a copy that
    // dies first closes the connection instead.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    if (socket.readLine() != accepted)
        return false;
    qCInfo(lcSingleInstance) << "handed" << arguments << "to the running copy";
    return true;
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so no live copy listens on this name: whatever is
    // there was left by one that died.
    QLocalServer::removeServer(m_key);
    if (!m_server->listen(m_key)) {
        qCWarning(lcSingleInstance) << "cannot listen on" << m_key << m_server->errorString()
                                    << "- later starts on this data will not reach this copy";
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readFrom(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readFrom(socket);
        }
    });
    // Later starts wait for the lock, not for this copy's answer, once it
    // is on its way out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening);
    qCInfo(lcSingleInstance) << "listening on" << m_server->fullServerName();
    return true;
}

void SingleInstance::stopListening()
{
    m_server.reset();
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maxMessage) {
            qCWarning(lcSingleInstance) << "dropping a connection that sent" << socket->bytesAvailable()
                                        << "bytes without a line end";
            socket->abort();
        }
        return;
    }
    const QJsonDocument message = QJsonDocument::fromJson(socket->readLine(maxMessage));
    const QJsonValue list = message.object().value(QStringLiteral("arguments"));
    if (!list.isArray()) {
        qCWarning(lcSingleInstance) << "dropping a connection that sent no argument list";
        socket->abort();
        return;
    }
    QStringList arguments;
    for (const QJsonValue &value : list.toArray())
        arguments << value.toString();
    socket->write(accepted);
    socket->flush();
    qCInfo(lcSingleInstance) << "another start handed over" << arguments;
    emit argumentsReceived(arguments);
}

void SingleInstance::bringToFront(QWidget *window)
{
    // Clearing only the minimised flag keeps a maximised window maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
