/*
 * Picks the drag threshold by the event's device; with no event or device it uses the platform's
 * distance, at least 1.
 */
#include "framework/gesture_tolerance.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QMouseEvent>
#include <QStyleHints>

int GestureTolerance::dragStart(const QPointerEvent *event)
{
    if (event && event->device() && event->device()->type() == QInputDevice::DeviceType::TouchScreen)
        return touchDragStart;
    return qMax(1, QGuiApplication::styleHints()->startDragDistance());
}
