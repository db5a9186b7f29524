/*
 * Gives tests direct access to draft rows through the store's own job queue. Each function returns
 * a future, and apart from insertOrUpdate(), which goes through saveDraft(), each enqueues a job
 * that works on the DraftConnection it is handed. The jobs that write call requireWritable()
 * before they touch a row.
 */
#include "support/draft_rows.h"

#include "app/providers/draft_database.h"
#include "app/providers/draft_image_provider.h"
#include "app/providers/draft_store.h"

#include <QSqlQuery>

QFuture<QList<DraftImage>> DraftRows::getAllDraftImages(DraftImageProvider &store)
{
    return store.core().enqueue<QList<DraftImage>>([](DraftConnection &c) {
        return DraftStore::readRows(c, true, QStringLiteral("getAllDraftImages"));
    });
}

QFuture<qint64> DraftRows::insertDraftImage(DraftImageProvider &store, const DraftImage &draft)
{
    // The draft is captured by value because the job can run after the caller's reference is gone.
    return store.core().enqueue<qint64>([draft](DraftConnection &c) {
        QSqlDatabase db = c.database();
        c.requireWritable(QStringLiteral("insertDraftImage"));
        return DraftStore::insertRow(db, draft);
    });
}

QFuture<int> DraftRows::updateDraftImage(DraftImageProvider &store, const DraftImage &draft)
{
    return store.core().enqueue<int>([draft](DraftConnection &c) {
        QSqlDatabase db = c.database();
        c.requireWritable(QStringLiteral("updateDraftImage"));
        return DraftStore::updateRow(db, draft);
    });
}

QFuture<DraftImage> DraftRows::insertOrUpdate(DraftImageProvider &store, const DraftImage &draft)
{
    // Saves with default-constructed layers, so the caller supplies only the draft itself.
    return store.saveDraft(draft, DraftImageLayers());
}

QFuture<void> DraftRows::addMyPages(DraftImageProvider &store, const QList<MyPage> &pages)
{
    return store.core().enqueue<void>([pages](DraftConnection &c) {
        const QString what = QStringLiteral("addMyPages");
        c.requireWritable(what);
        QSqlDatabase db = c.database();
        DraftSql::inTransaction(db, what, [&] {
            QSqlQuery q(db);
            // Only values can be bound, so the table name is put into the text. One prepared
            // statement serves all pages; an empty list inserts nothing.
            q.prepare(QStringLiteral("INSERT INTO %1 (id, name, isBook, addedTime, thumbnail, bytes) "
                                     "VALUES (?, ?, ?, ?, ?, ?)")
                          .arg(DraftTables::myPages));
            for (const MyPage &page : pages) {
                // Binding is positional, so these calls must keep the column order above. After
                // each exec the next addBindValue() starts again at the first placeholder.
                q.addBindValue(page.id);
                q.addBindValue(page.name);
                q.addBindValue(page.isBook ? 1 : 0);
                q.addBindValue(page.addedTime);
                q.addBindValue(DraftSql::blobValue(page.thumbnail));
                q.addBindValue(DraftSql::blobValue(page.bytes));
                DraftSql::exec(q, what);
            }
        });
    });
}
