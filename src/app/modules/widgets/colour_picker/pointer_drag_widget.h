#pragma once
// Base of the picker's drag surfaces: a press anywhere starts a drag that
// follows the pointer until release, even outside the widget. Mouse and pen
// behave alike; the pen's position keeps its sub-pixel precision.
#include <QWidget>

class QTabletEvent;

class PointerDragWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    // Called on the press and on every move of a drag, with the position in
    // widget coordinates (not clamped).
    virtual void dragTo(const QPointF &position) = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;

private:
    void begin(const QPointF &position);
    void end();

    bool m_dragging = false;
};
