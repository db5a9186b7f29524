/*
 * Reads and writes single draft rows by queuing jobs on the store's core, each of which gets the
 * connection as its argument and answers through a future. The last function takes the store's
 * ordinary save path instead of touching the row itself.
 */
#include "support/draft_rows.h"

#include "app/providers/draft_image_provider.h"
#include "app/providers/draft_store.h"

QFuture<QList<DraftImage>> DraftRows::getAllDraftImages(DraftImageProvider &store)
{
    return store.core().enqueue<QList<DraftImage>>([](DraftConnection &c) {
        return DraftStore::readRows(c, true, QStringLiteral("getAllDraftImages"));
    });
}

QFuture<qint64> DraftRows::insertDraftImage(DraftImageProvider &store, const DraftImage &draft)
{
    // The draft is captured by value, since the job may run after the caller's reference has gone.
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
    return store.saveDraft(draft, DraftImageLayers());
}
