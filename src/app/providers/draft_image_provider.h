#pragma once
// The draft store: one SQLite file, one connection, used from a worker thread.
// This is its front: the file and its thread (DraftDatabase), the drafts
// (DraftStore) and the recovery journals (DraftJournalStore) behind it.
//
// Every operation is queued to the store's own thread and carried out there in
// the order it was issued, so a read issued after a write sees the write. The
// result comes back as a QFuture; attach continuations with a context object
// (future.then(this, ...)) to get them on the UI loop. Database errors are
// raised unchanged through the future as DraftStoreError; a row that cannot be
// read raises DraftTypeError.
//
// The file is opened at the first operation, not before. A file that is not a
// database, or cannot be opened, fails each operation and is left untouched;
// the next operation tries to open it again.
//
// Tables: the drafts ("id", "image" as the draft picture text, "createTime",
// "updateTime", since schema version 5 "name", the page's title), since
// schema version 2 the drafts' layers (thumbnail, colour layer, page picture)
// keyed by the same id, since version 3 the recovery journals of coloring
// screens (see DraftJournal), since version 4 the pages users brought
// themselves (MyPagesStore). Triggers in the file drop
// a draft's layers whenever its row is inserted, its picture changed or the
// row deleted by anything but saveDraft (an earlier build, a row written alone),
// so layers never outlive the picture they were saved with.
//
// Schema versions:
// - an empty file is created at schemaVersion;
// - a file of an earlier version (written by earlier builds) is upgraded in
//   one transaction, one step per version (DraftDatabase), that adds the
//   missing tables and columns (layers, journal, my pages, titles) and
//   changes no existing row (an added column is empty in earlier rows);
// - a file of a newer version than schemaVersion, or a version-0 file that
//   already holds tables (not made by this program), is opened for reading
//   only: the drafts are listed if they can be read, every write fails with
//   DraftStoreError, and the file is never stamped or changed.
//
// Saving and reopening a draft with its layers (the coloring screen):
// - save: saveDraft(DraftImage(pageId, DraftImage::encodePicture(draftPng),
//   std::nullopt, DraftImage::currentTimeText()), layers) with
//   layers.colourLayer the PNG of everything drawn on transparency at
//   document resolution, layers.pagePicture the page picture's file bytes,
//   and layers.thumbnail the draft picture scaled by
//   DraftImageLayers::makeThumbnail (or empty: the store makes it). Encode
//   the PNGs off the UI thread.
// - reopen: getDraftLayers(pageId); with hasLayers(), lay the page picture
//   (decoded from pagePicture) over the colour layer and start the history
//   from that layer. Otherwise (nothing, or no colour layer) the draft
//   reopens from getDraftImage(pageId)'s picture, as drafts of earlier
//   builds always do.
#include "app/data/models/draft_image.h"
#include "app/data/models/draft_image_layers.h"
#include "app/data/models/draft_journal.h"
#include "app/providers/draft_database.h"
#include "app/providers/my_pages_store.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class DraftJournalStore;
class DraftStore;

class DraftImageProvider : public QObject {
    Q_OBJECT
public:
    // The one store of the application, on the file "draft-image-db" in the
    // application's data folder. Made at the first call.
    static DraftImageProvider &db();
    static QString defaultPath();
    static constexpr int schemaVersion = DraftDatabase::schemaVersion;

    // A store on a file of the caller's choice (tools and tests).
    explicit DraftImageProvider(const QString &path, QObject *parent = nullptr);
    ~DraftImageProvider() override;

    QString path() const { return m_database->path(); }
    // The file's queue, for work of tools and tests run in order with the
    // store's own operations.
    DraftDatabase &core() { return *m_database; }

    // Opens the database if it is not open yet.
    QFuture<void> database();
    // Whether the open file refuses writes (newer version, or not ours);
    // opens the database first.
    QFuture<bool> isReadOnly();

    // Deletes the row of `id`, its layers and the page's recovery journal,
    // in one transaction; no row is no error.
    QFuture<void> deleteDraftImage(qint64 id);

    // --- Drafts with their layers -------------------------------------------

    // Updates the row of draft.id ("image", "updateTime", and "name" when
    // the draft has one; else the title the page was remembered by in
    // PageTitles, else the one stored stays), or inserts it with
    // "createTime" now and "updateTime" "" when there is none, and replaces
    // its layers with `layers`, and clears the page's recovery journal, all
    // in one transaction: after a crash the file holds the old row, old
    // layers and the journal, or the new row and new layers and no journal.
    // An empty layers.thumbnail is made from draft.image on the store's
    // thread. Saves of one id never race. Answers the draft with the times
    // as stored.
    QFuture<DraftImage> saveDraft(const DraftImage &draft, const DraftImageLayers &layers);
    // One draft with its full picture, or nothing when there is no row of `id`.
    // For opening a draft.
    QFuture<std::optional<DraftImage>> getDraftImage(qint64 id);
    // The layers saved with the draft of `id`, or nothing when it has none
    // (no draft, or saved or changed by an earlier build). A result may lack
    // a colour layer (hasLayers() false): then only its thumbnail is known,
    // and the draft reopens from its picture.
    QFuture<std::optional<DraftImageLayers>> getDraftLayers(qint64 id);

    // --- For the drafts grid ------------------------------------------------

    // Every draft without its picture, the last changed first: its id, its
    // times and its page's title (the one saved with it, else the title of
    // the My pages entry of the same id, else none). Read from an index
    // that holds them, never from the rows, whose pictures come first.
    QFuture<QList<DraftImage>> getDraftList();
    // The thumbnails of the drafts of `ids`, in that order; ids without a row
    // are left out. A draft saved without a thumbnail (by an earlier build)
    // gets one made from its picture, one picture at a time, and kept when
    // the file can be written.
    QFuture<QList<DraftThumbnail>> getDraftThumbnails(const QList<qint64> &ids);

    // --- Recovery journals of coloring screens -------------------------------

    // Appends one change record to the journal `key` of `pageId`, in a
    // transaction of its own (rollback journal, synchronous writes: once the
    // future has finished the record survives a kill or a power cut). With
    // `makeStart`, whatever the page's journal held is replaced by a new
    // journal `key` that begins with what it makes. Without it, nothing is
    // written when the page's journal is not `key` any more (cleared by a
    // save or a discard, or replaced by another screen): answers whether the
    // record was written. `makeRecord` and `makeStart` run on the store's
    // thread, first (they may encode pictures).
    QFuture<bool> appendJournal(qint64 pageId, quint64 key, std::function<QByteArray()> makeRecord,
                                std::function<DraftJournalStart()> makeStart = {});
    // Deletes the page's journal; none is no error.
    QFuture<void> clearJournal(qint64 pageId);
    // Every journal left, the most recently written first, whole or not
    // (DraftJournal::defect). None in a file opened for reading only.
    QFuture<QList<DraftJournal>> getJournals();
    // The same without their change records (recordCount tells how many):
    // a long journal is then read a page at a time, never whole.
    QFuture<QList<DraftJournal>> getJournalHeads();
    // The change records of the journal `key` of `pageId` after the row
    // `afterRow` (0: from the first), oldest first, as many as come to
    // about `maxBytes` (one at least).
    QFuture<DraftJournalRecords> readJournalRecords(qint64 pageId, quint64 key, qint64 afterRow,
                                                    qint64 maxBytes);

    // The pages users brought themselves, in the same file and queue.
    MyPagesStore &myPages() { return *m_myPages; }

    // Waits for the queued operations, closes the connection and stops the thread.
    void shutdown();

signals:
    // The draft of `id` was saved (saveDraft), told on the store's owner
    // thread once the write is in the file.
    void draftSaved(qint64 id);
    // The draft of `id` was deleted (deleteDraftImage), told likewise.
    void draftDeleted(qint64 id);

private:
    std::unique_ptr<DraftDatabase> m_database;
    std::unique_ptr<DraftStore> m_drafts;
    std::unique_ptr<DraftJournalStore> m_journals;
    std::unique_ptr<MyPagesStore> m_myPages;
};
