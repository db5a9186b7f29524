#include "app/modules/widgets/tile_grid_view.h"

#include "framework/gesture_tolerance.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

TileGridView::TileGridView(QWidget *parent) : QAbstractItemView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_AcceptTouchEvents, false);

    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(longPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        const int row = m_pressedRow;
        if (row < 0 || m_moved)
            return;
        // The press is used up: its release taps nothing.
        cancelPress();
        emit tileLongPressed(row);
    });
    // A pause in the wheel ends one pull.
    m_wheelRest = new QTimer(this);
    m_wheelRest->setSingleShot(true);
    m_wheelRest->setInterval(300);
    connect(m_wheelRest, &QTimer::timeout, this, [this] {
        m_wheelPull = 0;
        m_wheelUsed = false;
    });
}

TileGridView::~TileGridView() = default;

void TileGridView::setInset(int inset)
{
    m_inset = inset;
    relayout();
}

void TileGridView::setFixedColumnCount(int columns)
{
    m_columns = qMax(1, columns);
    relayout();
}

QSize TileGridView::tileSize() const
{
    const int width = qMax(1, (viewport()->width() - 2 * m_inset) / columnCount());
    return QSize(width, qMax(1, qRound(width / tileRatio)));
}

int TileGridView::rowCountInGrid() const
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    const int columns = columnCount();
    return (count + columns - 1) / columns;
}

int TileGridView::contentHeight() const
{
    return 2 * m_inset + rowCountInGrid() * tileSize().height() + footerHeight();
}

QRect TileGridView::tileRect(int row) const
{
    const int columns = columnCount();
    const QSize tile = tileSize();
    return QRect(QPoint(m_inset + (row % columns) * tile.width(),
                        m_inset + (row / columns) * tile.height() - verticalOffset()),
                 tile);
}

std::pair<int, int> TileGridView::rowsInView() const
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    const int columns = columnCount();
    const int height = tileSize().height();
    const int top = qMax(0, verticalOffset() - m_inset);
    const int bottom = verticalOffset() + viewport()->height() - 1 - m_inset;
    if (count == 0 || bottom < 0)
        return {0, -1};
    const int first = top / height * columns;
    const int last = (bottom / height + 1) * columns - 1;
    return {qMin(first, count), qMin(last, count - 1)};
}

int TileGridView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect TileGridView::visualRect(const QModelIndex &index) const
{
    return index.isValid() ? tileRect(index.row()) : QRect();
}

QModelIndex TileGridView::indexAt(const QPoint &point) const
{
    if (!model())
        return {};
    const QSize tile = tileSize();
    const int x = point.x() - m_inset;
    const int y = point.y() + verticalOffset() - m_inset;
    if (x < 0 || y < 0)
        return {};
    const int column = x / tile.width();
    if (column >= columnCount())
        return {};
    const int row = (y / tile.height()) * columnCount() + column;
    return row < model()->rowCount(rootIndex()) ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void TileGridView::scrollTo(const QModelIndex &index, ScrollHint)
{
    const QRect r = visualRect(index);
    if (r.isEmpty())
        return;
    if (r.top() < 0)
        verticalScrollBar()->setValue(verticalOffset() + r.top() - m_inset);
    else if (r.bottom() > viewport()->height())
        verticalScrollBar()->setValue(verticalOffset() + r.bottom() - viewport()->height() + m_inset);
}

QModelIndex TileGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    if (!model() || model()->rowCount(rootIndex()) == 0)
        return {};
    const int count = model()->rowCount(rootIndex());
    const int columns = columnCount();
    const int page = columns * qMax(1, viewport()->height() / tileSize().height());
    int row = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (action) {
    case MoveLeft:
    case MovePrevious:
        row = qMax(0, row - 1);
        break;
    case MoveRight:
    case MoveNext:
        row = qMin(count - 1, row + 1);
        break;
    case MoveUp:
        row = row < 0 ? 0 : qMax(row % columns, row - columns);
        break;
    case MoveDown:
        row = row < 0 ? 0 : qMin(count - 1, row + columns);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MovePageUp:
        row = qMax(0, row - page);
        break;
    case MovePageDown:
        row = qMin(count - 1, row + page);
        break;
    }
    return model()->index(qMax(0, row), 0, rootIndex());
}

void TileGridView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(qMax(20, tileSize().height() / 6));
    bar->setPageStep(viewport()->height());
    bar->setRange(0, qMax(0, contentHeight() - viewport()->height()));
    QAbstractItemView::updateGeometries();
}

void TileGridView::relayout()
{
    updateGeometries();
    viewport()->update();
}

void TileGridView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

void TileGridView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    if (m_pressedRow >= start)
        cancelPress();
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

void TileGridView::reset()
{
    QAbstractItemView::reset();
    cancelPress();
    verticalScrollBar()->setValue(0);
    updateGeometries();
    viewport()->update();
}

void TileGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    relayout();
}

void TileGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    if (model() && itemDelegate()) {
        const int count = model()->rowCount(rootIndex());
        const int columns = columnCount();
        const int tileHeight = tileSize().height();
        // Only the rows in view.
        const int firstRow = qMax(0, (area.top() + verticalOffset() - m_inset) / tileHeight);
        const int lastRow = (area.bottom() + verticalOffset() - m_inset) / tileHeight;
        for (int r = firstRow * columns; r < qMin(count, (lastRow + 1) * columns); ++r) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = tileRect(r);
            if (!option.rect.intersects(area))
                continue;
            option.state |= QStyle::State_Enabled;
            if (r == m_pressedRow)
                option.state |= QStyle::State_Sunken;
            if (currentIndex().row() == r && hasFocus())
                option.state |= QStyle::State_HasFocus;
            itemDelegate()->paint(&painter, option, model()->index(r, 0, rootIndex()));
        }
    }
    paintFooter(painter);
}

void TileGridView::setPressedRow(int row)
{
    if (m_pressedRow == row)
        return;
    if (m_pressedRow >= 0)
        viewport()->update(tileRect(m_pressedRow));
    m_pressedRow = row;
    if (m_pressedRow >= 0)
        viewport()->update(tileRect(m_pressedRow));
}

void TileGridView::cancelPress()
{
    m_tracking = false;
    m_longPress->stop();
    setPressedRow(-1);
}

void TileGridView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::RightButton) {
        if (index.isValid() && (m_gestures & LongPress))
            emit tileLongPressed(index.row());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (index.isValid() && focusPolicy() != Qt::NoFocus) {
        // The keyboard goes on from the tile clicked; the grid stays where it is.
        const bool scrolls = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(scrolls);
    }
    m_tracking = true;
    m_moved = false;
    m_pressPos = m_lastPos = pos;
    m_pullFromTop =
        (m_gestures & PullToRefresh) && verticalScrollBar()->value() == verticalScrollBar()->minimum();
    setPressedRow(index.isValid() ? index.row() : -1);
    if (m_pressedRow >= 0 && (m_gestures & LongPress))
        m_longPress->start();
    event->accept();
}

void TileGridView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_tracking || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - m_pressPos;
    if (!m_moved && delta.manhattanLength() > GestureTolerance::dragStart(event)) {
        m_moved = true;
        m_longPress->stop();
    }
    if (!m_moved)
        return;
    // A tile stays pressed while the pointer stays on it, unless the drag
    // moves the grid under it.
    if (m_pressedRow >= 0 && ((m_gestures & DragScroll) || !tileRect(m_pressedRow).contains(pos)))
        setPressedRow(-1);
    if (m_pullFromTop && delta.y() < 0)
        m_pullFromTop = false; // an upward drag from the top scrolls instead
    if ((m_gestures & DragScroll) && !m_pullFromTop) {
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(bar->value() - (pos.y() - m_lastPos.y()));
    }
    m_lastPos = pos;
}

void TileGridView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_tracking)
        return;
    const int row = m_pressedRow;
    const bool moved = m_moved;
    const bool pull = m_pullFromTop;
    cancelPress();
    const QPoint pos = event->position().toPoint();
    if (moved && pull && pos.y() - m_pressPos.y() >= pullDistance) {
        emit refreshRequested();
        return;
    }
    const QModelIndex index = indexAt(pos);
    if (row >= 0 && index.isValid() && index.row() == row)
        emit tileActivated(row);
}

void TileGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click is no second tap.
    event->accept();
}

void TileGridView::wheelEvent(QWheelEvent *event)
{
    if (m_gestures & PullToRefresh) {
        QScrollBar *bar = verticalScrollBar();
        const int dy = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y();
        if (dy > 0 && bar->value() == bar->minimum()) {
            m_wheelRest->start();
            if (!m_wheelUsed) {
                m_wheelPull += dy;
                if (m_wheelPull >= wheelPullDistance) {
                    m_wheelUsed = true; // one reload per pull
                    emit refreshRequested();
                }
            }
            event->accept();
            return;
        }
        m_wheelPull = 0;
    }
    QAbstractItemView::wheelEvent(event);
}

void TileGridView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        emit tileActivated(currentIndex().row());
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}
