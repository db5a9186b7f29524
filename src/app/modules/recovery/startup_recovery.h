#pragma once
// At start, after the first frame: the drawings that a coloring screen had
// not saved when the process died, offered back one page at a time.
//
// The journals left in the draft store are read and played back off the UI
// thread, their records a page at a time, never whole: a long journal is
// read twice (see DrawingJournal::survey), and a drawing of more than
// mostDrawablesKept drawables is painted onto its picture as it is read, so
// that what a playback holds is bounded by the document, not by the number
// of records. A journal is played back up to its first record that does not
// read (or does not add up): what came before is offered, and an error line
// tells what was left out. A journal that cannot be read at all (rows
// missing, no record that reads, a document, colour layer or picture larger
// than this app writes, refused from the sizes stored before anything of
// that size is made) is logged as an error line and cleared; one that holds
// no drawing is cleared quietly; neither ever stops the start.
//
// For each other one, the newest first, a dialog asks whether to restore the
// unsaved drawing of that page: restore (the default, Enter) opens the
// coloring screen on that page with the drawing, whose own journal then
// takes over; discard clears the journal and asks about the next one.
// Closing the dialog otherwise keeps the journals for the next start.
#include "app/data/models/draft_journal.h"
#include "painter/controllers/drawables/drawable.h"
#include "painter/journal/drawing_journal.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>

class DraftImageProvider;
class QWidget;

// A journal played back.
struct RecoveredDrawing {
    DraftJournal journal;
    // The drawables recorded since the journal started, in paint order (the
    // colour layer it started from is not among them).
    DrawableList drawables;
    // What the coloring screen reopens with, as a draft with layers: the
    // colour layer the journal started from, or a transparent one of the
    // journal's document (so that the drawables land where they were
    // drawn); empty when neither is known.
    QByteArray colourLayer;
    // The drawing under the page's lines, small, for the dialog (see
    // renderPreview); null until rendered, or when nothing of it reads.
    QImage preview;
    // Records left out from the first that did not read (each builds on the
    // one before), and why: the drawing is what the records before hold.
    qsizetype recordsLeftOut = 0;
    QString leftOutReason;
    // The document the drawables' coordinates refer to; empty when unknown.
    QSize documentSize;
    // A drawing of more than mostDrawablesKept drawables (with a known
    // document) rendered whole, its colour layer included, on transparency
    // at the document's size: what the screen restores instead of the
    // drawables (then empty). Null otherwise.
    QImage flattened;
    // How many drawables the drawing holds, in `drawables` or in `flattened`.
    qsizetype drawableCount = 0;
};

class StartupRecovery : public QObject {
    Q_OBJECT
public:
    // `store`: the application's store when null.
    explicit StartupRecovery(QObject *parent = nullptr, DraftImageProvider *store = nullptr);

    // Checks once the window's first frame has been painted (a new
    // StartupRecovery owned by `context`).
    static StartupRecovery *afterFirstFrame(QObject *context);

    // Reads the journals and asks about the first drawing to restore.
    void check();

    // What restore does instead of pushing a coloring screen with the
    // drawing (openColoringScreen).
    void setOpener(std::function<void(const RecoveredDrawing &)> opener) { m_opener = std::move(opener); }
    // Pushes a coloring screen on the drawing's page, offline (the page
    // picture and colour layer come from the journal), and restores the
    // drawing once its content is in place, as one history entry (one undo
    // goes back to where the journal started): the drawables added, or the
    // flattened picture in place of the colour layer. The screen's own
    // journal then replaces the old one.
    static void openColoringScreen(const RecoveredDrawing &drawing);

    // Plays a journal back (any thread), its records from `records` (by
    // default the journal's own). Throws DrawableCodecError when it cannot
    // be read at all, and what `records` throws.
    static RecoveredDrawing replay(const DraftJournal &journal,
                                   const DrawingJournal::RecordSource &records = {});
    // The drawing as the coloring screen shows it (its colour under the
    // page's lines, on white), scaled down for the dialog (any thread: a
    // whole document is rendered).
    static QImage renderPreview(const RecoveredDrawing &drawing);

    // Beyond this many drawables a drawing is restored as one picture: the
    // screen would otherwise paint every one of them again, on the UI
    // thread, at each zoom (a few microseconds each at full size).
    static constexpr qsizetype mostDrawablesKept = 5000;
    // `drawing` rendered whole (any thread): see RecoveredDrawing::flattened.
    static QImage flatten(const RecoveredDrawing &drawing);
    // How much of a stored journal's records a playback holds at once.
    static constexpr qint64 recordPageBytes = 4 * 1024 * 1024;

    // The dialog shown now, if any.
    QWidget *dialog() const { return m_dialog; }

signals:
    void dialogShown(qint64 pageId);
    // Nothing more to ask (all answered, none left, or a dialog closed
    // without an answer).
    void finished();

private:
    void onRead(const QList<DraftJournal> &journals);
    void askNext();
    void answer(bool restore);
    void logError(const QString &message);

    DraftImageProvider *m_store;
    std::function<void(const RecoveredDrawing &)> m_opener;
    QList<RecoveredDrawing> m_pending;
    QPointer<QWidget> m_dialog;
    // The dialog waiting for an answer (a dialog answered goes later).
    QObject *m_asking = nullptr;
};
