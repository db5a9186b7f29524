/*
 * Reads and writes drafts, their layers and their thumbnails through jobs queued to the database's
 * thread. A save updates or inserts the row, then writes the layers, then drops the page's
 * journal, all in one transaction, and a delete removes the same three things together. The
 * listing avoids touching pictures, while thumbnails missing from the layers are made from the
 * picture on request and kept if the file allows it. The static row functions open no transaction
 * of their own, so callers combine them inside one.
 */
#include "app/providers/draft_store.h"

#include "app/providers/draft_database.h"
#include "app/providers/draft_journal_store.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace DraftSql;

namespace {
// An unset text becomes a typed null, bound as SQL NULL. updateRow's coalesce relies on this to
// tell "no title given" from a title.
QVariant textValue(const std::optional<QString> &s)
{
    return s ? QVariant(*s) : QVariant(QMetaType::fromType<QString>());
}

// An unset picture is bound as NULL too, and CAST(NULL AS TEXT) stays NULL, so the row then has no
// picture.
QVariant imageValue(const std::optional<QByteArray> &b)
{
    return b ? QVariant(*b) : QVariant(QMetaType::fromType<QByteArray>());
}

// Reads by position: the query must select id, then image if withImage is set, then createTime and
// updateTime. A flag that does not match the query would shift the times by one column.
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

// Replaces the whole row, so nothing of an earlier save's layers survives beside the new ones.
// Must run after the draft's row is written, because the file's triggers drop the layers when a
// row is inserted or its picture changes.
void writeLayers(QSqlDatabase &db, qint64 id, const DraftImageLayers &layers)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO %1 (id, thumbnail, colourLayer, pagePicture) "
                             "VALUES (?, ?, ?, ?)")
                  .arg(DraftTables::layers));
    q.addBindValue(id);
    q.addBindValue(blobValue(layers.thumbnail));
    q.addBindValue(blobValue(layers.colourLayer));
    q.addBindValue(blobValue(layers.pagePicture));
    exec(q, QStringLiteral("saveDraft"));
}

// A thumbnail made from the draft picture text of `id`, kept when the file
// can be written. In one transaction, so that no other writer changes the
// picture between the read and the write.
QByteArray thumbnailFromPicture(DraftConnection &c, QSqlDatabase &db, qint64 id)
{
    const QString what = QStringLiteral("getDraftThumbnails");
    QByteArray thumbnail;
    // Shared by both branches below, with and without a transaction. thumbnail stays empty when
    // the draft has no row or its picture cannot be decoded.
    auto make = [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                      .arg(c.imageColumn(QStringLiteral("image")), DraftTables::drafts));
        q.addBindValue(id);
        exec(q, what);
        if (!q.next())
            return;
        const QByteArray text = q.value(0).toByteArray();
        // Ends the SELECT before the insert and the commit that follow on the same connection.
        q.finish();
        if (const std::optional<QByteArray> png = DraftImage::decodePicture(text))
            thumbnail = DraftImageLayers::makeThumbnail(*png);
        // An empty result is not stored, so a later request tries again. On a read-only file the
        // thumbnail is still answered, only not kept.
        if (thumbnail.isEmpty() || c.readOnly())
            return;
        QSqlQuery keep(db);
        // Fills in the thumbnail of layers saved without one, keeping them.
        keep.prepare(QStringLiteral("INSERT INTO %1 (id, thumbnail) VALUES (?, ?) ON CONFLICT (id) DO UPDATE "
                                    "SET thumbnail = excluded.thumbnail WHERE thumbnail IS NULL")
                         .arg(DraftTables::layers));
        keep.addBindValue(id);
        keep.addBindValue(thumbnail);
        exec(keep, what);
    };
    // Without a write there is nothing to hold together with the read, so a read-only file gets no
    // transaction.
    if (c.readOnly())
        make();
    else
        inTransaction(db, what, make);
    return thumbnail;
}
} // namespace

// Without pictures each draft carries its id and nothing else; use readList where the times or
// titles are needed.
QList<DraftImage> DraftStore::readRows(DraftConnection &c, bool withImage, const QString &what)
{
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Without pictures, the ids alone: the times are stored after the
    // picture, and reading them walks the whole picture of every row.
    const QString sql = withImage ? QStringLiteral("SELECT id, %1 AS image, createTime, updateTime FROM %2")
                                        .arg(c.imageColumn(QStringLiteral("image")), DraftTables::drafts)
                                  : QStringLiteral("SELECT id FROM %1").arg(DraftTables::drafts);
    if (!q.exec(sql))
        fail(what, q.lastError());
    QList<DraftImage> drafts;
    while (q.next())
        drafts.append(withImage ? DraftImage::fromMap(rowMap(q, true))
                                : DraftImage::fromMap({{QStringLiteral("id"), q.value(0)}}));
    // Catches an error in the middle of the rows, which ends the loop just as the last row does.
    if (q.lastError().isValid())
        fail(what, q.lastError());
    return drafts;
}

// Writes the times and the title exactly as the draft holds them. The id is the rowid, so
// inserting one that already exists fails; saveDraft comes here only after an update has found no
// row.
qint64 DraftStore::insertRow(QSqlDatabase &db, const DraftImage &draft)
{
    QSqlQuery q(db);
    // The picture goes in as bytes and is stored as text.
    q.prepare(QStringLiteral("INSERT INTO %1 (id, image, createTime, updateTime, name) "
                             "VALUES (?, CAST(? AS TEXT), ?, ?, ?)")
                  .arg(DraftTables::drafts));
    q.addBindValue(draft.id);
    q.addBindValue(imageValue(draft.image));
    q.addBindValue(textValue(draft.createTime));
    q.addBindValue(textValue(draft.updateTime));
    q.addBindValue(textValue(draft.name));
    exec(q, QStringLiteral("insertDraftImage"));
    return q.lastInsertId().toLongLong();
}

// Leaves createTime alone. SQLite counts the rows matched, not the values that differ, so saving
// an identical picture again still answers 1, and 0 means that there is no row of this id.
int DraftStore::updateRow(QSqlDatabase &db, const DraftImage &draft)
{
    QSqlQuery q(db);
    // A save that knows no title keeps the one stored.
    q.prepare(
        QStringLiteral("UPDATE %1 SET image = CAST(? AS TEXT), updateTime = ?, name = coalesce(?, name) "
                       "WHERE id = ?")
            .arg(DraftTables::drafts));
    q.addBindValue(imageValue(draft.image));
    q.addBindValue(textValue(draft.updateTime));
    q.addBindValue(textValue(draft.name));
    q.addBindValue(draft.id);
    exec(q, QStringLiteral("updateDraftImage"));
    return q.numRowsAffected();
}

QList<DraftImage> DraftStore::readList(DraftConnection &c)
{
    const QString what = QStringLiteral("getDraftList");
    QSqlDatabase db = c.database();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Every column read here is in the listing index (the id is the rowid),
    // so SQLite scans the index, not the rows. A file that is not of this
    // version may lack the titles, or the My pages table.
    const QString name = c.namesReadable() ? QStringLiteral("d.name") : QStringLiteral("NULL");
    // NULL takes the place of a title that cannot be read, so the query keeps its four columns and
    // the positions used below stay right.
    const QString pageName = c.myPagesReadable() ? QStringLiteral("m.name") : QStringLiteral("NULL");
    const QString join = c.myPagesReadable()
                             ? QStringLiteral(" LEFT JOIN %1 m ON m.id = d.id").arg(DraftTables::myPages)
                             : QString();
    // The title saved with the draft wins over the page's name, and the LEFT JOIN keeps drafts
    // that have no My pages entry. A draft without an update time is ranked by its creation time,
    // and the id settles equal times. A change to the columns or the sort key can take the query
    // off the index.
    run(q,
        QStringLiteral("SELECT d.id, d.createTime, d.updateTime, coalesce(%1, %2) FROM %3 d%4 "
                       "ORDER BY coalesce(nullif(d.updateTime, ''), d.createTime) DESC, d.id DESC")
            .arg(name, pageName, DraftTables::drafts, join),
        what);
    QList<DraftImage> drafts;
    while (q.next())
        drafts.append(DraftImage::fromMap({{QStringLiteral("id"), q.value(0)},
                                           {QStringLiteral("createTime"), q.value(1)},
                                           {QStringLiteral("updateTime"), q.value(2)},
                                           {QStringLiteral("name"), q.value(3)}}));
    if (q.lastError().isValid())
        fail(what, q.lastError());
    return drafts;
}

QFuture<QList<DraftImage>> DraftStore::getDraftList()
{
    return m_database.enqueue<QList<DraftImage>>([](DraftConnection &c) { return readList(c); });
}

QFuture<DraftImage> DraftStore::saveDraft(const DraftImage &draft, const DraftImageLayers &layers)
{
    // Draft and layers are captured by value, since the job runs later, when the caller's objects
    // may be gone.
    return m_database.enqueue<DraftImage>([draft, layers](DraftConnection &c) {
        const QString what = QStringLiteral("saveDraft");
        QSqlDatabase db = c.database();
        // Comes first, so a file that refuses writes fails the save before a picture is decoded
        // and scaled.
        c.requireWritable(what);
        DraftImageLayers stored = layers;
        // Made before the transaction, so that the file stays locked only
        // for the writes.
        if (stored.thumbnail.isEmpty() && draft.image)
            if (const std::optional<QByteArray> png = DraftImage::decodePicture(*draft.image))
                stored.thumbnail = DraftImageLayers::makeThumbnail(*png);
        DraftImage result = draft;
        // Any error raised in here fails the save as a whole, so the journal is lost only together
        // with a successful write of the row and its layers.
        inTransaction(db, what, [&] {
            // Update first, insert on 0: both run in one transaction on the store's thread, so no
            // other save can slip a row of this id in between.
            if (updateRow(db, result) == 0) {
                // A new row takes its creation time from the store; the times that came with the
                // caller's draft are not used for it.
                result.createTime = DraftImage::currentTimeText();
                result.updateTime = QString(QLatin1String(""));
                insertRow(db, result);
            }
            writeLayers(db, result.id, stored);
            // What the page's journal held is in the draft now.
            DraftJournalStore::remove(db, result.id, what);
        });
        return result;
    });
}

// Selects the picture and the times but not the title, which is read by the listing.
QFuture<std::optional<DraftImage>> DraftStore::getDraftImage(qint64 id)
{
    return m_database.enqueue<std::optional<DraftImage>>(
        [id](DraftConnection &c) -> std::optional<DraftImage> {
            QSqlDatabase db = c.database();
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT id, %1 AS image, createTime, updateTime FROM %2 WHERE id = ?")
                          .arg(c.imageColumn(QStringLiteral("image")), DraftTables::drafts));
            q.addBindValue(id);
            exec(q, QStringLiteral("getDraftImage"));
            if (!q.next())
                return std::nullopt;
            return DraftImage::fromMap(rowMap(q, true));
        });
}

// Answers nothing both when the file's layers cannot be read and when the draft has no layers row.
// A row with an empty colour layer is still answered, with that member empty, so callers must test
// for it.
QFuture<std::optional<DraftImageLayers>> DraftStore::getDraftLayers(qint64 id)
{
    return m_database.enqueue<std::optional<DraftImageLayers>>(
        [id](DraftConnection &c) -> std::optional<DraftImageLayers> {
            QSqlDatabase db = c.database();
            if (!c.layersReadable())
                return std::nullopt;
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT colourLayer, pagePicture, thumbnail FROM %1 WHERE id = ?")
                          .arg(DraftTables::layers));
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

// Runs one prepared statement once per id, which keeps the caller's order and repeats: ids 5, 9, 5
// with 9 deleted give two entries, both for 5.
QFuture<QList<DraftThumbnail>> DraftStore::getDraftThumbnails(const QList<qint64> &ids)
{
    return m_database.enqueue<QList<DraftThumbnail>>([ids](DraftConnection &c) {
        const QString what = QStringLiteral("getDraftThumbnails");
        QSqlDatabase db = c.database();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The LEFT JOIN tells a draft without layers (a row with a NULL thumbnail) from a missing
        // draft (no row). The other query supplies a NULL in the same position, so on such a file
        // every thumbnail is made from its picture.
        if (c.layersReadable())
            q.prepare(QStringLiteral(
                          "SELECT d.id, l.thumbnail FROM %1 d LEFT JOIN %2 l ON l.id = d.id WHERE d.id = ?")
                          .arg(DraftTables::drafts, DraftTables::layers));
        else
            q.prepare(QStringLiteral("SELECT id, NULL FROM %1 WHERE id = ?").arg(DraftTables::drafts));
        QList<DraftThumbnail> result;
        result.reserve(ids.size());
        for (qint64 id : ids) {
            q.bindValue(0, id);
            exec(q, what);
            if (!q.next())
                continue; // deleted meanwhile
            DraftThumbnail t{id, q.value(1).toByteArray()};
            // The statement must be released before thumbnailFromPicture opens a transaction and
            // writes to the layers table that it reads. The thumbnail is already held in t.
            q.finish();
            if (t.picture.isEmpty())
                t.picture = thumbnailFromPicture(c, db, id);
            // Appended even if no thumbnail could be made; the entry then has an empty picture.
            result.append(t);
        }
        return result;
    });
}

QFuture<void> DraftStore::deleteDraftImage(qint64 id)
{
    return m_database.enqueue<void>([id](DraftConnection &c) {
        const QString what = QStringLiteral("deleteDraftImage");
        QSqlDatabase db = c.database();
        c.requireWritable(what);
        inTransaction(db, what, [&] {
            // Both tables are keyed by the draft's id, and a DELETE that matches no row is no
            // error, so a draft without layers or a missing draft passes through.
            for (const QString &table : {DraftTables::layers, DraftTables::drafts}) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table));
                q.addBindValue(id);
                exec(q, what);
            }
            // Unsaved strokes of a deleted draft are never offered back.
            DraftJournalStore::remove(db, id, what);
        });
    });
}
