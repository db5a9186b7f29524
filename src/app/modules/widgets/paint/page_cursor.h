#pragma once
// A cursor on the page for the keyboard: while the page view has the focus,
// the arrow keys show it and move it (10 screen pixels a press, 50 with
// Shift), and Enter or Return fills the region under it in the fill tool,
// as a click there would. The view pans to keep it in sight, above the
// stroke panel. A pointer press hides it; it comes back where it was.
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QuilloPainter;

class PageCursor : public QWidget {
    Q_OBJECT
public:
    explicit PageCursor(QuilloPainter *painter);

    // In document units.
    QPointF position() const { return m_position; }
    bool isActive() const { return m_active; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void activate();
    void moveBy(QPointF viewDelta);
    void keepInSight();
    void act();

    QuilloPainter *m_painter;
    QPointF m_position;
    bool m_placed = false;
    bool m_active = false;
};
