/*
 * Computes tile geometry arithmetically from the grid's width, the inset and the scroll bar's
 * value, so painting, hit testing, keyboard moves and screen reader queries go through the same
 * few size functions and store no tile positions. A left press starts shared press state that
 * moves, the long press timer and the release then read; cancelPress ends it, and later events of
 * that gesture find m_tracking false and stop. Pointer, keys and screen reader actions all end in
 * the same signals, with the row as argument. A change of size, inset or rows must go through
 * updateGeometries, since the scroll range is derived from the content height.
 */
#include "app/modules/widgets/tile_grid_view.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/modules/widgets/tile_menu.h"
#include "app/providers/draft_ids.h"
#include "framework/gesture_tolerance.h"
#include "framework/translation_service.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

TileGridView::TileGridView(QWidget *parent) : QAbstractItemView(parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    // Per-pixel scrolling matters here: verticalOffset takes the scroll bar's value directly as a
    // distance in pixels.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    AccessibleItems::install();

    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(longPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        // The row is copied first because cancelPress sets m_pressedRow to -1 before the signal
        // goes out.
        const int row = m_pressedRow;
        if (row < 0 || m_moved)
            return;
        // The press is used up: its release taps nothing.
        cancelPress();
        // Anchor and row are stored before the signal, so a slot that opens the menu at once can
        // read menuAnchor().
        m_menuAnchor = QCursor::pos();
        m_menuRow = row;
        emit tileLongPressed(row);
    });
    // A pause in the wheel ends one pull.
    m_wheelRest = new QTimer(this);
    m_wheelRest->setSingleShot(true);
    m_wheelRest->setInterval(300);
    // The timer restarts with each wheel step at the top, so this runs only after 300 ms without
    // one and makes the next pull count from zero.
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

// The early return keeps a repeated call from connecting the update a second time. The viewport is
// the receiver, so the disconnect drops the link between DraftIds and the viewport and leaves
// other listeners alone.
void TileGridView::setShowsDraftMarks(bool shows)
{
    if (shows == m_draftMarks)
        return;
    m_draftMarks = shows;
    if (shows)
        connect(&DraftIds::instance(), &DraftIds::changed, viewport(), qOverload<>(&QWidget::update));
    else
        disconnect(&DraftIds::instance(), nullptr, viewport(), nullptr);
    viewport()->update();
}

bool TileGridView::hasDraftMark(int row) const
{
    if (!m_draftMarks || !model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return false;
    // A model that gives no id yields an invalid QVariant, which is checked because toLongLong
    // would turn it into 0 and look that up as an id.
    const QVariant id = model()->index(row, 0, rootIndex()).data(IdRole);
    return id.isValid() && DraftIds::instance().contains(id.toLongLong());
}

void TileGridView::setMinimumTileWidth(int width)
{
    // At least 1, because columnCount divides by this value.
    m_minimumTileWidth = qMax(1, width);
    relayout();
}

// A grid 1000 wide with inset 20 and minimum 240 gives 960 / 240 = 4 columns. At 400 wide, 360 /
// 240 = 1 is raised to 2, and the tiles become narrower than the minimum.
int TileGridView::columnCount() const
{
    // From the grid's own width, not its viewport's: a scroll bar coming or
    // going never changes the count (which could make it come or go again).
    return qMax(minimumColumns, (width() - 2 * m_inset) / m_minimumTileWidth);
}

// The width left in the viewport is shared equally among the columns, rounding down: 1000 wide
// with inset 20 and 4 columns gives 240 by 300. A scroll bar taking 15 pixels leaves 945 / 4 =
// 236, so the tiles shrink to 236 by 295 while the count stays. Both sides are at least 1, as
// other methods divide by them.
QSize TileGridView::tileSize() const
{
    const int width = qMax(1, (viewport()->width() - 2 * m_inset) / columnCount());
    return QSize(width, qMax(1, qRound(width / tileRatio)));
}

int TileGridView::rowCountInGrid() const
{
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    const int columns = columnCount();
    // Rounds up so that a partly filled last row counts: 10 tiles in 4 columns give (10 + 3) / 4 =
    // 3 rows.
    return (count + columns - 1) / columns;
}

int TileGridView::contentHeight() const
{
    return 2 * m_inset + rowCountInGrid() * tileSize().height() + footerHeight();
}

// Row 5 in 4 columns of 240 by 300 tiles, with inset 20 and scrolled by 100, is in column 1 of the
// second line: x = 20 + 240 = 260, y = 20 + 300 - 100 = 220. The row isn't checked against the
// model, so callers pass one that exists.
QRect TileGridView::tileRect(int row) const
{
    const int columns = columnCount();
    const QSize tile = tileSize();
    return QRect(QPoint(m_inset + (row % columns) * tile.width(),
                        m_inset + (row / columns) * tile.height() - verticalOffset()),
                 tile);
}

// Works in content coordinates below the top inset. With 10 tiles of height 300 in 4 columns,
// inset 20, offset 340 and a viewport 600 high, top is 320 and bottom 919, which gives rows 4 to
// 15, cut to 4 to 9.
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
    // When only the space below the last tile is in view, first becomes count and last count - 1,
    // which is the empty range callers test for.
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

// The inverse of tileRect: adds the scroll offset, removes the inset and divides by the tile size.
// Points in the inset, right of the last column or past the last tile give an invalid index.
QModelIndex TileGridView::indexAt(const QPoint &point) const
{
    if (!model())
        return {};
    const QSize tile = tileSize();
    const int x = point.x() - m_inset;
    const int y = point.y() + verticalOffset() - m_inset;
    // Tested before dividing, because integer division rounds toward zero and would put a point
    // just left of or above the grid in the first column or line.
    if (x < 0 || y < 0)
        return {};
    const int column = x / tile.width();
    if (column >= columnCount())
        return {};
    const int row = (y / tile.height()) * columnCount() + column;
    return row < model()->rowCount(rootIndex()) ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

// Scrolls only as far as needed and ignores the hint. The inset is added so the tile doesn't touch
// the edge: with inset 20 and offset 340, a tile whose top is at -80 moves the bar to 240 and then
// sits at 20.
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

// Only works out the target; the base class makes it current. With no current tile row starts at
// -1, so left, right, up and down all land on tile 0.
QModelIndex TileGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    if (!model() || model()->rowCount(rootIndex()) == 0)
        return {};
    const int count = model()->rowCount(rootIndex());
    const int columns = columnCount();
    // A page is the number of whole lines that fit, at least one, times the columns: 600 / 300 = 2
    // lines of 4 make 8 tiles, which keeps the column.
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
        // The lower bound is the same column in the top line, so moving up from tile 2 of 4
        // columns stays on 2 instead of jumping to 0.
        row = row < 0 ? 0 : qMax(row % columns, row - columns);
        break;
    case MoveDown:
        // Above a short last line the move ends on the last tile: with 10 tiles in 4 columns, down
        // from 7 would be 11 and becomes 9.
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

// Sets the scroll range to what doesn't fit: content 940 high in a viewport of 600 gives 0 to 340.
// A scroll step is a sixth of a tile, but at least 20 pixels.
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
    AccessibleItems::notifyItemsChanged(this);
}

void TileGridView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // Removal shifts the rows from start on, so a press there would end on another tile; a press
    // on an earlier row goes on.
    if (m_pressedRow >= start)
        cancelPress();
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

// A new set of rows makes the old pressed row and scroll position meaningless, so the press is
// dropped and the grid returns to the top before the range is computed again.
void TileGridView::reset()
{
    QAbstractItemView::reset();
    cancelPress();
    verticalScrollBar()->setValue(0);
    updateGeometries();
    viewport()->update();
    AccessibleItems::notifyItemsChanged(this);
}

// Runs for arrow keys, clicks and code alike. Selection is switched off, so the current tile
// stands in for the selected one and is announced as both selected and focused.
void TileGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    if (current.isValid()) {
        AccessibleItems::notifySelection(this, current.row());
        AccessibleItems::notifyFocus(this, current.row());
    }
}

int TileGridView::framedRow() const
{
    return hasFocus() && m_keyboardFocus && currentIndex().isValid() ? currentIndex().row() : -1;
}

// Records how the focus came before anything is painted, since framedRow depends on it.
void TileGridView::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_keyboardFocus = true;
        break;
    case Qt::MouseFocusReason:
        m_keyboardFocus = false;
        break;
    default: // given back as it was, say when a screen above goes
        break;
    }
    QAbstractItemView::focusInEvent(event);
    // The keyboard starts on the first tile in view (a new list has none).
    if (!currentIndex().isValid() && model() && model()->rowCount(rootIndex()) > 0) {
        // The point just inside the inset finds the leftmost tile of the line at the top of the
        // view, so a scrolled grid doesn't start from tile 0.
        const QModelIndex first = indexAt(QPoint(m_inset, m_inset));
        const bool scrolls = hasAutoScroll();
        // With auto scroll on, the base class scrolls to a new current index; it is off for this
        // step so that gaining focus doesn't move the grid.
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(first.isValid() ? first : model()->index(0, 0, rootIndex()),
                                          QItemSelectionModel::NoUpdate);
        setAutoScroll(scrolls);
    }
    if (currentIndex().isValid()) {
        viewport()->update(tileRect(currentIndex().row()));
        AccessibleItems::notifyFocus(this, currentIndex().row());
    }
}

void TileGridView::focusOutEvent(QFocusEvent *event)
{
    QAbstractItemView::focusOutEvent(event);
    if (currentIndex().isValid())
        viewport()->update(tileRect(currentIndex().row()));
}

void TileGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    relayout();
}

// Turns the exposed area into a range of grid lines and paints just those tiles. The order
// matters: the delegate paints first, then the draft mark and the focus frame go on top, and the
// footer comes last.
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
        // The last line is taken whole and then cut to the model's count, because it may hold
        // fewer tiles than columns.
        for (int r = firstRow * columns; r < qMin(count, (lastRow + 1) * columns); ++r) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            option.rect = tileRect(r);
            if (!option.rect.intersects(area))
                continue;
            option.state |= QStyle::State_Enabled;
            if (r == m_pressedRow)
                option.state |= QStyle::State_Sunken;
            const bool focused = r == framedRow();
            if (focused)
                option.state |= QStyle::State_HasFocus;
            itemDelegate()->paint(&painter, option, model()->index(r, 0, rootIndex()));
            if (hasDraftMark(r))
                paintDraftMark(painter, option.rect);
            if (focused)
                paintFocusFrame(painter, option.rect);
        }
    }
    paintFooter(painter);
}

void TileGridView::paintDraftMark(QPainter &painter, const QRect &tile) const
{
    // On the card's corner (its margin and inner spacing are 4 and 8 in
    // every grid), over the picture.
    const QRect mark(tile.right() - 12 - draftMarkSize, tile.top() + 12, draftMarkSize, draftMarkSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(UiKit::colours().darkFill);
    // The rectangle is drawn in by 1 because a pen 2 wide lies half outside its path; the white
    // ring thus stays within the mark's size.
    painter.drawEllipse(QRectF(mark).adjusted(1, 1, -1, -1));
    // In proportion to the disc: 28 * 9 / 14 = 18 pixels.
    const int icon = draftMarkSize * 9 / 14;
    Icons::brush(Qt::white).paint(
        &painter, QRect(QPoint(), QSize(icon, icon)).translated(mark.center() - QPoint(icon / 2, icon / 2)));
    painter.restore();
}

void TileGridView::paintFocusFrame(QPainter &painter, const QRect &tile) const
{
    // In the tile's margin, around its card; a white edge inside keeps it
    // apart from a card of the highlight's colour.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so drawing it in by half its width, 1.5 of 3, keeps the
    // whole frame inside the tile and within the area repainted for it.
    const qreal half = focusFrameWidth / 2.0;
    const QRectF outer = QRectF(tile).adjusted(half, half, -half, -half);
    painter.setPen(QPen(palette().color(QPalette::Highlight), focusFrameWidth));
    painter.drawRoundedRect(outer, 26, 26);
    painter.setPen(QPen(Qt::white, 1));
    // Another 2 pixels in, which puts the centre of the white line at 3.5 from the tile's edge,
    // right against the inner side of the 3 pixel frame.
    painter.drawRoundedRect(outer.adjusted(half + 0.5, half + 0.5, -half - 0.5, -half - 0.5), 24, 24);
    painter.restore();
}

// Repaints the tile that loses the pressed look and the one that gains it. Either can be absent,
// as -1 means no tile.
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

// Clearing m_tracking is what makes later moves and the release return early. m_moved and the pull
// flag keep their values until the next press sets them.
void TileGridView::cancelPress()
{
    m_tracking = false;
    m_longPress->stop();
    setPressedRow(-1);
}

void TileGridView::mousePressEvent(QMouseEvent *event)
{
    // The framed tile is scheduled for repainting here, as the next line removes its frame.
    if (m_keyboardFocus && currentIndex().isValid())
        viewport()->update(tileRect(currentIndex().row()));
    m_keyboardFocus = false;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A right click asks for the menu at the press, without the timer, and starts no tracked
    // gesture.
    if (event->button() == Qt::RightButton) {
        if (index.isValid() && (m_gestures & LongPress)) {
            m_menuAnchor = event->globalPosition().toPoint();
            m_menuRow = index.row();
            emit tileLongPressed(index.row());
        }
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
        // NoUpdate moves the current index without touching the selection.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(scrolls);
    }
    m_tracking = true;
    m_moved = false;
    m_pressPos = m_lastPos = pos;
    // A pull can only begin with the grid already at its top; dragging up to the top within a
    // longer gesture doesn't turn into one.
    m_pullFromTop =
        (m_gestures & PullToRefresh) && verticalScrollBar()->value() == verticalScrollBar()->minimum();
    // A press beside the tiles is still tracked with row -1, so it can scroll or pull but taps
    // nothing and starts no long press.
    setPressedRow(index.isValid() ? index.row() : -1);
    if (m_pressedRow >= 0 && (m_gestures & LongPress))
        m_longPress->start();
    event->accept();
}

// Nothing happens until the pointer has left the drag tolerance. From then on m_moved stays set
// for the whole press, even if the pointer comes back to where it began.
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
        // The content follows the pointer: 10 pixels up adds 10 to the bar. On the first step
        // m_lastPos is normally still the press position, so the grid also makes up the distance
        // spent inside the tolerance.
        bar->setValue(bar->value() - (pos.y() - m_lastPos.y()));
    }
    m_lastPos = pos;
}

void TileGridView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_tracking)
        return;
    // Copied before cancelPress, which resets the pressed row.
    const int row = m_pressedRow;
    const bool moved = m_moved;
    const bool pull = m_pullFromTop;
    cancelPress();
    const QPoint pos = event->position().toPoint();
    // The distance runs from the press to the release: 80 pixels or more down reloads, while a
    // shorter pull goes on to the tap test below.
    if (moved && pull && pos.y() - m_pressPos.y() >= pullDistance) {
        emit refreshRequested();
        return;
    }
    const QModelIndex index = indexAt(pos);
    // A tap needs the release on the tile that was pressed. With DragScroll a drag has already
    // cleared row; without it, a small drag that stays on the tile still counts as a tap.
    if (row >= 0 && index.isValid() && index.row() == row)
        emit tileActivated(row);
}

void TileGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click is no second tap.
    event->accept();
}

// At the top, further upward wheel steps are added up instead of scrolled. An ordinary wheel notch
// reports 120, so two of them reach wheelPullDistance.
void TileGridView::wheelEvent(QWheelEvent *event)
{
    if (m_gestures & PullToRefresh) {
        QScrollBar *bar = verticalScrollBar();
        // Pixel deltas come from devices that report fine scrolling, such as touchpads; angle
        // deltas serve for the rest.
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
        // Scrolling the other way, or anywhere below the top, drops a pull that was not completed.
        // m_wheelUsed stays until the pause, so one long spin reloads once.
        m_wheelPull = 0;
    }
    QAbstractItemView::wheelEvent(event);
}

// Any key brings back the frame a click had removed, and the key still does its work. Keys not
// handled here go to the base class, which calls moveCursor for navigation.
void TileGridView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (!m_keyboardFocus) {
        m_keyboardFocus = true;
        if (currentIndex().isValid())
            viewport()->update(tileRect(currentIndex().row()));
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        emit tileActivated(currentIndex().row());
        return;
    }
    const bool menuKey = (key == Qt::Key_Menu && event->modifiers() == Qt::NoModifier) ||
                         (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && currentIndex().isValid()) {
        requestMenuAt(currentIndex().row());
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void TileGridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The pointer's menu comes with the press; this is the keyboard's.
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid()) {
        requestMenuAt(currentIndex().row());
        event->accept();
        return;
    }
    event->ignore();
}

// Scrolls first and reads the rectangle after it, since tileRect depends on the offset. The anchor
// is centred and a third of the way down: a tile at 220 of height 300 gives 320.
void TileGridView::requestMenuAt(int row)
{
    if (!(m_gestures & LongPress))
        return;
    scrollTo(model()->index(row, 0, rootIndex()));
    const QRect tile = tileRect(row);
    m_menuAnchor = viewport()->mapToGlobal(QPoint(tile.center().x(), tile.top() + tile.height() / 3));
    m_menuRow = row;
    emit tileLongPressed(row);
}

int TileGridView::accessibleItemCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// The name falls back from the accessible text to the display text and then to the position
// counted from 1. The description joins the draft note and the model's own text, leaving out
// whichever is absent.
QString TileGridView::accessibleItemText(int item, QAccessible::Text text) const
{
    const QModelIndex index = model()->index(item, 0, rootIndex());
    switch (text) {
    case QAccessible::Name: {
        QString name = index.data(Qt::AccessibleTextRole).toString();
        if (name.isEmpty())
            name = index.data(Qt::DisplayRole).toString();
        return name.isEmpty() ? tr_("pageNumber").arg(item + 1) : name;
    }
    case QAccessible::Description: {
        QStringList parts;
        if (hasDraftMark(item))
            parts << tr_("hasDraft");
        if (const QString own = index.data(Qt::AccessibleDescriptionRole).toString(); !own.isEmpty())
            parts << own;
        return parts.join(QStringLiteral(". "));
    }
    default:
        return {};
    }
}

// Item rectangles are given in the grid's coordinates, so the viewport's position is added here
// and taken off again in accessibleItemAt.
QRect TileGridView::accessibleItemRect(int item) const
{
    return tileRect(item).translated(viewport()->geometry().topLeft());
}

QAccessible::State TileGridView::accessibleItemState(int item) const
{
    QAccessible::State s;
    s.selectable = true;
    // Without a current tile row() is -1, which matches no item, so nothing is reported as
    // selected or focused.
    s.selected = currentIndex().row() == item;
    if (focusPolicy() != Qt::NoFocus) {
        s.focusable = true;
        s.focused = hasFocus() && currentIndex().row() == item;
    }
    if (m_gestures & LongPress)
        s.hasPopup = true;
    return s;
}

int TileGridView::accessibleItemAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point - viewport()->geometry().topLeft());
    return index.isValid() ? index.row() : -1;
}

int TileGridView::accessibleFocusItem() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

QStringList TileGridView::accessibleItemActions(int) const
{
    QStringList actions{QAccessibleActionInterface::pressAction()};
    if (m_gestures & LongPress)
        actions << QAccessibleActionInterface::showMenuAction();
    if (focusPolicy() != Qt::NoFocus)
        actions << QAccessibleActionInterface::setFocusAction();
    return actions;
}

// Returns a menu only when the active popup is a tile menu by object name and this item's menu was
// the last one asked for; other popups belong to no tile.
QObject *TileGridView::accessibleItemPopup(int item) const
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return item == m_menuRow && menu && menu->objectName() == TileMenu::objectName ? menu : nullptr;
}

void TileGridView::doAccessibleItemAction(int item, const QString &action)
{
    const QModelIndex index = model()->index(item, 0, rootIndex());
    if (action == QAccessibleActionInterface::setFocusAction()) {
        // The focus comes first: focusInEvent may choose a starting tile when there is none, and
        // the next line then replaces it with the one asked for. This focus reason leaves the
        // frame setting as it was.
        setFocus(Qt::OtherFocusReason);
        setCurrentIndex(index);
    } else if (action == QAccessibleActionInterface::pressAction()) {
        emit tileActivated(item);
    } else if (action == QAccessibleActionInterface::showMenuAction()) {
        requestMenuAt(item);
    }
}
