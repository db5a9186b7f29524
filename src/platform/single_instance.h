#pragma once
// One running copy per data folder. The first start on a folder holds a lock
// file in it and listens on a local server; a later start on the same folder
// hands its arguments to that copy and ends, so that two copies never write
// the same drafts and recovery journals.
//
// The server lives where only the user can reach it (a socket in a folder
// only the user can enter; on Windows a named pipe whose access list admits
// only the user), and its name and a per-run secret are kept in an
// owner-only file beside the lock. A later start sends nothing until the
// server has proved it knows that secret, so a server someone else made
// under a name we might use never receives the user's files.
// A copy that died leaves its lock and, on some systems, its server name
// behind: both are recognised as stale and taken over.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QTemporaryDir;
class QTimer;
class QWidget;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This copy owns the folder (or could not tell, and runs anyway).
        First,
        // The arguments went to the running copy: this one should end.
        HandedOver,
        // A live copy holds the folder but did not take the arguments in
        // time, or takes none: this one must not start either.
        NoAnswer,
        // A live copy holds the folder and the command line is larger than
        // a hand-over carries: refused without trying.
        TooLong,
    };

    // The largest hand-over message, the command line encoded with its line
    // end; also what the server reads of one line.
    static constexpr qint64 maxHandOverBytes = 1 << 20;

    // May be made before the application object: the lock is then released
    // after everything the application's destructor still writes.
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the copy that owns `dataDir` and listens for later starts, or
    // hands `arguments` over to the copy that owns it. Blocks for up to
    // `timeoutMs` while a starting or busy copy answers; needs the
    // application object.
    Claim claim(const QString &dataDir, const QStringList &arguments, int timeoutMs = 20000);

    // The base of the server name for `dataDir`: one name per folder,
    // however the path is spelt.
    static QString keyFor(const QString &dataDir);
    // What this copy listens on for later starts (a socket path, or a pipe
    // name on Windows); empty when it takes none.
    QString serverName() const { return m_serverName; }

    // How long a connection may stay open; a hand-over takes milliseconds.
    void setConnectionTimeLimit(int ms) { m_connectionTimeLimitMs = ms; }

    // Shows `window` (normal again if minimised), raises and activates it.
    static void bringToFront(QWidget *window);

signals:
    // Another start on this data folder, with its command line minus the
    // program.
    void argumentsReceived(const QStringList &arguments);

private:
    struct Channel;

    void serve();
    QStringList serverFolders();
    QString shortFolder();
    bool listen(bool quiet);
    bool listenOn(const QString &name, bool quiet);
    void checkListening();
    void stopListening();
    void writeChannel(const QString &server);
    void accept();
    void readFrom(QLocalSocket *socket);
    bool handle(QLocalSocket *socket, const QByteArray &line);
    qint64 holderPid() const;
    bool handOver(const Channel &channel, const QByteArray &message, int timeoutMs);

    QString m_key;
    QString m_lockPath;
    QString m_channelPath;
    QByteArray m_secret;
    QString m_serverName;
    bool m_wroteChannel = false;
    bool m_warnedOfStranger = false;
    int m_open = 0;
    int m_connectionTimeLimitMs;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QTemporaryDir> m_shortFolder;
    std::unique_ptr<QLocalServer> m_server;
    QTimer *m_watch = nullptr;
};
