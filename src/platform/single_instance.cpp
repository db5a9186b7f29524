#include "platform/single_instance.h"

#include "logging/log_categories.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {
// Connections served at once; more wait in the server's queue and then in
// the system's, instead of each taking a descriptor until none is left.
constexpr int maxOpenConnections = 32;
constexpr int maxPendingConnections = 32;
constexpr int connectionTimeLimitMs = 10000;
// How often the copy looks whether its server is still listening: the
// local server closes itself for good when accepting fails.
constexpr int listenCheckMs = 1000;
// The server's replies are short; a longer line is not one of ours.
constexpr qint64 maxReplyBytes = 4096;
constexpr qint64 maxChannelFileBytes = 4096;
const QByteArray accepted = QByteArrayLiteral("ok\n");

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &byte : raw)
        byte = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

QByteArray jsonLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The server's answer to a later start's nonce: only a holder of the secret
// can give it.
QByteArray proofLine(const QByteArray &secret, const QByteArray &nonce)
{
    const QByteArray proof = QMessageAuthenticationCode::hash(QByteArrayLiteral("kelvory hand-over ") + nonce,
                                                              secret, QCryptographicHash::Sha256);
    return jsonLine({{QStringLiteral("proof"), QString::fromLatin1(proof.toHex())}});
}

// Reads one line from `socket`, waiting until `deadline`; empty when none
// comes or it is longer than any reply of ours.
QByteArray readReply(QLocalSocket &socket, const QDeadlineTimer &deadline)
{
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() >= maxReplyBytes || deadline.hasExpired() ||
            !socket.waitForReadyRead(int(deadline.remainingTime())))
            return {};
    }
    return socket.readLine();
}

#ifndef Q_OS_WIN
// True when `path` is a real folder owned by `owner` that no one else may
// enter, read or write.
bool isPrivateFolder(const QString &path, uint owner)
{
    const QFileInfo info(path);
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    constexpr QFile::Permissions ownerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    return info.isDir() && !info.isSymLink() && info.ownerId() == owner && !(info.permissions() & others) &&
           (info.permissions() & ownerAll) == ownerAll;
}

// A socket path longer than the system's address field cannot be listened
// on (108 bytes on Linux, 104 elsewhere, with its terminating zero).
constexpr qsizetype maxSocketPathBytes = 103;
#endif

// True when a server answers at `name`. We hold the lock, so it is not a
// copy of ours on this data: whatever made it is left alone.
bool someoneAnswers(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool answered = probe.waitForConnected(200);
    probe.abort();
    return answered;
}
} // namespace

// What the copy holding the lock wrote beside it: where it listens and the
// secret it proves itself with.
struct SingleInstance::Channel {
    qint64 pid = 0;
    QString server;
    QByteArray secret;

    static std::optional<Channel> read(const QString &path)
    {
        // Only a regular file: nothing else is ours.
        if (!QFileInfo(path).isFile())
            return std::nullopt;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QJsonObject object = QJsonDocument::fromJson(file.read(maxChannelFileBytes)).object();
        if (!object.value(QStringLiteral("pid")).isDouble())
            return std::nullopt; // not yet written, or not ours
        Channel channel;
        channel.pid = qint64(object.value(QStringLiteral("pid")).toDouble());
        channel.server = object.value(QStringLiteral("server")).toString();
        channel.secret = object.value(QStringLiteral("secret")).toString().toLatin1();
        return channel;
    }
};

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent), m_connectionTimeLimitMs(connectionTimeLimitMs)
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
    m_lockPath = QDir(dataDir).filePath(QStringLiteral("instance.lock"));
    m_channelPath = QDir(dataDir).filePath(QStringLiteral("instance.channel"));
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for as long as the copy runs, however long: only a holder that is
    // no longer running makes the lock stale.
    m_lock->setStaleLockTime(0);
    const QByteArray message =
        jsonLine({{QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}});

    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const bool leftBehind = QFileInfo::exists(m_lockPath);
        if (m_lock->tryLock(0)) {
            if (leftBehind)
                qCInfo(lcSingleInstance)
                    << "taking over" << dataDir << "from a copy that did not end cleanly";
            serve();
            return Claim::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // A folder we cannot write to will fail louder elsewhere; refusing
            // to start here would only hide why.
            qCWarning(lcSingleInstance) << "cannot lock" << m_lockPath << "error" << m_lock->error()
                                        << "- starting without the one-copy guard";
            m_lock.reset();
            return Claim::First;
        }
        if (message.size() > maxHandOverBytes) {
            qCWarning(lcSingleInstance)
                << "a command line of" << message.size() << "bytes is more than a hand-over carries ("
                << maxHandOverBytes << "): not sent to the copy running on" << dataDir;
            return Claim::TooLong;
        }
        // The channel counts only once the lock's holder has written it; an
        // older one is a dead copy's.
        const std::optional<Channel> channel = Channel::read(m_channelPath);
        if (channel && channel->pid == holderPid()) {
            if (channel->server.isEmpty()) {
                qCWarning(lcSingleInstance)
                    << "the copy running on" << dataDir << "could not listen and takes no hand-over";
                return Claim::NoAnswer;
            }
            if (handOver(*channel, message, int(deadline.remainingTime())))
                return Claim::HandedOver;
        }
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

qint64 SingleInstance::holderPid() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock->getLockInfo(&pid, &host, &application) ? pid : -1;
}

bool SingleInstance::handOver(const Channel &channel, const QByteArray &message, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.setReadBufferSize(maxReplyBytes);
    socket.connectToServer(channel.server);
    if (!socket.waitForConnected(int(qMin<qint64>(deadline.remainingTime(), 1000)))) {
        qCDebug(lcSingleInstance) << "no server at" << channel.server << socket.errorString();
        return false;
    }
    // Nothing of the user's goes out before the server has shown that it
    // is the copy that wrote the channel.
    const QByteArray nonce = randomHex(16);
    socket.write(jsonLine({{QStringLiteral("nonce"), QString::fromLatin1(nonce)}}));
    const QByteArray proof = readReply(socket, deadline);
    if (proof.isEmpty())
        return false;
    if (proof != proofLine(channel.secret, nonce)) {
        // Once per start: it is looked at again until the deadline.
        if (!m_warnedOfStranger)
            qCWarning(lcSingleInstance) << "the server at" << channel.server
                                        << "is not the copy running on this data: nothing was sent to it";
        m_warnedOfStranger = true;
        return false;
    }
    socket.write(message);
    // The reply says the running copy has taken the arguments; a copy that
    // dies first closes the connection instead.
    if (readReply(socket, deadline) != accepted)
        return false;
    qCInfo(lcSingleInstance) << "handed" << message.size() << "bytes of arguments to the running copy";
    return true;
}

void SingleInstance::serve()
{
    m_secret = randomHex(32);
    if (!listen(false)) {
        qCWarning(lcSingleInstance) << "running without hand-over: later starts on this data are refused";
        writeChannel(QString());
        return;
    }
    // The toolkit's server closes for good when accepting fails (no
    // descriptor left, for one): it is brought back.
    m_watch = new QTimer(this);
    connect(m_watch, &QTimer::timeout, this, &SingleInstance::checkListening);
    m_watch->start(listenCheckMs);
    // Later starts wait for the lock, not for this copy's answer, once it
    // is on its way out.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SingleInstance::stopListening);
}

// Where the server may put its socket, best first: the per-user runtime
// folder, else a folder of the app's own under the cache location.
QStringList SingleInstance::serverFolders()
{
#ifdef Q_OS_WIN
    // A pipe name needs no folder.
    return {QString()};
#else
    // The lock file is this copy's own, so its owner is the user.
    const uint owner = QFileInfo(m_lockPath).ownerId();
    QStringList folders;
    // Asked only when there is one: without it the toolkit warns and makes
    // one in the shared temporary folder.
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && isPrivateFolder(runtime, owner))
            folders << runtime;
        else
            qCWarning(lcSingleInstance)
                << "the runtime folder" << runtime << "is not the user's own: not used for the hand-over";
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) {
        const QString own = cache + QStringLiteral("/instance");
        QDir().mkpath(own);
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (isPrivateFolder(own, owner))
            folders << own;
        else
            qCWarning(lcSingleInstance) << own << "cannot be made the user's own: not used for the hand-over";
    }
    return folders;
#endif
}

#ifndef Q_OS_WIN
QString SingleInstance::shortFolder()
{
    // A folder of its own in the temporary folder, made owner-only under a
    // name no one can guess beforehand, for as long as this copy runs.
    if (!m_shortFolder) {
        m_shortFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelvory-XXXXXX"));
        if (!m_shortFolder->isValid() ||
            !isPrivateFolder(m_shortFolder->path(), QFileInfo(m_lockPath).ownerId())) {
            m_shortFolder.reset();
            return {};
        }
    }
    return m_shortFolder->path();
}
#endif

bool SingleInstance::listen(bool quiet)
{
    const QString other = m_key + QLatin1Char('-') + QString::fromLatin1(randomHex(8));
    const auto listenIn = [&](const QString &folder) {
        for (const QString &name : {m_key, other}) {
            const QString path = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
#ifndef Q_OS_WIN
            if (QFile::encodeName(path).size() > maxSocketPathBytes) {
                qCDebug(lcSingleInstance) << path << "is too long for a socket";
                continue;
            }
#endif
            if (someoneAnswers(path)) {
                qCWarning(lcSingleInstance)
                    << "a server this copy did not make answers at" << path << "- trying another name";
                continue;
            }
            if (listenOn(path, quiet))
                return true;
        }
        return false;
    };
    for (const QString &folder : serverFolders()) {
        if (listenIn(folder))
            return true;
    }
#ifndef Q_OS_WIN
    // Where the usual folders' paths are too long for a socket.
    if (const QString folder = shortFolder(); !folder.isEmpty() && listenIn(folder))
        return true;
#endif
    return false;
}

bool SingleInstance::listenOn(const QString &name, bool quiet)
{
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(maxPendingConnections);
    // Nothing answers there and the folder is the user's own: what is left
    // is a dead copy's socket.
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        if (quiet)
            qCDebug(lcSingleInstance) << "cannot listen on" << name << server->errorString();
        else
            qCWarning(lcSingleInstance) << "cannot listen on" << name << server->errorString();
        return false;
    }
    m_server = std::move(server);
    m_serverName = name;
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    writeChannel(name);
    qCInfo(lcSingleInstance) << "listening on" << m_server->fullServerName();
    return true;
}

void SingleInstance::checkListening()
{
    if (m_server && m_server->isListening())
        return;
    if (m_server) {
        qCWarning(lcSingleInstance) << "the hand-over server stopped:" << m_server->errorString()
                                    << "- listening again";
        m_server.reset();
        m_serverName.clear();
    }
    // Quietly while there is still no descriptor: the next look tries again.
    if (listen(true))
        qCInfo(lcSingleInstance) << "listening again on" << m_serverName;
}

void SingleInstance::stopListening()
{
    if (m_watch)
        m_watch->stop();
    m_server.reset();
    m_serverName.clear();
    // The connections still open, while the toolkit and the members they
    // report to are whole.
    qDeleteAll(findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly));
    if (m_wroteChannel) {
        QFile::remove(m_channelPath);
        m_wroteChannel = false;
    }
}

void SingleInstance::writeChannel(const QString &server)
{
    // Made afresh so that it is created owner-only: it holds the secret.
    // One that cannot be removed (a later start reading it, on Windows) was
    // made so by a copy of ours, and is written over.
    const bool removed = QFile::remove(m_channelPath) || !QFile::exists(m_channelPath);
    QFile file(m_channelPath);
    const QJsonObject channel{{QStringLiteral("pid"), QCoreApplication::applicationPid()},
                              {QStringLiteral("server"), server},
                              {QStringLiteral("secret"), QString::fromLatin1(m_secret)}};
    const bool opened =
        removed ? file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
                : file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!opened || !file.write(QJsonDocument(channel).toJson(QJsonDocument::Compact)) || !file.flush()) {
        qCWarning(lcSingleInstance) << "cannot write" << m_channelPath << file.errorString()
                                    << "- later starts on this data will not find this copy";
        return;
    }
    m_wroteChannel = true;
}

void SingleInstance::accept()
{
    while (m_server && m_open < maxOpenConnections) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        ++m_open;
        // Its own, so that it outlives a server that is listening again.
        socket->setParent(this);
        socket->setReadBufferSize(maxHandOverBytes);
        QTimer::singleShot(m_connectionTimeLimitMs, socket, [socket] {
            qCWarning(lcSingleInstance) << "dropping a connection that stayed open too long";
            socket->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this] {
            --m_open;
            accept();
        });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    // Every complete line: one read may bring several.
    while (socket->canReadLine()) {
        if (!handle(socket, socket->readLine())) {
            socket->abort();
            return;
        }
    }
    // The read buffer holds one line at most; full without a line end, the
    // line is longer than any hand-over.
    if (socket->bytesAvailable() >= maxHandOverBytes) {
        qCWarning(lcSingleInstance) << "dropping a connection that sent" << socket->bytesAvailable()
                                    << "bytes without a line end";
        socket->abort();
    }
}

bool SingleInstance::handle(QLocalSocket *socket, const QByteArray &line)
{
    const QJsonObject message = QJsonDocument::fromJson(line).object();
    if (const QJsonValue nonce = message.value(QStringLiteral("nonce")); nonce.isString()) {
        socket->write(proofLine(m_secret, nonce.toString().toLatin1()));
        socket->flush();
        return true;
    }
    const QJsonValue list = message.value(QStringLiteral("arguments"));
    if (!list.isArray()) {
        qCWarning(lcSingleInstance) << "dropping a connection that sent no argument list";
        return false;
    }
    QStringList arguments;
    for (const QJsonValue &value : list.toArray())
        arguments << value.toString();
    socket->write(accepted);
    socket->flush();
    qCInfo(lcSingleInstance) << "another start handed over" << arguments;
    emit argumentsReceived(arguments);
    return true;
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
