/*
 * Turns left-button mouse and pen events into one kind of drag, passing each position to the
 * subclass's dragTo(). begin() sets m_dragging and end() clears it; moves and releases outside a
 * drag are left to others.
 */
#include "app/modules/widgets/colour_picker/pointer_drag_widget.h"

#include <QMouseEvent>
#include <QTabletEvent>

void PointerDragWidget::begin(const QPointF &position)
{
    m_dragging = true;
    // Qt gives click focus on a mouse press, but an accepted pen press produces none, so the focus
    // is set by hand.
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    dragTo(position);
}

void PointerDragWidget::end()
{
    m_dragging = false;
}

void PointerDragWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    begin(event->position());
}

void PointerDragWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    dragTo(event->position());
}

void PointerDragWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The pointer may have moved since the last move event, so the release position counts too.
    dragTo(event->position());
    end();
}

// Taking the pen's events keeps Qt from making rounded mouse events of them.
void PointerDragWidget::tabletEvent(QTabletEvent *event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        // Only the pen's tip, reported as the left button, starts a drag.
        if (event->button() != Qt::LeftButton)
            return event->ignore();
        begin(event->position());
        break;
    case QEvent::TabletMove:
        if (!m_dragging)
            return event->ignore();
        dragTo(event->position());
        break;
    case QEvent::TabletRelease:
        if (!m_dragging)
            return event->ignore();
        dragTo(event->position());
        end();
        break;
    default:
        return event->ignore();
    }
    event->accept();
}
