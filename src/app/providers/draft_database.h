#pragma once
// The draft store's file: one SQLite connection on a thread of its own, the
// schema and its upgrades. The drafts (DraftStore) and the recovery journals
// (DraftJournalStore) queue their work to it; DraftImageProvider is the front
// the application uses.
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>

class QSqlError;
class QSqlQuery;
class QThread;

class DraftStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Table names of the draft file.
namespace DraftTables {
inline const QString drafts = QStringLiteral("draft_images");
inline const QString layers = QStringLiteral("draft_image_layers");
inline const QString journal = QStringLiteral("draft_journal");
inline const QString myPages = QStringLiteral("my_pages");
} // namespace DraftTables

// Statements that raise DraftStoreError with `what` and the database's error.
namespace DraftSql {
[[noreturn]] void fail(const QString &what, const QSqlError &error);
// Runs a prepared statement.
void exec(QSqlQuery &q, const QString &what);
// Runs a statement without parameters.
void run(QSqlQuery &q, const QString &sql, const QString &what);
void run(QSqlDatabase &db, const QString &sql, const QString &what);
// Empty bytes are stored as NULL.
QVariant blobValue(const QByteArray &b);
// Ends the open transaction without its writes; never throws.
void rollback(QSqlDatabase &db);

// Runs `body` in one write transaction.
template <class F> void inTransaction(QSqlDatabase &db, const QString &what, F body)
{
    // BEGIN IMMEDIATE: another process writing the same file waits for us.
    run(db, QStringLiteral("BEGIN IMMEDIATE"), what);
    try {
        body();
        run(db, QStringLiteral("COMMIT"), what);
    } catch (...) {
        rollback(db);
        throw;
    }
}
} // namespace DraftSql

// Lives on the store's thread and owns the connection there; the work queued
// to a DraftDatabase gets it.
class DraftConnection : public QObject {
public:
    DraftConnection(QString path, const QObject *owner);

    // Opens the file at the first call (and after a failed open).
    QSqlDatabase database();
    void close();

    bool readOnly() const { return !m_readOnlyReason.isEmpty(); }
    // Whether the layers table, the drafts' titles and the My pages table
    // can be read (always in a file of this version).
    bool layersReadable() const { return m_layersReadable; }
    bool namesReadable() const { return m_namesReadable; }
    bool myPagesReadable() const { return m_myPagesReadable; }
    // Throws unless the open file may be written.
    void requireWritable(const QString &what) const;
    // The picture column as bytes: the text is ASCII, never read as UTF-16.
    QString imageColumn(const QString &column) const;

private:
    void open();

    QString m_path;
    const QObject *m_owner;
    QString m_connection;
    bool m_open = false;
    bool m_utf8 = true;
    bool m_layersReadable = false;
    bool m_namesReadable = false;
    bool m_myPagesReadable = false;
    QString m_readOnlyReason;
};

class DraftDatabase {
public:
    static constexpr int schemaVersion = 5;

    // `owner` names the store in log lines.
    DraftDatabase(const QString &path, const QObject *owner);
    ~DraftDatabase();
    DraftDatabase(const DraftDatabase &) = delete;
    DraftDatabase &operator=(const DraftDatabase &) = delete;

    QString path() const { return m_path; }

    // Queues `work(DraftConnection &)` to the store's thread, after every
    // operation queued before; its result or exception comes back through
    // the future.
    template <class T, class F> QFuture<T> enqueue(F work);

    // Waits for the queued operations, closes the connection and stops the thread.
    void shutdown();

    // Brings a file of an earlier version (or an empty one) to schemaVersion
    // and answers the version it has afterwards; a version-0 file that holds
    // tables is left as it is (answers 0).
    static int createOrUpgrade(QSqlDatabase &db);

private:
    QString m_path;
    QThread *m_thread = nullptr;
    DraftConnection *m_connection = nullptr;
};

template <class T, class F> QFuture<T> DraftDatabase::enqueue(F work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    if (!m_connection) {
        promise->setException(std::make_exception_ptr(DraftStoreError("the draft store is closed")));
        promise->finish();
        return future;
    }
    DraftConnection *connection = m_connection;
    QMetaObject::invokeMethod(
        m_connection,
        [promise, connection, work]() mutable {
            try {
                if constexpr (std::is_void_v<T>)
                    work(*connection);
                else
                    promise->addResult(work(*connection));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}
