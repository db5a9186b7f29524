#include "app/providers/draft_image_provider.h"

#include "app/common/util/app_logger.h"
#include "logging/log_categories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>

namespace {
const QString kTable = QStringLiteral("draft_images");
const QString kLayers = QStringLiteral("draft_image_layers");
const QString kJournal = QStringLiteral("draft_journal");
// Rows of a journal: its start, then its changes.
constexpr int kJournalStart = 0;
constexpr int kJournalChange = 1;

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

void run(QSqlDatabase &db, const QString &sql, const QString &what)
{
    QSqlQuery q(db);
    run(q, sql, what);
}

int userVersion(QSqlDatabase &db, const QString &what)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        fail(what, q.lastError());
    return q.value(0).toInt();
}

QVariant textValue(const std::optional<QString> &s)
{
    return s ? QVariant(*s) : QVariant(QMetaType::fromType<QString>());
}
QVariant imageValue(const std::optional<QByteArray> &b)
{
    return b ? QVariant(*b) : QVariant(QMetaType::fromType<QByteArray>());
}
QVariant blobValue(const QByteArray &b)
{
    return b.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(b);
}
} // namespace

// Lives on the store's thread and owns the connection there.
class DraftDbWorker : public QObject {
public:
    DraftDbWorker(QString path, const QObject *owner) : m_path(std::move(path)), m_owner(owner)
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
    bool readOnly() const { return !m_readOnlyReason.isEmpty(); }
    // Whether the layers table can be read (always in a file of this version).
    bool layersReadable() const { return m_layersReadable; }

    // Throws unless the open file may be written.
    void requireWritable(const QString &what) const
    {
        if (readOnly())
            throw DraftStoreError(
                (what + QStringLiteral(": ") + m_readOnlyReason + QStringLiteral("; nothing was written"))
                    .toStdString());
    }

    // The picture column as bytes: the text is ASCII, never read as UTF-16.
    QString imageColumn(const QString &column) const
    {
        return m_utf8 ? QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN CAST(%1 AS BLOB) ELSE %1 END")
                            .arg(column)
                      : column;
    }

private:
    void initDB()
    {
        const QFileInfo info(m_path);
        if (!QDir().mkpath(info.absolutePath()))
            throw DraftStoreError(("cannot create the folder " + info.absolutePath()).toStdString());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
        db.setConnectOptions(options);
        m_readOnlyReason.clear();
        try {
            const QString what = QStringLiteral("open ") + m_path;
            if (!db.open())
                fail(what, db.lastError());
            // The first read fails on a file that is not a database, before
            // anything has been written to it.
            int version = userVersion(db, what);
            if (version < DraftImageProvider::schemaVersion)
                version = createOrUpgrade(db);
            if (version > DraftImageProvider::schemaVersion)
                m_readOnlyReason = QStringLiteral("the draft database has schema version %1, newer than "
                                                  "this build knows (%2)")
                                       .arg(version)
                                       .arg(DraftImageProvider::schemaVersion);
            else if (version != DraftImageProvider::schemaVersion)
                m_readOnlyReason = QStringLiteral("the draft database holds tables but no schema version: "
                                                  "it was not made by this program");
            if (readOnly()) {
                // Reopened so that nothing can write to it, not even by mistake.
                db.close();
                db.setConnectOptions(options + QStringLiteral(";QSQLITE_OPEN_READONLY"));
                if (!db.open())
                    fail(what, db.lastError());
                qCWarning(lcDraftStore).noquote() << AppLogger::errorLine(
                    m_owner, QStringLiteral("initDB - error: %1; opened %2 for reading only")
                                 .arg(m_readOnlyReason, m_path));
                QSqlQuery probe(db);
                m_layersReadable = probe.exec(
                    QStringLiteral("SELECT id, thumbnail, colourLayer, pagePicture FROM %1 LIMIT 0")
                        .arg(kLayers));
            } else {
                m_layersReadable = true;
            }
            QSqlQuery q(db);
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

    // Creates the tables in an empty file, or upgrades a version-1 file, and
    // answers the version the file has afterwards. Checked again under the
    // write lock: another process may have done it meanwhile. A version-0
    // file that holds tables is left as it is (answers 0).
    static int createOrUpgrade(QSqlDatabase &db)
    {
        const QString what = QStringLiteral("create the draft tables");
        run(db, QStringLiteral("BEGIN IMMEDIATE"), what);
        try {
            int version = userVersion(db, what);
            bool changed = false;
            if (version == 0) {
                QSqlQuery q(db);
                run(q, QStringLiteral("SELECT count(*) FROM sqlite_master"), what);
                q.next();
                if (q.value(0).toLongLong() == 0) {
                    q.finish();
                    run(db,
                        QStringLiteral(
                            "CREATE TABLE %1 (id INTEGER PRIMARY KEY, image TEXT, createTime TEXT, "
                            "updateTime TEXT)")
                            .arg(kTable),
                        what);
                    createLayersTable(db);
                    createJournalTable(db);
                    changed = true;
                }
            } else if (version == 1 || version == 2) {
                // Adds tables; no existing row is touched.
                if (version == 1)
                    createLayersTable(db);
                createJournalTable(db);
                changed = true;
            }
            if (changed) {
                version = DraftImageProvider::schemaVersion;
                run(db, QStringLiteral("PRAGMA user_version = %1").arg(version), what);
                run(db, QStringLiteral("COMMIT"), what);
            } else {
                run(db, QStringLiteral("ROLLBACK"), what);
            }
            return version;
        } catch (...) {
            QSqlQuery rollback(db);
            rollback.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }

    // The layers table, and triggers that drop a draft's layers whenever its
    // row is written by anything but saveDraft (which writes them again in
    // the same transaction): an earlier build, or updateDraftImage. The
    // thumbnail comes first: a column is read by walking past the ones
    // before it, and the grid reads thumbnails only.
    static void createLayersTable(QSqlDatabase &db)
    {
        const QString what = QStringLiteral("create the layers table");
        run(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, thumbnail BLOB, "
                           "colourLayer BLOB, pagePicture BLOB)")
                .arg(kLayers),
            what);
        const char *const events[][3] = {{"inserted", "INSERT", "NEW"},
                                         {"changed", "UPDATE OF image", "OLD"},
                                         {"deleted", "DELETE", "OLD"}};
        for (const auto &e : events)
            run(db,
                QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_%2 AFTER %3 ON %1 BEGIN DELETE FROM %4 WHERE "
                               "id = %5.id; END")
                    .arg(kTable, QLatin1String(e[0]), QLatin1String(e[1]), kLayers, QLatin1String(e[2])),
                what);
    }

    // The recovery journals of coloring screens: a start row per journal,
    // then its change records, in writing order (seq). Kept apart from the
    // drafts so that no draft row ever changes for a journal.
    static void createJournalTable(QSqlDatabase &db)
    {
        const QString what = QStringLiteral("create the journal table");
        run(db,
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS %1 (seq INTEGER PRIMARY KEY, pageId INTEGER NOT NULL, "
                "journalKey INTEGER NOT NULL, kind INTEGER NOT NULL, record BLOB, pagePicture BLOB, "
                "baseLayer BLOB)")
                .arg(kJournal),
            what);
        run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1_page ON %1 (pageId, seq)").arg(kJournal), what);
    }

    QString m_path;
    const QObject *m_owner;
    QString m_connection;
    bool m_open = false;
    bool m_utf8 = true;
    bool m_layersReadable = false;
    QString m_readOnlyReason;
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
    m_worker = new DraftDbWorker(m_path, this);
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

QFuture<bool> DraftImageProvider::isReadOnly()
{
    return enqueue<bool>([](DraftDbWorker &w) {
        w.database();
        return w.readOnly();
    });
}

namespace {
QVariantMap rowMap(const QSqlQuery &q, bool withImage)
{
    QVariantMap row;
    int c = 0;
    row.insert(QStringLiteral("id"), q.value(c++));
    if (withImage)
        row.insert(QStringLiteral("image"), q.value(c++));
    row.insert(QStringLiteral("createTime"), q.value(c++));
    row.insert(QStringLiteral("updateTime"), q.value(c++));
    return row;
}

QList<DraftImage> readAll(DraftDbWorker &w, bool withImage, const QString &what)
{
    QSqlDatabase db = w.database();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Without pictures, the ids alone: the times are stored after the
    // picture, and reading them walks the whole picture of every row.
    const QString sql = withImage ? QStringLiteral("SELECT id, %1 AS image, createTime, updateTime FROM %2")
                                        .arg(w.imageColumn(QStringLiteral("image")), kTable)
                                  : QStringLiteral("SELECT id FROM %1").arg(kTable);
    if (!q.exec(sql))
        fail(what, q.lastError());
    QList<DraftImage> drafts;
    while (q.next())
        drafts.append(withImage ? DraftImage::fromMap(rowMap(q, true))
                                : DraftImage::fromMap({{QStringLiteral("id"), q.value(0)}}));
    if (q.lastError().isValid())
        fail(what, q.lastError());
    return drafts;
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

void writeLayers(QSqlDatabase &db, qint64 id, const DraftImageLayers &layers)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (id, thumbnail, colourLayer, pagePicture) "
                             "VALUES (?, ?, ?, ?)")
                  .arg(kLayers));
    q.addBindValue(id);
    q.addBindValue(blobValue(layers.thumbnail));
    q.addBindValue(blobValue(layers.colourLayer));
    q.addBindValue(blobValue(layers.pagePicture));
    exec(q, QStringLiteral("saveDraft"));
}

void deleteJournal(QSqlDatabase &db, qint64 pageId, const QString &what)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE pageId = ?").arg(kJournal));
    q.addBindValue(pageId);
    exec(q, what);
}

// Runs `body` in one write transaction.
template <class F> void inTransaction(QSqlDatabase &db, const QString &what, F body)
{
    // BEGIN IMMEDIATE: another process writing the same file waits for us.
    run(db, QStringLiteral("BEGIN IMMEDIATE"), what);
    try {
        body();
        run(db, QStringLiteral("COMMIT"), what);
    } catch (...) {
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// A thumbnail made from the draft picture text of `id`, kept when the file
// can be written. In one transaction, so that no other writer changes the
// picture between the read and the write.
QByteArray thumbnailFromPicture(DraftDbWorker &w, QSqlDatabase &db, qint64 id)
{
    const QString what = QStringLiteral("getDraftThumbnails");
    QByteArray thumbnail;
    auto make = [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                      .arg(w.imageColumn(QStringLiteral("image")), kTable));
        q.addBindValue(id);
        exec(q, what);
        if (!q.next())
            return;
        const QByteArray text = q.value(0).toByteArray();
        q.finish();
        if (const std::optional<QByteArray> png = DraftImage::decodePicture(text))
            thumbnail = DraftImageLayers::makeThumbnail(*png);
        if (thumbnail.isEmpty() || w.readOnly())
            return;
        QSqlQuery keep(db);
        // Fills in the thumbnail of layers saved without one, keeping them.
        keep.prepare(QStringLiteral("INSERT INTO %1 (id, thumbnail) VALUES (?, ?) ON CONFLICT (id) DO UPDATE "
                                    "SET thumbnail = excluded.thumbnail WHERE thumbnail IS NULL")
                         .arg(kLayers));
        keep.addBindValue(id);
        keep.addBindValue(thumbnail);
        exec(keep, what);
    };
    if (w.readOnly())
        make();
    else
        inTransaction(db, what, make);
    return thumbnail;
}
} // namespace

QFuture<QList<DraftImage>> DraftImageProvider::getAllDraftImages()
{
    return enqueue<QList<DraftImage>>(
        [](DraftDbWorker &w) { return readAll(w, true, QStringLiteral("getAllDraftImages")); });
}

QFuture<QList<DraftImage>> DraftImageProvider::getDraftList()
{
    return enqueue<QList<DraftImage>>(
        [](DraftDbWorker &w) { return readAll(w, false, QStringLiteral("getDraftList")); });
}

QFuture<qint64> DraftImageProvider::insertDraftImage(const DraftImage &draft)
{
    return enqueue<qint64>([draft](DraftDbWorker &w) {
        QSqlDatabase db = w.database();
        w.requireWritable(QStringLiteral("insertDraftImage"));
        return insertRow(db, draft);
    });
}

QFuture<int> DraftImageProvider::updateDraftImage(const DraftImage &draft)
{
    return enqueue<int>([draft](DraftDbWorker &w) {
        QSqlDatabase db = w.database();
        w.requireWritable(QStringLiteral("updateDraftImage"));
        return updateRow(db, draft);
    });
}

QFuture<DraftImage> DraftImageProvider::insertOrUpdate(const DraftImage &draft)
{
    return saveDraft(draft, DraftImageLayers());
}

QFuture<DraftImage> DraftImageProvider::saveDraft(const DraftImage &draft, const DraftImageLayers &layers)
{
    QFuture<DraftImage> saved = enqueue<DraftImage>([draft, layers](DraftDbWorker &w) {
        const QString what = QStringLiteral("saveDraft");
        QSqlDatabase db = w.database();
        w.requireWritable(what);
        DraftImageLayers stored = layers;
        // Made before the transaction, so that the file stays locked only
        // for the writes.
        if (stored.thumbnail.isEmpty() && draft.image)
            if (const std::optional<QByteArray> png = DraftImage::decodePicture(*draft.image))
                stored.thumbnail = DraftImageLayers::makeThumbnail(*png);
        DraftImage result = draft;
        inTransaction(db, what, [&] {
            if (updateRow(db, result) == 0) {
                result.createTime = DraftImage::currentTimeText();
                result.updateTime = QString(QLatin1String(""));
                insertRow(db, result);
            }
            writeLayers(db, result.id, stored);
            // What the page's journal held is in the draft now.
            deleteJournal(db, result.id, what);
        });
        return result;
    });
    // Screens that list drafts follow what was stored (a failed save tells nothing).
    saved.then(this, [this](const DraftImage &stored) { emit draftSaved(stored.id); });
    return saved;
}

QFuture<std::optional<DraftImage>> DraftImageProvider::getDraftImage(qint64 id)
{
    return enqueue<std::optional<DraftImage>>([id](DraftDbWorker &w) -> std::optional<DraftImage> {
        QSqlDatabase db = w.database();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT id, %1 AS image, createTime, updateTime FROM %2 WHERE id = ?")
                      .arg(w.imageColumn(QStringLiteral("image")), kTable));
        q.addBindValue(id);
        exec(q, QStringLiteral("getDraftImage"));
        if (!q.next())
            return std::nullopt;
        return DraftImage::fromMap(rowMap(q, true));
    });
}

QFuture<std::optional<DraftImageLayers>> DraftImageProvider::getDraftLayers(qint64 id)
{
    return enqueue<std::optional<DraftImageLayers>>([id](
                                                        DraftDbWorker &w) -> std::optional<DraftImageLayers> {
        QSqlDatabase db = w.database();
        if (!w.layersReadable())
            return std::nullopt;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(
            QStringLiteral("SELECT colourLayer, pagePicture, thumbnail FROM %1 WHERE id = ?").arg(kLayers));
        q.addBindValue(id);
        exec(q, QStringLiteral("getDraftLayers"));
        if (!q.next())
            return std::nullopt;
        DraftImageLayers layers;
        layers.colourLayer = q.value(0).toByteArray();
        layers.pagePicture = q.value(1).toByteArray();
        layers.thumbnail = q.value(2).toByteArray();
        return layers;
    });
}

QFuture<QList<DraftThumbnail>> DraftImageProvider::getDraftThumbnails(const QList<qint64> &ids)
{
    return enqueue<QList<DraftThumbnail>>([ids](DraftDbWorker &w) {
        const QString what = QStringLiteral("getDraftThumbnails");
        QSqlDatabase db = w.database();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (w.layersReadable())
            q.prepare(QStringLiteral(
                          "SELECT d.id, l.thumbnail FROM %1 d LEFT JOIN %2 l ON l.id = d.id WHERE d.id = ?")
                          .arg(kTable, kLayers));
        else
            q.prepare(QStringLiteral("SELECT id, NULL FROM %1 WHERE id = ?").arg(kTable));
        QList<DraftThumbnail> result;
        result.reserve(ids.size());
        for (qint64 id : ids) {
            q.bindValue(0, id);
            exec(q, what);
            if (!q.next())
                continue; // deleted meanwhile
            DraftThumbnail t{id, q.value(1).toByteArray()};
            q.finish();
            if (t.picture.isEmpty())
                t.picture = thumbnailFromPicture(w, db, id);
            result.append(t);
        }
        return result;
    });
}

QFuture<void> DraftImageProvider::deleteDraftImage(qint64 id)
{
    return enqueue<void>([id](DraftDbWorker &w) {
        const QString what = QStringLiteral("deleteDraftImage");
        QSqlDatabase db = w.database();
        w.requireWritable(what);
        inTransaction(db, what, [&] {
            for (const QString &table : {kLayers, kTable}) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table));
                q.addBindValue(id);
                exec(q, what);
            }
            // Unsaved strokes of a deleted draft are never offered back.
            deleteJournal(db, id, what);
        });
    });
}

QFuture<bool> DraftImageProvider::appendJournal(qint64 pageId, quint64 key,
                                                std::function<QByteArray()> makeRecord,
                                                std::function<DraftJournalStart()> makeStart)
{
    return enqueue<bool>([pageId, key, makeRecord = std::move(makeRecord),
                          makeStart = std::move(makeStart)](DraftDbWorker &w) {
        const QString what = QStringLiteral("appendJournal");
        QSqlDatabase db = w.database();
        w.requireWritable(what);
        // Made before the transaction, so that the file stays locked only
        // for the writes.
        const QByteArray record = makeRecord();
        const std::optional<DraftJournalStart> start =
            makeStart ? std::optional<DraftJournalStart>(makeStart()) : std::nullopt;
        bool written = false;
        inTransaction(db, what, [&] {
            if (start) {
                deleteJournal(db, pageId, what);
                QSqlQuery q(db);
                q.prepare(QStringLiteral(
                              "INSERT INTO %1 (pageId, journalKey, kind, record, pagePicture, baseLayer) "
                              "VALUES (?, ?, ?, ?, ?, ?)")
                              .arg(kJournal));
                q.addBindValue(pageId);
                q.addBindValue(qint64(key));
                q.addBindValue(kJournalStart);
                q.addBindValue(start->header);
                q.addBindValue(blobValue(start->pagePicture));
                q.addBindValue(blobValue(start->baseLayer));
                exec(q, what);
            } else {
                // The journal may be gone (a save, a discard, another screen
                // on the page): a change without its start is never written.
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE pageId = ? AND kind = ? AND journalKey = ?")
                              .arg(kJournal));
                q.addBindValue(pageId);
                q.addBindValue(kJournalStart);
                q.addBindValue(qint64(key));
                exec(q, what);
                if (!q.next())
                    return;
            }
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO %1 (pageId, journalKey, kind, record) VALUES (?, ?, ?, ?)")
                          .arg(kJournal));
            q.addBindValue(pageId);
            q.addBindValue(qint64(key));
            q.addBindValue(kJournalChange);
            q.addBindValue(record);
            exec(q, what);
            written = true;
        });
        return written;
    });
}

QFuture<void> DraftImageProvider::clearJournal(qint64 pageId)
{
    return enqueue<void>([pageId](DraftDbWorker &w) {
        const QString what = QStringLiteral("clearJournal");
        QSqlDatabase db = w.database();
        w.requireWritable(what);
        deleteJournal(db, pageId, what);
    });
}

QFuture<QList<DraftJournal>> DraftImageProvider::getJournals()
{
    return enqueue<QList<DraftJournal>>([](DraftDbWorker &w) {
        const QString what = QStringLiteral("getJournals");
        QSqlDatabase db = w.database();
        QList<DraftJournal> journals;
        // A file this build does not own keeps its journals to the build
        // that wrote them: they could not be cleared here.
        if (w.readOnly())
            return journals;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        run(q,
            QStringLiteral("SELECT seq, pageId, journalKey, kind, record, pagePicture, baseLayer FROM %1 "
                           "ORDER BY pageId, seq")
                .arg(kJournal),
            what);
        QList<qint64> lastSeq;
        while (q.next()) {
            const qint64 seq = q.value(0).toLongLong();
            const qint64 pageId = q.value(1).toLongLong();
            const quint64 key = quint64(q.value(2).toLongLong());
            const int kind = q.value(3).toInt();
            if (journals.isEmpty() || journals.last().pageId != pageId) {
                DraftJournal journal;
                journal.pageId = pageId;
                journal.key = key;
                if (kind == kJournalStart) {
                    journal.start.header = q.value(4).toByteArray();
                    journal.start.pagePicture = q.value(5).toByteArray();
                    journal.start.baseLayer = q.value(6).toByteArray();
                } else {
                    journal.defect = QStringLiteral("changes without a start");
                }
                journals.append(journal);
                lastSeq.append(seq);
                continue;
            }
            DraftJournal &journal = journals.last();
            lastSeq.last() = seq;
            if (kind != kJournalChange || key != journal.key)
                journal.defect = QStringLiteral("rows of more than one journal");
            else
                journal.records.append(q.value(4).toByteArray());
        }
        if (q.lastError().isValid())
            fail(what, q.lastError());
        // The most recently written first.
        QList<int> order(journals.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lastSeq[a] > lastSeq[b]; });
        QList<DraftJournal> sorted;
        sorted.reserve(journals.size());
        for (int i : order)
            sorted.append(journals[i]);
        return sorted;
    });
}
