#pragma once
// A recovery journal of one page, as the draft store keeps it: what a
// coloring screen recorded of its drawing since it was last saved, so that
// the drawing survives the process dying (a crash, a shutdown, a power cut).
//
// A journal is a start row (how to reopen the page: its picture, the colour
// layer the screen started from, the journal's own header) followed by the
// change records, in the order they were written. The rows of one journal
// carry its key, chosen by the screen that started it.
#include <QByteArray>
#include <QList>
#include <QString>

// What the first record of a journal writes before it.
struct DraftJournalStart {
    // The page picture's file bytes (PNG, JPEG, SVG...), so that the page
    // reopens without the network; empty when unknown.
    QByteArray pagePicture;
    // The colour layer (PNG) the screen's drawing started from, when it
    // reopened a layered draft; empty otherwise.
    QByteArray baseLayer;
    // The journal's own header (see DrawingJournal::encodeHeader).
    QByteArray header;
};

struct DraftJournal {
    qint64 pageId = 0;
    quint64 key = 0;
    DraftJournalStart start;
    // The change records, oldest first; empty when only the journal's head
    // was read (DraftImageProvider::getJournalHeads), its records then read
    // a page at a time (readJournalRecords).
    QList<QByteArray> records;
    // How many change records the journal has.
    qsizetype recordCount = 0;
    // Empty when the rows make a whole journal; otherwise why they do not
    // (no start row, rows of several keys): such a journal cannot be read.
    QString defect;

    bool isWhole() const { return defect.isEmpty(); }
};

// Change records of one journal read in order, a page at a time.
struct DraftJournalRecords {
    QList<QByteArray> records;
    // Where the next page begins: after this row.
    qint64 lastRow = 0;
    // No records after these.
    bool atEnd = true;
};
