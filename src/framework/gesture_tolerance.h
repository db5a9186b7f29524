#pragma once
// How far a pointer may wander before a press becomes a drag, one answer for
// every gesture of the app: the platform's drag distance for a mouse or pen,
// a wider one for a finger, whose contact wobbles more.
#include <QtGlobal>

class QPointerEvent;

namespace GestureTolerance {
// A finger's tolerance, in logical pixels.
constexpr int touchDragStart = 16;
// QStyleHints::startDragDistance(), or the finger's when `event` comes from
// a touch screen.
int dragStart(const QPointerEvent *event = nullptr);
// A horizontal drag this long (more sideways than down) is a swipe.
constexpr int swipeDistance = 64;
} // namespace GestureTolerance
