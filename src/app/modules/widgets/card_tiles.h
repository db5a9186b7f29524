#pragma once
// The white rounded cards of the grids of one's own things (drafts, My
// pages): where a card and its picture lie in a tile, and the grid set up
// for them (long press for the tile's menu, drag scrolling, pull to refresh,
// the keyboard's focus).
#include <QPainterPath>
#include <QRect>

class QPainter;
class QString;
class TileGridView;

namespace CardTiles {
constexpr int margin = 4;
constexpr int padding = 8;
constexpr qreal radius = 24;

// The card inside a tile's cell.
QPainterPath card(const QRect &cell);
// Where the card's content goes.
QRect inner(const QRect &cell);
// The card filled white, as a tile starts.
void paintCard(QPainter *p, const QRect &cell);
// The pressed look over a card.
void paintPressed(QPainter *p, const QRect &cell);
// `grid` set up as a grid of cards named `name`.
void setUpGrid(TileGridView *grid, const QString &name);
} // namespace CardTiles
