#pragma once
// Keeps a recovery journal of one coloring screen's drawing in the draft
// store, so that the drawing survives the process dying (a crash, a
// shutdown, a power cut); the next start offers it back (StartupRecovery).
//
// It watches the screen's controller. Each settled change (a finished
// stroke, erase or fill, an undo, a redo) is handed to the store a moment
// later, never while a stroke is in progress: on the UI thread only the
// change is worked out (the drawing's leaves compared with those recorded,
// by identity, in the time of what changed: see LeafTracker); the
// drawables, immutable, are encoded and written on the store's thread, each
// record in a transaction of its own. The first record
// starts the journal with the page picture (to reopen the page offline) and
// the colour layer the drawing started from; later ones hold only what is
// new (DrawingJournal).
//
// The coloring screen (PaintWidget) makes one with its controller and
// painter view, tells it the page picture's file when it has one (else the
// page is encoded from its decoded picture, on the store's thread) and the
// colour layer a reopened draft started from, and discards it when left by
// discard.
//
// A write that fails (a full disk, a file locked by another program) is
// told to the user once, by a notice, until a write gets through again; the
// next change, or the screen going, then writes the whole drawing as a new
// journal start, so the journal catches up as soon as the store takes
// writes again. A drawing back where it started (nothing drawn, or everything
// undone) clears the journal by itself. Saving needs no call:
// DraftImageProvider::saveDraft clears the page's journal in its own
// transaction; drawing on after a save starts the journal again, from the
// drawing's start, at the next change.
#include "app/data/models/draft_journal.h"
#include "painter/controllers/drawables/drawable.h"
#include "painter/journal/leaf_tracker.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class DraftImageProvider;
class PainterController;
class QuilloPainter;

class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    // `store`: the application's store when null.
    RecoveryJournal(PainterController *controller, qint64 pageId, QObject *parent = nullptr,
                    DraftImageProvider *store = nullptr);
    ~RecoveryJournal() override;

    qint64 pageId() const { return m_pageId; }

    // The page picture's file bytes (PNG, JPEG, SVG...), written with the
    // next start of the journal.
    void setPagePicture(const QByteArray &pictureFile);
    // Where the page's decoded picture is read when a journal starts without
    // file bytes; it is then written as PNG.
    void setPageImageSource(std::function<QImage()> source);
    // Where the document's size is read when a journal starts; without
    // one, from the painter view.
    void setDocumentSizeSource(std::function<QSize()> source) { m_documentSize = std::move(source); }
    // The drawing as it is now was made from this colour layer (PNG): what
    // is recorded from here on is relative to it. Call before drawing.
    void setBaseLayer(const QByteArray &colourLayer);

    // The painter view: a stroke is in progress while a pointer is down on
    // it; hiding or removing it records at once; its document size goes
    // with the journal. Without a view, a stroke is in progress while a
    // mouse button is held anywhere.
    void watchInput(QuilloPainter *painterView);
    bool strokeInProgress() const;

    // Leaving by discard: clears the page's journal and records nothing
    // more.
    void discard();
    // Records a settled change now rather than a moment later.
    void recordNow();

    // A change not recorded yet (waiting for its stroke to end, or for the
    // moment after it).
    bool hasPendingChange() const { return m_dirty && !m_stopped; }
    // Finishes once the writes issued so far are done.
    QFuture<void> written() const { return m_lastWrite; }

    // Time spent on the UI thread per recorded change.
    struct UiCost {
        int records = 0;
        qint64 totalNs = 0;
        qint64 maxNs = 0;
    };
    const UiCost &uiCost() const { return m_cost; }

    // Wait before recording a change made outside a stroke (undo, redo,
    // a fill), so that a burst of them makes one record.
    static constexpr int settleMs = 40;

signals:
    // A change was handed to the store.
    void recorded();

private:
    void onValueChanged();
    void strokeEnded(bool now);
    void restart();
    void onWriteFailed(quint64 key, const QString &error);
    void onWriteSucceeded();

    QPointer<PainterController> m_controller;
    DraftImageProvider *m_store;
    const qint64 m_pageId;
    DraftJournalStart m_start;
    std::function<QImage()> m_pageImage;
    std::function<QSize()> m_documentSize;
    QPointer<QuilloPainter> m_view;
    QTimer m_settle;

    // The leaves the journal starts from, and those it holds (the start's
    // while it has not started).
    LeafTracker m_base;
    LeafTracker m_recorded;
    quint64 m_key = 0;
    bool m_started = false;
    bool m_dirty = false;
    bool m_stopped = false;
    // The last write failed: what was drawn since is not in the journal.
    bool m_unprotected = false;
    QFuture<void> m_lastWrite;
    UiCost m_cost;
};
