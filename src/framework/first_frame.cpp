/*
 * Holds work in a static list while a first frame is pending, then posts it through zero timers,
 * so no callback runs inside the caller's own stack.
 */
#include "framework/first_frame.h"

#include <QList>
#include <QPointer>
#include <QTimer>

namespace {
bool s_pending = false;
struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};
QList<Waiting> &waiting()
{
    static QList<Waiting> list;
    return list;
}
} // namespace

void FirstFrame::after(QObject *context, std::function<void()> work)
{
    if (!s_pending) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    waiting().append({context, std::move(work)});
}

bool FirstFrame::hasPassed() { return !s_pending; }

void FirstFrame::setPending() { s_pending = true; }

void FirstFrame::markPassed()
{
    if (!s_pending)
        return;
    s_pending = false;
    // The flag is cleared and the list emptied first, so later calls to after() go straight to a
    // timer. Contexts deleted meanwhile are skipped.
    const QList<Waiting> list = std::exchange(waiting(), {});
    for (const Waiting &w : list) {
        if (w.context)
            QTimer::singleShot(0, w.context.data(), w.work);
    }
}
