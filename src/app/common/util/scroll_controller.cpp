/*
 * Mirrors one scroll bar's value and maximum, and signals changes of the value. Both arrive
 * through the bar's signals or through direct calls to `updatePosition()`.
 */
#include "app/common/util/scroll_controller.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

ScrollController::ScrollController(QObject *parent) : QObject(parent)
{
}

void ScrollController::attach(QAbstractScrollArea *area)
{
    if (area)
        attach(area->verticalScrollBar());
}

void ScrollController::attach(QScrollBar *bar)
{
    // Without this, a bar replaced while still alive would go on reporting its position here.
    if (m_bar)
        disconnect(m_bar, nullptr, this, nullptr);
    m_bar = bar;
    if (!bar)
        return;
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { updatePosition(value, bar->maximum()); });
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int max) { m_maxExtent = max; });
    // The starting position is taken over silently; `offsetChanged()` isn't emitted for it.
    m_offset = bar->value();
    m_maxExtent = bar->maximum();
}

void ScrollController::updatePosition(int offset, int maxExtent)
{
    // Stored before the early return, so a new extent counts even when the offset is the same.
    m_maxExtent = maxExtent;
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged(offset);
}
