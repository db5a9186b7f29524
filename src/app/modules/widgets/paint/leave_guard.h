#pragma once
// The one place that decides whether a coloring screen may go: leaving it
// (back, Esc, Alt+Left) and closing its window both ask, by the leave
// dialog, when it has unsaved changes, then save, discard or stay. Closing
// a window is also held back while saves are in flight (DraftSaver), and
// done once the last has finished, so the process never exits mid-save.
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class PaintWidget;
class QWidget;

class LeaveGuard : public QObject {
    Q_OBJECT
public:
    static LeaveGuard &instance();

    // Guards `screen` from here on (until it is destroyed).
    void guard(PaintWidget *screen);
    // Leaves `screen`: at once when nothing changed (whatever notice
    // shows), else asks. `then` runs once the screen has gone (never when
    // the user stays on it).
    void requestLeave(PaintWidget *screen, std::function<void()> then = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LeaveGuard();
    // `closing`: asked because the window is being closed; discard and save
    // then close it instead of leaving the screen.
    void ask(PaintWidget *screen, bool closing, std::function<void()> then = {});
    // Closing the window would lose `screen`'s changes.
    bool closeLoses(PaintWidget *screen, QWidget *window) const;
    // Window closes are watched while there is a screen or a save to guard.
    void updateFilter();
    void onSavesDone();

    QList<PaintWidget *> m_screens;
    // Screens whose window may close: the user has answered.
    QList<QPointer<PaintWidget>> m_closeConfirmed;
    QList<QPointer<QWidget>> m_heldWindows;
    bool m_filtering = false;
};
