#pragma once
// The draft store: one SQLite file, one connection, used from a worker thread.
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
#include "app/data/models/draft_image.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <stdexcept>

class QThread;
class DraftDbWorker;

class DraftStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DraftImageProvider : public QObject {
    Q_OBJECT
public:
    // The one store of the application, on the file "draft-image-db" in the
    // application's data folder. Made at the first call.
    static DraftImageProvider &db();
    static QString defaultPath();
    static constexpr int schemaVersion = 1;

    // A store on a file of the caller's choice (tools and tests).
    explicit DraftImageProvider(const QString &path, QObject *parent = nullptr);
    ~DraftImageProvider() override;

    QString path() const { return m_path; }

    // Opens the database if it is not open yet.
    QFuture<void> database();
    // Every row, in the order the table gives them.
    QFuture<QList<DraftImage>> getAllDraftImages();
    // Inserts a row with the four fields; answers the new row's id.
    QFuture<qint64> insertDraftImage(const DraftImage &draft);
    // Sets "image" and "updateTime" of the row of draft.id; answers the count of changed rows.
    QFuture<int> updateDraftImage(const DraftImage &draft);
    // Updates the row of draft.id, or inserts it with "createTime" now and
    // "updateTime" "" when there is none. Saves of one id never race: the
    // pair runs as one transaction on the store's thread. Answers the draft
    // with the times as stored.
    QFuture<DraftImage> insertOrUpdate(const DraftImage &draft);
    // Deletes the row of `id`; no row is no error.
    QFuture<void> deleteDraftImage(qint64 id);

    // Waits for the queued operations, closes the connection and stops the thread.
    void shutdown();

private:
    template <class T, class F> QFuture<T> enqueue(F work);

    QString m_path;
    QThread *m_thread = nullptr;
    DraftDbWorker *m_worker = nullptr;
};
