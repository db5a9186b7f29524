/*
 * Stores pages with their file bytes, name and thumbnail in a table of the draft file, through the
 * same queue as the drafts. Listing, thumbnails and bytes are separate reads, so that showing many
 * pages does not load their files. The ids are shared with the drafts, whose listing takes a
 * missing title from the names kept here.
 */
#include "app/providers/my_pages_store.h"

#include "app/providers/draft_database.h"

#include <QSqlQuery>

using namespace DraftSql;

QFuture<void> MyPagesStore::add(const MyPage &page)
{
    return m_database.enqueue<void>([page](DraftConnection &c) {
        const QString what = QStringLiteral("add a page");
        c.requireWritable(what);
        QSqlDatabase db = c.database();
        inTransaction(db, what, [&] {
            // The bytes are written once: the same id is the same file.
            QSqlQuery q(db);
            // Adding a known id again refreshes only its time and name; isBook, the thumbnail and
            // the bytes stay those of the first add. A page added at 100 and again at 200 remains
            // one row, now sorted by 200.
            q.prepare(QStringLiteral("INSERT INTO %1 (id, name, isBook, addedTime, thumbnail, bytes) "
                                     "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                                     "addedTime = excluded.addedTime, name = excluded.name")
                          .arg(DraftTables::myPages));
            q.addBindValue(page.id);
            q.addBindValue(page.name);
            q.addBindValue(page.isBook ? 1 : 0);
            q.addBindValue(page.addedTime);
            q.addBindValue(blobValue(page.thumbnail));
            q.addBindValue(blobValue(page.bytes));
            exec(q, what);
        });
    });
}

// Leaves the thumbnail and the bytes unread in the answered pages; fetch them with thumbnails and
// bytesOf. Pages added at the same time are ordered by id, which keeps the list stable.
QFuture<QList<MyPage>> MyPagesStore::list()
{
    return m_database.enqueue<QList<MyPage>>([](DraftConnection &c) {
        QSqlDatabase db = c.database();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        run(q,
            QStringLiteral("SELECT id, name, isBook, addedTime FROM %1 ORDER BY addedTime DESC, id")
                .arg(DraftTables::myPages),
            QStringLiteral("list my pages"));
        QList<MyPage> pages;
        while (q.next()) {
            MyPage p;
            p.id = q.value(0).toLongLong();
            p.name = q.value(1).toString();
            p.isBook = q.value(2).toInt() != 0;
            p.addedTime = q.value(3).toLongLong();
            pages.append(p);
        }
        return pages;
    });
}

// The query sets no order and unknown ids are left out, so match the results by their id, never by
// their position in ids.
QFuture<QList<MyPageThumbnail>> MyPagesStore::thumbnails(const QList<qint64> &ids)
{
    return m_database.enqueue<QList<MyPageThumbnail>>([ids](DraftConnection &c) {
        QList<MyPageThumbnail> found;
        QSqlDatabase db = c.database();
        // Within the smallest limit SQLite sets on the values of one statement.
        constexpr qsizetype kPerQuery = 500;
        // 1200 ids make three queries of 500, 500 and 200, as mid() stops at the end of the list.
        // An empty list runs no query at all.
        for (qsizetype from = 0; from < ids.size(); from += kPerQuery) {
            const QList<qint64> some = ids.mid(from, kPerQuery);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            // One placeholder per id of this batch; the count must equal the values bound below.
            const QStringList marks(some.size(), QStringLiteral("?"));
            q.prepare(QStringLiteral("SELECT id, thumbnail FROM %1 WHERE id IN (%2)")
                          .arg(DraftTables::myPages, marks.join(QLatin1Char(','))));
            for (qint64 id : some)
                q.addBindValue(id);
            exec(q, QStringLiteral("read page thumbnails"));
            while (q.next())
                found.append({q.value(0).toLongLong(), q.value(1).toByteArray()});
        }
        return found;
    });
}

// A missing page gives an empty array rather than an error, the same answer as a page stored
// without bytes.
QFuture<QByteArray> MyPagesStore::bytesOf(qint64 id)
{
    return m_database.enqueue<QByteArray>([id](DraftConnection &c) {
        QSqlDatabase db = c.database();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT bytes FROM %1 WHERE id = ?").arg(DraftTables::myPages));
        q.addBindValue(id);
        exec(q, QStringLiteral("read a page"));
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    });
}

// Deletes only the page's own row: a draft of the same id stays, but its listing loses the title
// if it came from here. A single statement needs no transaction, and an unknown id is no error.
QFuture<void> MyPagesStore::remove(qint64 id)
{
    return m_database.enqueue<void>([id](DraftConnection &c) {
        const QString what = QStringLiteral("remove a page");
        c.requireWritable(what);
        QSqlDatabase db = c.database();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(DraftTables::myPages));
        q.addBindValue(id);
        exec(q, what);
    });
}
