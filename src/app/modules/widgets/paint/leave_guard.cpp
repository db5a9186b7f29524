#include "app/modules/widgets/paint/leave_guard.h"

#include "app/modules/coloring/coloring_session.h"
#include "app/modules/widgets/paint/draft_saver.h"
#include "app/modules/widgets/paint/leave_dialog.h"
#include "app/modules/widgets/paint_widget.h"
#include "framework/router.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

LeaveGuard &LeaveGuard::instance()
{
    static LeaveGuard *guard = new LeaveGuard; // lives with the application
    return *guard;
}

LeaveGuard::LeaveGuard() : QObject(QCoreApplication::instance())
{
    DraftSaver &saver = DraftSaver::instance();
    connect(&saver, &DraftSaver::busy, this, &LeaveGuard::updateFilter);
    connect(&saver, &DraftSaver::idle, this, &LeaveGuard::onSavesDone);
}

void LeaveGuard::guard(PaintWidget *screen)
{
    if (m_screens.contains(screen))
        return;
    m_screens.append(screen);
    connect(screen, &QObject::destroyed, this, [this, screen] {
        m_screens.removeAll(screen);
        m_closeConfirmed.removeIf([](const QPointer<PaintWidget> &confirmed) { return confirmed.isNull(); });
        updateFilter();
    });
    updateFilter();
}

void LeaveGuard::updateFilter()
{
    const bool wanted = !m_screens.isEmpty() || DraftSaver::instance().pendingSaves() > 0;
    if (wanted == m_filtering)
        return;
    m_filtering = wanted;
    if (wanted)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

void LeaveGuard::onSavesDone()
{
    updateFilter();
    // The windows whose closing waited for the saves close now.
    const QList<QPointer<QWidget>> held = std::exchange(m_heldWindows, {});
    for (const QPointer<QWidget> &window : held) {
        if (window)
            window->close();
    }
}

void LeaveGuard::requestLeave(PaintWidget *screen, std::function<void()> then)
{
    Router *router = Router::instance();
    if (!router)
        return;
    if (screen->hasChanges()) {
        ask(screen, false, std::move(then));
        return;
    }
    // The screen goes and the user is where they came from. A notice that
    // happens to show (the save's) passes by itself: it never holds the
    // screen back, nor takes the key that asked to leave.
    router->leave(screen);
    if (then)
        then();
}

bool LeaveGuard::closeLoses(PaintWidget *screen, QWidget *window) const
{
    return screen != window && screen->window() == window && !m_closeConfirmed.contains(screen) &&
           screen->hasChanges();
}

bool LeaveGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *window = static_cast<QWidget *>(watched);
    if (!window->isWindow() || window->parentWidget())
        return QObject::eventFilter(watched, event);
    Router *router = Router::instance();
    for (PaintWidget *screen : std::as_const(m_screens)) {
        if (!router || !closeLoses(screen, window))
            continue;
        // Once: a leave dialog already open stays the one answer.
        if (!router->isDialogOpen())
            ask(screen, true);
        event->ignore();
        return true;
    }
    if (DraftSaver::instance().pendingSaves() > 0) {
        event->ignore();
        if (!m_heldWindows.contains(window))
            m_heldWindows.append(window);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void LeaveGuard::ask(PaintWidget *screen, bool closing, std::function<void()> then)
{
    auto *card = new LeaveDialog;
    // Cancel closes this dialog, even while a notice shows.
    connect(card, &LeaveDialog::cancelled, card, [card] {
        if (Router *r = Router::instance())
            r->closeDialog(card);
    });
    QPointer<PaintWidget> self(screen);
    QPointer<QWidget> window = screen->window();
    // Discard and save close the screen and its dialog: the user is back
    // where they came from (the tab, book or search as they left it), and
    // nothing of the screen is kept. When the window is being closed, they
    // close it instead (a save first completes).
    QPointer<LeaveDialog> shown(card);
    auto leave = [this, self, window, closing, shown, then] {
        if (closing) {
            if (self)
                m_closeConfirmed.append(self);
            if (Router *r = Router::instance())
                r->closeDialog(shown);
            if (window)
                window->close();
            return;
        }
        if (Router *r = Router::instance()) {
            if (self)
                r->leave(self);
            else
                r->offAllAndToNamed(QStringLiteral("/home"));
        }
        if (then)
            then();
    };
    connect(card, &LeaveDialog::discarded, card, [self, leave] {
        if (self)
            self->session()->discard();
        leave();
    });
    connect(card, &LeaveDialog::saved, card, [self, card, leave] {
        if (self && self->session()->storeNeedsConsent()) {
            // The question takes the leave dialog's place; cancelling it
            // stays on the screen.
            if (Router *r = Router::instance())
                r->closeDialog(card);
            self->confirmReplace(
                [self, leave] {
                    if (self)
                        self->storeDraft();
                    leave();
                },
                [] {});
            return;
        }
        if (self)
            self->saveImageToDraft(); // not waited for; its document is taken before it returns
        leave();
    });
    if (Router *r = Router::instance())
        r->openDialog(card);
    card->saveButton()->setFocus();
}
