#include "app/providers/draft_image_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPromise>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcDraftStore, "kelvory.drafts.store", QtWarningMsg)

namespace {
const QString kTable = QStringLiteral("draft_images");

[[noreturn]] void fail(const QString &what, const QSqlError &error)
{
    throw DraftStoreError((what + QStringLiteral(": ") + error.text()).toStdString());
}

// Runs a prepared statement.
void exec(QSqlQuery &q, const QString &what)
{
    if (!q.exec())
        fail(what, q.lastError());
}

// Runs a statement without parameters.
void run(QSqlQuery &q, const QString &sql, const QString &what)
{
    if (!q.exec(sql))
        fail(what, q.lastError());
}
} // namespace

// Lives on the store's thread and owns the connection there.
class DraftDbWorker : public QObject {
public:
    explicit DraftDbWorker(QString path) : m_path(std::move(path))
    {
        m_connection = QStringLiteral("draft-image-db-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    QSqlDatabase database()
    {
        if (!m_open)
            initDB();
        return QSqlDatabase::database(m_connection, false);
    }

    void close()
    {
        if (QSqlDatabase::contains(m_connection)) {
            QSqlDatabase::database(m_connection, false).close();
            QSqlDatabase::removeDatabase(m_connection);
        }
        m_open = false;
    }

    bool textIsUtf8() const { return m_utf8; }

private:
    void initDB()
    {
        const QFileInfo info(m_path);
        if (!QDir().mkpath(info.absolutePath()))
            throw DraftStoreError(("cannot create the folder " + info.absolutePath()).toStdString());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        try {
            if (!db.open())
                fail(QStringLiteral("open ") + m_path, db.lastError());
            // The first read fails on a file that is not a database, before
            // anything has been written to it.
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
                fail(QStringLiteral("open ") + m_path, q.lastError());
            const int version = q.value(0).toInt();
            q.finish();
            if (version == 0)
                createDB(db);
            if (!q.exec(QStringLiteral("PRAGMA encoding")) || !q.next())
                fail(QStringLiteral("read the text encoding"), q.lastError());
            m_utf8 = q.value(0).toString().compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
            q.finish();
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            throw;
        }
        m_open = true;
    }

    static void createDB(QSqlDatabase &db)
    {
        if (!db.transaction())
            fail(QStringLiteral("create the draft table"), db.lastError());
        QSqlQuery q(db);
        const bool ok =
            q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, image TEXT, "
                                  "createTime TEXT, updateTime TEXT)")
                       .arg(kTable)) &&
            q.exec(QStringLiteral("PRAGMA user_version = %1").arg(DraftImageProvider::schemaVersion));
        if (!ok) {
            const QSqlError error = q.lastError();
            db.rollback();
            fail(QStringLiteral("create the draft table"), error);
        }
        if (!db.commit())
            fail(QStringLiteral("create the draft table"), db.lastError());
    }

    QString m_path;
    QString m_connection;
    bool m_open = false;
    bool m_utf8 = true;
};

DraftImageProvider &DraftImageProvider::db()
{
    // Made at the first use and kept to the end; the connection is closed
    // when the application object goes away.
    static DraftImageProvider *shared = [] {
        auto *p = new DraftImageProvider(defaultPath());
        qAddPostRoutine([] { DraftImageProvider::db().shutdown(); });
        return p;
    }();
    return *shared;
}

QString DraftImageProvider::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/draft-image-db");
}

DraftImageProvider::DraftImageProvider(const QString &path, QObject *parent) : QObject(parent), m_path(path)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("draft-store"));
    m_worker = new DraftDbWorker(m_path);
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

DraftImageProvider::~DraftImageProvider()
{
    shutdown();
}

void DraftImageProvider::shutdown()
{
    if (!m_thread)
        return;
    DraftDbWorker *worker = m_worker;
    // Runs after every operation already queued.
    QMetaObject::invokeMethod(
        m_worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
}

template <class T, class F> QFuture<T> DraftImageProvider::enqueue(F work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    if (!m_worker) {
        promise->setException(std::make_exception_ptr(DraftStoreError("the draft store is closed")));
        promise->finish();
        return future;
    }
    DraftDbWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker,
        [promise, worker, work]() mutable {
            try {
                if constexpr (std::is_void_v<T>)
                    work(*worker);
                else
                    promise->addResult(work(*worker));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

QFuture<void> DraftImageProvider::database()
{
    return enqueue<void>([](DraftDbWorker &w) { w.database(); });
}

QFuture<QList<DraftImage>> DraftImageProvider::getAllDraftImages()
{
    return enqueue<QList<DraftImage>>([](DraftDbWorker &w) {
        QSqlDatabase db = w.database();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The picture text is ASCII: read it as bytes, not as UTF-16.
        const QString image =
            w.textIsUtf8() ? QStringLiteral("CASE WHEN typeof(image) = 'text' THEN CAST(image AS BLOB) "
                                            "ELSE image END")
                           : QStringLiteral("image");
        if (!q.exec(
                QStringLiteral("SELECT id, %1 AS image, createTime, updateTime FROM %2").arg(image, kTable)))
            fail(QStringLiteral("getAllDraftImages"), q.lastError());
        QList<DraftImage> drafts;
        while (q.next()) {
            QVariantMap row;
            row.insert(QStringLiteral("id"), q.value(0));
            row.insert(QStringLiteral("image"), q.value(1));
            row.insert(QStringLiteral("createTime"), q.value(2));
            row.insert(QStringLiteral("updateTime"), q.value(3));
            drafts.append(DraftImage::fromMap(row));
        }
        if (q.lastError().isValid())
            fail(QStringLiteral("getAllDraftImages"), q.lastError());
        return drafts;
    });
}

namespace {
QVariant textValue(const std::optional<QString> &s)
{
    return s ? QVariant(*s) : QVariant(QMetaType::fromType<QString>());
}
QVariant imageValue(const std::optional<QByteArray> &b)
{
    return b ? QVariant(*b) : QVariant(QMetaType::fromType<QByteArray>());
}

qint64 insertRow(QSqlDatabase &db, const DraftImage &draft)
{
    QSqlQuery q(db);
    // The picture goes in as bytes and is stored as text.
    q.prepare(QStringLiteral("INSERT INTO %1 (id, image, createTime, updateTime) "
                             "VALUES (?, CAST(? AS TEXT), ?, ?)")
                  .arg(kTable));
    q.addBindValue(draft.id);
    q.addBindValue(imageValue(draft.image));
    q.addBindValue(textValue(draft.createTime));
    q.addBindValue(textValue(draft.updateTime));
    exec(q, QStringLiteral("insertDraftImage"));
    return q.lastInsertId().toLongLong();
}

int updateRow(QSqlDatabase &db, const DraftImage &draft)
{
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("UPDATE %1 SET image = CAST(? AS TEXT), updateTime = ? WHERE id = ?").arg(kTable));
    q.addBindValue(imageValue(draft.image));
    q.addBindValue(textValue(draft.updateTime));
    q.addBindValue(draft.id);
    exec(q, QStringLiteral("updateDraftImage"));
    return q.numRowsAffected();
}
} // namespace

QFuture<qint64> DraftImageProvider::insertDraftImage(const DraftImage &draft)
{
    return enqueue<qint64>([draft](DraftDbWorker &w) {
        QSqlDatabase db = w.database();
        return insertRow(db, draft);
    });
}

QFuture<int> DraftImageProvider::updateDraftImage(const DraftImage &draft)
{
    return enqueue<int>([draft](DraftDbWorker &w) {
        QSqlDatabase db = w.database();
        return updateRow(db, draft);
    });
}

QFuture<DraftImage> DraftImageProvider::insertOrUpdate(const DraftImage &draft)
{
    return enqueue<DraftImage>([draft](DraftDbWorker &w) {
        DraftImage stored = draft;
        QSqlDatabase db = w.database();
        // One transaction: the row is either untouched or fully written, and
        // another process writing the same file waits for us.
        QSqlQuery begin(db);
        run(begin, QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("insertOrUpdate"));
        try {
            if (updateRow(db, stored) == 0) {
                stored.createTime = DraftImage::currentTimeText();
                stored.updateTime = QString(QLatin1String(""));
                insertRow(db, stored);
            }
            QSqlQuery commit(db);
            run(commit, QStringLiteral("COMMIT"), QStringLiteral("insertOrUpdate"));
        } catch (...) {
            QSqlQuery rollback(db);
            rollback.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        return stored;
    });
}

QFuture<void> DraftImageProvider::deleteDraftImage(qint64 id)
{
    return enqueue<void>([id](DraftDbWorker &w) {
        QSqlDatabase db = w.database();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(kTable));
        q.addBindValue(id);
        exec(q, QStringLiteral("deleteDraftImage"));
    });
}
