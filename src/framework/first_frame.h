#pragma once
// Work that should not stand before the window's first painted frame (the
// first network check and catalog request, for instance) waits here. Until a
// ScreenFrame exists, or once it has painted, work runs on the next turn of
// the event loop.
#include <QObject>
#include <functional>

class FirstFrame {
public:
    // Runs `work` after the first frame (never synchronously), unless
    // `context` is gone by then.
    static void after(QObject *context, std::function<void()> work);
    static bool hasPassed();

    // Called by ScreenFrame.
    static void setPending();
    static void markPassed();
};
