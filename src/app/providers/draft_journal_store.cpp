/*
 * Keeps a page's unsaved changes as rows of one table, a start row followed by change rows, read
 * back in seq order. The queued operations run one after another on the database's thread, so the
 * static remove can also be called from inside a save's or a delete's transaction. An append
 * either replaces the page's journal or first checks that its start row is still there, which
 * keeps a late change from reviving a cleared journal. Reading goes either through all, which
 * groups the rows into journals and marks broken ones, or through records, which walks one journal
 * in pages.
 */
#include "app/providers/draft_journal_store.h"

#include "app/providers/draft_database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include <optional>

using namespace DraftSql;

namespace {
// Rows of a journal: its start, then its changes.
constexpr int kJournalStart = 0;
// Stored in the kind column, as is the start's number, so changing either would make journals
// already in a file unreadable.
constexpr int kJournalChange = 1;
} // namespace

// Matches on the page and not on a key, so the start and the changes go together whichever screen
// wrote them. A page without a journal deletes nothing and raises nothing. clear calls this
// outside a transaction, where the single DELETE is atomic by itself.
void DraftJournalStore::remove(QSqlDatabase &db, qint64 pageId, const QString &what)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE pageId = ?").arg(DraftTables::journal));
    q.addBindValue(pageId);
    exec(q, what);
}

QFuture<bool> DraftJournalStore::append(qint64 pageId, quint64 key, std::function<QByteArray()> makeRecord,
                                        std::function<DraftJournalStart()> makeStart)
{
    return m_database.enqueue<bool>([pageId, key, makeRecord = std::move(makeRecord),
                                     makeStart = std::move(makeStart)](DraftConnection &c) {
        const QString what = QStringLiteral("appendJournal");
        QSqlDatabase db = c.database();
        // Checked before makeRecord and makeStart run, so no picture is encoded for a file that
        // refuses writes.
        c.requireWritable(what);
        // Made before the transaction, so that the file stays locked only
        // for the writes.
        const QByteArray record = makeRecord();
        // An empty makeStart means "continue the journal". makeRecord is called unconditionally
        // and must therefore hold a function.
        const std::optional<DraftJournalStart> start =
            makeStart ? std::optional<DraftJournalStart>(makeStart()) : std::nullopt;
        bool written = false;
        inTransaction(db, what, [&] {
            if (start) {
                // The old journal goes in the same transaction that writes the new start and its
                // first change, so a crash leaves one or the other, never a mix.
                remove(db, pageId, what);
                QSqlQuery q(db);
                q.prepare(QStringLiteral(
                              "INSERT INTO %1 (pageId, journalKey, kind, record, pagePicture, baseLayer) "
                              "VALUES (?, ?, ?, ?, ?, ?)")
                              .arg(DraftTables::journal));
                q.addBindValue(pageId);
                // SQLite integers are signed, so the key is stored as the signed number of the
                // same bits and cast back on reading: 18446744073709551615 is stored as -1. Each
                // comparison with the column needs the same cast.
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
                              .arg(DraftTables::journal));
                q.addBindValue(pageId);
                q.addBindValue(kJournalStart);
                q.addBindValue(qint64(key));
                exec(q, what);
                // Leaves only the lambda: the transaction ends with nothing changed, written stays
                // false and the caller learns that its journal is gone.
                if (!q.next())
                    return;
            }
            // Comes after the start, since all takes the lowest seq of a page for the start row.
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO %1 (pageId, journalKey, kind, record) VALUES (?, ?, ?, ?)")
                          .arg(DraftTables::journal));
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

QFuture<void> DraftJournalStore::clear(qint64 pageId)
{
    return m_database.enqueue<void>([pageId](DraftConnection &c) {
        const QString what = QStringLiteral("clearJournal");
        QSqlDatabase db = c.database();
        c.requireWritable(what);
        remove(db, pageId, what);
    });
}

QFuture<QList<DraftJournal>> DraftJournalStore::all(bool withRecords)
{
    return m_database.enqueue<QList<DraftJournal>>([withRecords](DraftConnection &c) {
        const QString what = QStringLiteral("getJournals");
        QSqlDatabase db = c.database();
        QList<DraftJournal> journals;
        // A file this build does not own keeps its journals to the build
        // that wrote them: they could not be cleared here.
        if (c.readOnly())
            return journals;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Without records, a change row's record is not read at all.
        run(q,
            QStringLiteral("SELECT seq, pageId, journalKey, kind, %2, pagePicture, baseLayer FROM %1 "
                           "ORDER BY pageId, seq")
                .arg(DraftTables::journal,
                     withRecords ? QStringLiteral("record")
                                 : QStringLiteral("CASE WHEN kind = %1 THEN record END").arg(kJournalStart)),
            what);
        // Runs parallel to journals: entry i is the seq of the last row seen of journal i.
        QList<qint64> lastSeq;
        while (q.next()) {
            const qint64 seq = q.value(0).toLongLong();
            const qint64 pageId = q.value(1).toLongLong();
            const quint64 key = quint64(q.value(2).toLongLong());
            const int kind = q.value(3).toInt();
            // Rows arrive sorted by page, so a new pageId opens the next journal. If page 7 has a
            // start and two changes of one key and page 9 a lone change, the result is two
            // journals: page 7 with two records counted, and page 9 marked defective, its lone row
            // not counted.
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
            // A second start row or a foreign key marks the journal but does not stop the reading;
            // later matching rows are still counted, and the defect stays.
            if (kind != kJournalChange || key != journal.key) {
                journal.defect = QStringLiteral("rows of more than one journal");
            } else {
                ++journal.recordCount;
                if (withRecords)
                    journal.records.append(q.value(4).toByteArray());
            }
        }
        // next() answers false at the end and on an error alike; without this check a failed read
        // would pass for a shorter list.
        if (q.lastError().isValid())
            fail(what, q.lastError());
        // The most recently written first.
        QList<int> order(journals.size());
        // Sorts positions and not the journals themselves, so that lastSeq still fits them: last
        // rows 12, 40 and 25 give the order 1, 2, 0.
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lastSeq[a] > lastSeq[b]; });
        QList<DraftJournal> sorted;
        sorted.reserve(journals.size());
        for (int i : order)
            sorted.append(journals[i]);
        return sorted;
    });
}

// The caller passes the lastRow of one page as the afterRow of the next. When nothing follows,
// lastRow comes back as afterRow.
QFuture<DraftJournalRecords> DraftJournalStore::records(qint64 pageId, quint64 key, qint64 afterRow,
                                                        qint64 maxBytes)
{
    return m_database.enqueue<DraftJournalRecords>([pageId, key, afterRow, maxBytes](DraftConnection &c) {
        const QString what = QStringLiteral("readJournalRecords");
        QSqlDatabase db = c.database();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(
            QStringLiteral("SELECT seq, record FROM %1 WHERE pageId = ? AND journalKey = ? AND kind = ? "
                           "AND seq > ? ORDER BY seq")
                .arg(DraftTables::journal));
        q.addBindValue(pageId);
        q.addBindValue(qint64(key));
        q.addBindValue(kJournalChange);
        q.addBindValue(afterRow);
        exec(q, what);
        DraftJournalRecords page;
        page.lastRow = afterRow;
        qint64 bytes = 0;
        // The size is tested before next(), so no fetched row is dropped, and the record that
        // crosses the limit is still included. With maxBytes 100 and records of 60, 70 and 10
        // bytes, the page holds the first two, 130 bytes.
        while (bytes < maxBytes && q.next()) {
            page.lastRow = q.value(0).toLongLong();
            page.records.append(q.value(1).toByteArray());
            bytes += page.records.last().size();
        }
        if (q.lastError().isValid())
            fail(what, q.lastError());
        // A loop that stopped below the limit ran out of rows. Otherwise one more row is probed;
        // it is not returned and lastRow does not move, so the next page begins with it.
        page.atEnd = bytes < maxBytes || !q.next();
        return page;
    });
}
