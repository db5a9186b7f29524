// Simple shapes for young children: a few big closed shapes (circle,
// rounded square, triangle, star, heart, diamond, hexagon, flower) in a
// loose grid, thick lines and large regions. Finer levels have more
// shapes, each with smaller copies of itself inside (rings to color).
#include "painter/generator/line_shapes.h"
#include "painter/generator/page_builders.h"
#include "painter/generator/page_generator.h"
#include "painter/generator/turn_math.h"

#include <QList>
#include <cmath>

using TurnMath::polar;

namespace {
enum class Shape { Circle, Square, Triangle, Star, Heart, Diamond, Hexagon, Flower };
constexpr Shape allShapes[] = {Shape::Circle, Shape::Square,  Shape::Triangle, Shape::Star,
                               Shape::Heart,  Shape::Diamond, Shape::Hexagon,  Shape::Flower};

struct ShapesLevel {
    PageLevel level;
    int columns, rows;
    // Copies inside each shape, each this much smaller than the last.
    int copies;
    double copyScale;
    // A shape's half width, in shares of its cell's shorter side.
    double minSize, maxSize;
};

constexpr ShapesLevel levels[] = {
    {PageLevel::Simple, 2, 3, 0, 1, 0.40, 0.44},
    {PageLevel::Medium, 3, 4, 1, 0.55, 0.34, 0.40},
    {PageLevel::Intricate, 4, 5, 2, 0.62, 0.34, 0.40},
};

const ShapesLevel &levelOf(PageLevel level)
{
    for (const ShapesLevel &l : levels)
        if (l.level == level)
            return l;
    return levels[0];
}

// One shape of `size` (half its width) about `c`, scaled by `scale`.
LinePath shapePath(Shape shape, QPointF c, double size, double scale, double turn)
{
    const double s = size * scale;
    switch (shape) {
    case Shape::Circle:
        return LineShapes::circle(c, s);
    case Shape::Square:
        return LineShapes::roundedSquare(c, s * 0.86, s * 0.22);
    case Shape::Triangle:
        // Its centre is the incircle's, so copies stay evenly inside.
        return LineShapes::polygon(
            LineShapes::regularCorners(c + QPointF(0, size * 0.15), s * 1.05, 3, -0.25));
    case Shape::Star:
        return LineShapes::polygon(LineShapes::starCorners(c, s * 1.05, s * 0.5, 5, -0.25 + turn));
    case Shape::Heart:
        return LineShapes::heart(c, s);
    case Shape::Diamond:
        return LineShapes::polygon({c + QPointF(0, -s * 1.05), c + QPointF(s * 0.8, 0),
                                    c + QPointF(0, s * 1.05), c + QPointF(-s * 0.8, 0)});
    case Shape::Hexagon:
        return LineShapes::polygon(LineShapes::regularCorners(c, s, 6, turn));
    case Shape::Flower:
        return LineShapes::flowerOutline(c, s * 0.72, 6, 0.34, turn);
    }
    return {};
}

// A point between the shape's outline and its copy of `inner` scale (0: at
// its centre), on a ray where the outline's distance is known.
QPointF ringPoint(Shape shape, QPointF c, double size, double outer, double inner, double turn)
{
    const double mid = (outer + inner) / 2;
    switch (shape) {
    case Shape::Circle:
        return c + QPointF(0, -size * mid);
    case Shape::Square:
        return c + QPointF(0, -size * 0.86 * mid);
    case Shape::Triangle:
        // Towards the middle of the base: the incircle's radius away.
        return c + QPointF(0, size * 0.15) + QPointF(0, size * 1.05 * 0.5 * mid);
    case Shape::Star:
        return polar(c, size * 1.05 * mid, -0.25 + turn);
    case Shape::Heart:
        return c + QPointF(0, size * 0.95 * mid);
    case Shape::Diamond:
        return c + QPointF(0, -size * 1.05 * mid);
    case Shape::Hexagon:
        // Towards a corner.
        return polar(c, size * mid, turn);
    case Shape::Flower:
        // Towards where two petals meet, on the base circle.
        return polar(c, size * 0.72 * mid, turn);
    }
    return c;
}
} // namespace

namespace PageBuilders {
void shapes(LineDrawing &drawing, PageRandom &random, PageLevel level)
{
    const ShapesLevel &lv = levelOf(level);
    const double lw = PageGenerator::lineWidth(level);
    const double margin = 50;
    const double cellW = (drawing.size().width() - 2 * margin) / lv.columns;
    const double cellH = (drawing.size().height() - 2 * margin) / lv.rows;
    // No shape twice in a row, so a page holds many kinds.
    int last = -1;
    for (int row = 0; row < lv.rows; ++row) {
        for (int col = 0; col < lv.columns; ++col) {
            int pick = random.below(int(std::size(allShapes)));
            if (pick == last)
                pick = (pick + 1) % int(std::size(allShapes));
            last = pick;
            const Shape shape = allShapes[pick];
            const double size = qMin(cellW, cellH) * random.range(lv.minSize, lv.maxSize);
            // A little off the cell's centre, never out of it.
            const double room = qMin(cellW, cellH) / 2 - size * 1.1;
            const QPointF c(margin + (col + 0.5) * cellW + random.range(-room, room) * 0.5,
                            margin + (row + 0.5) * cellH + random.range(-room, room) * 0.5);
            const double turn = random.range(0, 0.05);
            double scale = 1;
            for (int copy = 0; copy <= lv.copies; ++copy) {
                drawing.add(shapePath(shape, c, size, scale, turn), lw);
                const double next = scale * lv.copyScale;
                if (copy < lv.copies)
                    drawing.addRegionPoint(ringPoint(shape, c, size, scale, next, turn));
                scale = next;
            }
            drawing.addRegionPoint(shape == Shape::Triangle ? c + QPointF(0, size * 0.15) : c);
        }
    }
    drawing.setOutsidePoint(QPointF(20, 20));
}
} // namespace PageBuilders
