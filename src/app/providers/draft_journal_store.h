#pragma once
// The recovery journals of coloring screens in the draft file: per page one
// journal, a start row then its change records in writing order.
#include "app/data/models/draft_journal.h"

#include <QFuture>
#include <QList>
#include <functional>

class DraftDatabase;
class QSqlDatabase;

class DraftJournalStore {
public:
    explicit DraftJournalStore(DraftDatabase &database) : m_database(database) {}

    // See DraftImageProvider::appendJournal.
    QFuture<bool> append(qint64 pageId, quint64 key, std::function<QByteArray()> makeRecord,
                         std::function<DraftJournalStart()> makeStart);
    QFuture<void> clear(qint64 pageId);
    // Every journal, with its change records or (`withRecords` false)
    // without them.
    QFuture<QList<DraftJournal>> all(bool withRecords = true);
    // See DraftImageProvider::readJournalRecords.
    QFuture<DraftJournalRecords> records(qint64 pageId, quint64 key, qint64 afterRow, qint64 maxBytes);

    // Deletes the page's journal inside the caller's transaction (a save or a
    // deleted draft takes the journal with it).
    static void remove(QSqlDatabase &db, qint64 pageId, const QString &what);

private:
    DraftDatabase &m_database;
};
