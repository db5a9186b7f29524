#pragma once
// The drafts in the draft file: their rows (the picture as text, since
// schema version 5 the page's title), and since schema version 2 their
// layers (thumbnail, colour layer, page picture).
#include "app/data/models/draft_image.h"
#include "app/data/models/draft_image_layers.h"

#include <QFuture>
#include <QList>
#include <optional>

class DraftConnection;
class DraftDatabase;
class QSqlDatabase;

class DraftStore {
public:
    explicit DraftStore(DraftDatabase &database) : m_database(database) {}

    // See DraftImageProvider for each.
    QFuture<DraftImage> saveDraft(const DraftImage &draft, const DraftImageLayers &layers);
    QFuture<std::optional<DraftImage>> getDraftImage(qint64 id);
    QFuture<std::optional<DraftImageLayers>> getDraftLayers(qint64 id);
    QFuture<QList<DraftImage>> getDraftList();
    QFuture<QList<DraftThumbnail>> getDraftThumbnails(const QList<qint64> &ids);
    QFuture<void> deleteDraftImage(qint64 id);

    // Rows alone, on the store's thread: every row (with its picture, or the
    // ids only), and one row written without its layers.
    static QList<DraftImage> readRows(DraftConnection &c, bool withImage, const QString &what);
    // Every draft without its picture, the last changed first.
    static QList<DraftImage> readList(DraftConnection &c);
    // Answers the new row's id.
    static qint64 insertRow(QSqlDatabase &db, const DraftImage &draft);
    // Answers the count of changed rows.
    static int updateRow(QSqlDatabase &db, const DraftImage &draft);

private:
    DraftDatabase &m_database;
};
