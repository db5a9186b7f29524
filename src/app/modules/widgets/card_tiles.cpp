/*
 * Works out the shape of a card from its tile's cell and paints its fill and pressed look from
 * that one path, so the two cover exactly the same area.
 */
#include "app/modules/widgets/card_tiles.h"

#include "app/modules/widgets/tile_grid_view.h"

#include <QPainter>

namespace CardTiles {
QPainterPath card(const QRect &cell)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(cell.adjusted(margin, margin, -margin, -margin)), radius, radius);
    return path;
}

QRect inner(const QRect &cell)
{
    // A cell of 200 x 200 gives a card of 192 x 192 and a content area of 176 x 176, as 4 + 8 is
    // taken off each side.
    return cell.adjusted(margin + padding, margin + padding, -margin - padding, -margin - padding);
}

void paintCard(QPainter *p, const QRect &cell)
{
    p->fillPath(card(cell), Qt::white);
}

void paintPressed(QPainter *p, const QRect &cell)
{
    p->fillPath(card(cell), QColor(0, 0, 0, 0x1F)); // touch feedback
}

void setUpGrid(TileGridView *grid, const QString &name)
{
    grid->setObjectName(name);
    grid->setGestures(TileGridView::LongPress | TileGridView::DragScroll | TileGridView::PullToRefresh);
    // Reached by Tab (a click on a tile opens it, and focuses the grid too).
    grid->setFocusPolicy(Qt::StrongFocus);
    // With this policy Qt delivers right clicks to the widget as ordinary mouse events.
    grid->setContextMenuPolicy(Qt::PreventContextMenu);
    grid->viewport()->setBackgroundRole(QPalette::Window);
}
} // namespace CardTiles
