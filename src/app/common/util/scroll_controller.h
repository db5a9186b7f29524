#pragma once
// The scroll position of one scrolling grid, shared between the grid's view
// and the controller that loads more entries while it scrolls.
#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QScrollBar;

class ScrollController : public QObject {
    Q_OBJECT
public:
    explicit ScrollController(QObject *parent = nullptr);

    // Follows the vertical scroll bar of `area` (or `bar`) from now on.
    void attach(QAbstractScrollArea *area);
    void attach(QScrollBar *bar);

    // Reports the scroll offset and the largest offset; offsetChanged() is
    // emitted when the offset differs from the last one reported.
    void updatePosition(int offset, int maxExtent);

    int offset() const { return m_offset; }
    int maxExtent() const { return m_maxExtent; }
    bool hasClients() const { return !m_bar.isNull(); }

signals:
    void offsetChanged(int offset);

private:
    QPointer<QScrollBar> m_bar;
    int m_offset = 0;
    int m_maxExtent = 0;
};
