#pragma once
// At start, after the first frame: the drawings that a coloring screen had
// not saved when the process died, offered back one page at a time.
//
// The journals left in the draft store are read and played back off the UI
// thread. A journal that cannot be read (rows missing, records this build
// does not read, a playback that does not add up) is logged as an error line
// and cleared; one that holds no drawing is cleared quietly; neither ever
// stops the start. For each other one, the newest first, a dialog asks
// whether to restore the unsaved drawing of that page: restore (the default,
// Enter) opens the coloring screen on that page with the drawing and a
// journal that goes on recording it; discard clears the journal and asks
// about the next one. Closing the dialog otherwise keeps the journals for
// the next start.
#include "app/data/models/draft_journal.h"
#include "painter/controllers/drawables/drawable.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class DraftImageProvider;
class QWidget;

// A journal played back.
struct RecoveredDrawing {
    DraftJournal journal;
    // The page picture, decoded; null when the journal has none that reads.
    QImage pagePicture;
    // The drawing's drawables, in paint order: the journal's base (its
    // colour layer as one RasterDrawable, when it has one) and every
    // drawable recorded since.
    DrawableList drawables;
    // How many of `drawables` stand for the base.
    qsizetype baseCount = 0;
    // The page picture, small, for the dialog.
    QImage preview;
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
    // Pushes a coloring screen on the drawing's page with the drawing, and a
    // RecoveryJournal on `store` that takes the journal over.
    static void openColoringScreen(const RecoveredDrawing &drawing, DraftImageProvider *store);

    // Plays a journal back (any thread). Throws DrawableCodecError when it
    // cannot be read.
    static RecoveredDrawing replay(const DraftJournal &journal);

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
