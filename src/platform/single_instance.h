#pragma once
// One running copy per data folder. The first start on a folder holds a lock
// file in it and listens on a local server whose name follows the folder; a
// later start on the same folder hands its arguments to that copy and ends,
// so that two copies never write the same drafts and recovery journals.
// A copy that died leaves its lock and, on some systems, its server name
// behind: both are recognised as stale and taken over.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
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
        // time: this one must not start either.
        NoAnswer,
    };

    // May be made before the application object: the lock is then released
    // after everything the application's destructor still writes.
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the copy that owns `dataDir` and listens for later starts, or
    // hands `arguments` over to the copy that owns it. Blocks for up to
    // `timeoutMs` while a starting or busy copy answers; needs the
    // application object.
    Claim claim(const QString &dataDir, const QStringList &arguments, int timeoutMs = 20000);

    // The local server name for `dataDir`: one name per folder, however the
    // path is spelt.
    static QString keyFor(const QString &dataDir);
    QString key() const { return m_key; }

    // Shows `window` (normal again if minimised), raises and activates it.
    static void bringToFront(QWidget *window);

signals:
    // Another start on this data folder, with its command line minus the
    // program.
    void argumentsReceived(const QStringList &arguments);

private:
    bool listen();
    void stopListening();
    void readFrom(QLocalSocket *socket);
    bool handOver(const QStringList &arguments, int timeoutMs);

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
