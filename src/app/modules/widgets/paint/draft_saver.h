#pragma once
// Saves the drawing of a coloring screen as its page's draft, and renders
// the picture the image button shows. Both are rendered from the document
// (PaintDocument) at its working size on a worker, never grabbed from the
// screen.
//
// A draft is written with its layers in one store call: the colour layer
// (everything drawn, on transparency), the page picture's file bytes and a
// thumbnail. Without a page picture (not arrived yet, or failed) the draft
// is written without colour layer and reopens from its picture.
//
// Saves outlive the screen that started them (the leave dialog's save
// releases the screen at once). While one is in flight, closing a window is
// held back (LeaveGuard): the window closes once the last save has
// finished, so the process never exits in the middle of a save.
#include "app/data/models/rendered_picture.h"
#include "app/modules/widgets/paint/paint_document.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>

class DraftSaver : public QObject {
    Q_OBJECT
public:
    static DraftSaver &instance();

    struct Job {
        qint64 id = 0;
        PaintDocument document;
        // The page picture's file bytes when known (a reopened draft's);
        // otherwise the decoded page picture is stored as PNG.
        QByteArray pageFile;
        // For the error line: the screen that asked.
        QString writerClass;
        QString writerText;
    };

    // Overlay, render, store, notice: completes when all of it is done,
    // with whether the draft was stored. A null document (no painting area
    // yet) fails with saveChangeFail.
    QFuture<bool> save(const Job &job);
    // The document on white, decoded and as PNG; null for a null document.
    static QFuture<RenderedPicture> renderPicture(const PaintDocument &document);

    int pendingSaves() const { return m_pending; }

signals:
    // A save started with none other in flight.
    void busy();
    // The last save in flight has finished.
    void idle();

private:
    DraftSaver();
    void begin();
    void end();

    int m_pending = 0;
};
