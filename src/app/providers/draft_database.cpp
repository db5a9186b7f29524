#include "app/providers/draft_database.h"

#include "app/common/util/app_logger.h"
#include "logging/log_categories.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <iterator>

using namespace DraftSql;

namespace {
int userVersion(QSqlDatabase &db, const QString &what)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        fail(what, q.lastError());
    return q.value(0).toInt();
}

// Version 1: the drafts.
void createDraftsTable(QSqlDatabase &db)
{
    run(db,
        QStringLiteral(
            "CREATE TABLE %1 (id INTEGER PRIMARY KEY, image TEXT, createTime TEXT, updateTime TEXT)")
            .arg(DraftTables::drafts),
        QStringLiteral("create the draft tables"));
}

// Version 2: the layers table, and triggers that drop a draft's layers
// whenever its row is written by anything but saveDraft (which writes them
// again in the same transaction): an earlier build, or a row written alone.
// The thumbnail comes first: a column is read by walking past the ones
// before it, and the grid reads thumbnails only.
void createLayersTable(QSqlDatabase &db)
{
    const QString what = QStringLiteral("create the layers table");
    run(db,
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, thumbnail BLOB, "
                       "colourLayer BLOB, pagePicture BLOB)")
            .arg(DraftTables::layers),
        what);
    const char *const events[][3] = {
        {"inserted", "INSERT", "NEW"}, {"changed", "UPDATE OF image", "OLD"}, {"deleted", "DELETE", "OLD"}};
    for (const auto &e : events)
        run(db,
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_%2 AFTER %3 ON %1 BEGIN DELETE FROM %4 WHERE "
                           "id = %5.id; END")
                .arg(DraftTables::drafts, QLatin1String(e[0]), QLatin1String(e[1]), DraftTables::layers,
                     QLatin1String(e[2])),
            what);
}

// Version 3: the recovery journals of coloring screens: a start row per
// journal, then its change records, in writing order (seq). Kept apart from
// the drafts so that no draft row ever changes for a journal.
void createJournalTable(QSqlDatabase &db)
{
    const QString what = QStringLiteral("create the journal table");
    run(db,
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (seq INTEGER PRIMARY KEY, pageId INTEGER NOT NULL, "
                       "journalKey INTEGER NOT NULL, kind INTEGER NOT NULL, record BLOB, pagePicture BLOB, "
                       "baseLayer BLOB)")
            .arg(DraftTables::journal),
        what);
    run(db,
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1_page ON %1 (pageId, seq)").arg(DraftTables::journal),
        what);
}

// Version 4: the pages users brought themselves (a picture or a PDF book),
// with the file's bytes so that they reopen after the file is gone.
void createMyPagesTable(QSqlDatabase &db)
{
    run(db,
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                       "isBook INTEGER NOT NULL, addedTime INTEGER NOT NULL, thumbnail BLOB, bytes BLOB)")
            .arg(DraftTables::myPages),
        QStringLiteral("create the my pages table"));
}

// Version 5: the title of the page a draft was made on, kept with the draft
// (rows of earlier builds have none), and an index holding what the drafts
// list shows besides the id (the times and the title): the list is read from
// it, never walking the pictures that lie before those columns in a row.
void addDraftNames(QSqlDatabase &db)
{
    const QString what = QStringLiteral("add the page titles of drafts");
    // Like the other steps, it may find its part there already.
    QSqlQuery columns(db);
    run(columns,
        QStringLiteral("SELECT count(*) FROM pragma_table_info('%1') WHERE name = 'name'")
            .arg(DraftTables::drafts),
        what);
    const bool hasNames = columns.next() && columns.value(0).toInt() > 0;
    columns.finish();
    if (!hasNames)
        run(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN name TEXT").arg(DraftTables::drafts), what);
    run(db,
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1_listing ON %1 (updateTime, createTime, name)")
            .arg(DraftTables::drafts),
        what);
}

// The step that takes a file of version n to n + 1 is kUpgrades[n - 1]; an
// empty file is made at version 1 and climbs the same steps. Steps only add:
// no existing row is touched. A new version appends its step and raises
// DraftDatabase::schemaVersion.
using Upgrade = void (*)(QSqlDatabase &);
constexpr Upgrade kUpgrades[] = {&createLayersTable, &createJournalTable, &createMyPagesTable,
                                 &addDraftNames};
static_assert(std::size(kUpgrades) == DraftDatabase::schemaVersion - 1,
              "one upgrade step per schema version after the first");
} // namespace

namespace DraftSql {
void fail(const QString &what, const QSqlError &error)
{
    throw DraftStoreError((what + QStringLiteral(": ") + error.text()).toStdString());
}

void exec(QSqlQuery &q, const QString &what)
{
    if (!q.exec())
        fail(what, q.lastError());
}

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

QVariant blobValue(const QByteArray &b)
{
    return b.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(b);
}

void rollback(QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("ROLLBACK"));
}
} // namespace DraftSql

DraftConnection::DraftConnection(QString path, const QObject *owner) : m_path(std::move(path)), m_owner(owner)
{
    m_connection = QStringLiteral("draft-image-db-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QSqlDatabase DraftConnection::database()
{
    if (!m_open)
        open();
    return QSqlDatabase::database(m_connection, false);
}

void DraftConnection::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

void DraftConnection::requireWritable(const QString &what) const
{
    if (readOnly())
        throw DraftStoreError(
            (what + QStringLiteral(": ") + m_readOnlyReason + QStringLiteral("; nothing was written"))
                .toStdString());
}

QString DraftConnection::imageColumn(const QString &column) const
{
    return m_utf8
               ? QStringLiteral("CASE WHEN typeof(%1) = 'text' THEN CAST(%1 AS BLOB) ELSE %1 END").arg(column)
               : column;
}

void DraftConnection::open()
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
        if (version < DraftDatabase::schemaVersion)
            version = DraftDatabase::createOrUpgrade(db);
        if (version > DraftDatabase::schemaVersion)
            m_readOnlyReason = QStringLiteral("the draft database has schema version %1, newer than "
                                              "this build knows (%2)")
                                   .arg(version)
                                   .arg(DraftDatabase::schemaVersion);
        else if (version != DraftDatabase::schemaVersion)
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
            m_layersReadable =
                probe.exec(QStringLiteral("SELECT id, thumbnail, colourLayer, pagePicture FROM %1 LIMIT 0")
                               .arg(DraftTables::layers));
            m_namesReadable =
                probe.exec(QStringLiteral("SELECT name FROM %1 LIMIT 0").arg(DraftTables::drafts));
            m_myPagesReadable =
                probe.exec(QStringLiteral("SELECT id, name FROM %1 LIMIT 0").arg(DraftTables::myPages));
        } else {
            m_layersReadable = m_namesReadable = m_myPagesReadable = true;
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

int DraftDatabase::createOrUpgrade(QSqlDatabase &db)
{
    // Checked again under the write lock: another process may have done it
    // meanwhile.
    const QString what = QStringLiteral("create the draft tables");
    run(db, QStringLiteral("BEGIN IMMEDIATE"), what);
    try {
        const int found = userVersion(db, what);
        int version = found;
        if (version == 0) {
            QSqlQuery q(db);
            run(q, QStringLiteral("SELECT count(*) FROM sqlite_master"), what);
            q.next();
            if (q.value(0).toLongLong() == 0) {
                q.finish();
                createDraftsTable(db);
                version = 1;
            }
        }
        if (version >= 1)
            for (; version < schemaVersion; ++version)
                kUpgrades[version - 1](db);
        if (version != found) {
            run(db, QStringLiteral("PRAGMA user_version = %1").arg(version), what);
            run(db, QStringLiteral("COMMIT"), what);
        } else {
            run(db, QStringLiteral("ROLLBACK"), what);
        }
        return version;
    } catch (...) {
        rollback(db);
        throw;
    }
}

DraftDatabase::DraftDatabase(const QString &path, const QObject *owner) : m_path(path)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("draft-store"));
    m_connection = new DraftConnection(m_path, owner);
    m_connection->moveToThread(m_thread);
    m_thread->start();
}

DraftDatabase::~DraftDatabase()
{
    shutdown();
}

void DraftDatabase::shutdown()
{
    if (!m_thread)
        return;
    DraftConnection *connection = m_connection;
    // Runs after every operation already queued.
    QMetaObject::invokeMethod(
        m_connection, [connection] { connection->close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_connection;
    delete m_thread;
    m_connection = nullptr;
    m_thread = nullptr;
}
