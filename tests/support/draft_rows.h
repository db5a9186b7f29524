#pragma once
// Rows of the draft file written and read alone, queued in order with the
// store's own operations: fixtures of earlier builds' files, hostile rows,
// and checks of what the file holds.
#include "app/data/models/draft_image.h"
#include "app/providers/my_pages_store.h"

#include <QFuture>
#include <QList>

class DraftImageProvider;

class DraftRows {
public:
    // Every row with its full picture, in the order the table gives them.
    static QFuture<QList<DraftImage>> getAllDraftImages(DraftImageProvider &store);
    // Inserts a row with the four fields; answers the new row's id.
    static QFuture<qint64> insertDraftImage(DraftImageProvider &store, const DraftImage &draft);
    // Sets "image" and "updateTime" of the row of draft.id; answers the count
    // of changed rows. The draft's layers no longer match it afterwards.
    static QFuture<int> updateDraftImage(DraftImageProvider &store, const DraftImage &draft);
    // The draft saved without layers; the store makes its thumbnail.
    static QFuture<DraftImage> insertOrUpdate(DraftImageProvider &store, const DraftImage &draft);
    // Many pages of My pages written in one transaction (each as add() writes it).
    static QFuture<void> addMyPages(DraftImageProvider &store, const QList<MyPage> &pages);
};
