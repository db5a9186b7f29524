/*
 * Draws the application's icons as vector shapes, so they stay sharp at any size and take the
 * colour the caller asks for. Each function in Icons hands a drawing routine to make(), which
 * wraps it in a PathIconEngine inside a QIcon. When Qt paints the icon, the engine maps the 24 x
 * 24 grid onto the target rectangle, adjusts the colour for the disabled mode and calls the
 * routine. Routines therefore work in grid units and set their own pen and brush.
 */
#include "app/common/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
// Draws on a 24 x 24 grid, scaled to whatever size is asked for.
using Drawer = std::function<void(QPainter &, const QColor &)>;

// Holds the routine and the colour and renders on demand, with no pixmap cached here. The on/off
// state is ignored; of the modes, only Disabled changes the result.
class PathIconEngine : public QIconEngine {
public:
    PathIconEngine(Drawer draw, QColor color) : m_draw(std::move(draw)), m_color(color) {}
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Moving before scaling keeps the offset in target units. For a 48 x 48 rectangle at (10,
        // 20) the scale is 2, so grid point (12, 12) lands on (34, 44). A rectangle that is not
        // square stretches the drawing.
        p->translate(rect.topLeft());
        p->scale(rect.width() / 24.0, rect.height() / 24.0);
        QColor c = m_color;
        // Multiplies the alpha the colour already has, so a half-transparent icon goes from 0.5 to
        // 0.19 instead of jumping to 0.38.
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.38);
        m_draw(*p, c);
        // Also undoes whatever pen, brush or transform the routine left behind, which lets
        // routines change the painter freely.
        p->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new pixmap has undefined content, so without this the background would show garbage
        // around the strokes.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    // Qt needs an independent engine when a shared icon is detached; the routine and the colour
    // are copied into it.
    QIconEngine *clone() const override { return new PathIconEngine(m_draw, m_color); }

private:
    Drawer m_draw;
    QColor m_color;
};

QIcon make(const QColor &color, Drawer draw)
{
    // The QIcon takes ownership of the engine, so nothing deletes it here.
    return QIcon(new PathIconEngine(std::move(draw), color));
}

// The width is in grid units and grows with the icon: 2 gives 2 pixels at size 24 and 4 at size
// 48. Round caps reach half the width beyond a line's ends, so shapes need that margin to the
// grid's edge.
QPen pen(const QColor &c, qreal w = 2.0)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawUndoArrow(QPainter &p, const QColor &c)
{
    p.setPen(pen(c));
    QPainterPath arc;
    arc.moveTo(5, 10);
    arc.lineTo(14, 10);
    // The control points at x = 22 only pull the curve; it gets no further right than x = 20,
    // halfway down.
    arc.cubicTo(22, 10, 22, 19, 14, 19);
    arc.lineTo(9, 19);
    p.drawPath(arc);
    p.drawPolyline(QPolygonF({{9, 6}, {5, 10}, {9, 14}}));
}
} // namespace

namespace Icons {
QIcon arrowBack(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
        p.drawPolyline(QPolygonF({{11, 5}, {4, 12}, {11, 19}}));
    });
}
QIcon search(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts about 6.4 units from the lens centre, just beyond the radius of 6, so
        // it joins the ring's stroke without entering the lens.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    });
}
QIcon moreVert(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        // Without a pen the dots keep their radius of 2, which leaves gaps of 2 between centres 6
        // apart.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        for (int y : {6, 12, 18})
            p.drawEllipse(QPointF(12, y), 2, 2);
    });
}
QIcon info(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.setPen(Qt::NoPen);
        // The brush is set only after the ring is drawn; set earlier, it would fill the ring and
        // hide the letter.
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
    });
}
QIcon privacyTip(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        QPainterPath shield;
        shield.moveTo(12, 2);
        shield.lineTo(20, 5);
        shield.cubicTo(20, 13, 17, 19, 12, 22);
        // Mirrors the right side about x = 12: 20 becomes 4 and 17 becomes 7. Change both curves
        // together.
        shield.cubicTo(7, 19, 4, 13, 4, 5);
        shield.closeSubpath();
        p.setPen(pen(c));
        p.drawPath(shield);
        p.drawLine(QPointF(12, 11), QPointF(12, 16));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 8), 1.2, 1.2);
    });
}
QIcon language(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.6));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        // Spans the same height as the circle, y from 3 to 21, so the two touch at top and bottom
        // like a globe's meridian.
        p.drawEllipse(QRectF(8, 3, 8, 18));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
    });
}
QIcon check(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2.4));
        p.drawPolyline(QPolygonF({{5, 12.5}, {10, 17.5}, {19.5, 7}}));
    });
}
QIcon checkCircle(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF({{8, 12.5}, {11, 15.5}, {16.5, 9.5}}));
    });
}
QIcon error(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 16.5), 1.3, 1.3);
    });
}
QIcon close(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}
QIcon download(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawPolyline(QPolygonF({{7, 10}, {12, 15}, {17, 10}}));
        p.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
    });
}
QIcon image(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 2, 2);
        p.drawPolyline(QPolygonF({{6, 17}, {10, 12}, {13, 15}, {15, 13}, {18.5, 17}}));
        p.drawEllipse(QPointF(15.5, 8.5), 1.3, 1.3);
    });
}
QIcon saveAs(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawPolygon(QPolygonF({{4, 4}, {16, 4}, {20, 8}, {20, 13}, {13, 20}, {4, 20}}));
        p.drawRect(QRectF(8, 4, 6, 4));
        // Runs parallel to the cut corner of the outline, about 1 unit outside it, so the two
        // strokes merge into one thick edge.
        p.drawLine(QPointF(14.5, 20), QPointF(21, 13.5));
    });
}
QIcon print(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawPolyline(QPolygonF({{7, 9}, {7, 3}, {17, 3}, {17, 9}}));
        // Left open between x = 7 and x = 17 at the bottom, where the sheet drawn next comes out;
        // a closed polygon would put a line across it.
        p.drawPolyline(QPolygonF({{7, 17}, {4, 17}, {4, 9}, {20, 9}, {20, 17}, {17, 17}}));
        p.drawRect(QRectF(7, 14, 10, 7));
    });
}
QIcon undo(const QColor &color)
{
    // The function already has the routine's signature, so it is passed without a lambda.
    return make(color, drawUndoArrow);
}
QIcon redo(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        // Maps x to 24 - x, so the arrow's tip moves from x = 5 to x = 19. The order matters:
        // scaling first would mirror the shift as well and push the drawing off the grid.
        p.translate(24, 0);
        p.scale(-1, 1); // the undo arrow, mirrored
        drawUndoArrow(p, c);
    });
}
QIcon brush(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawLine(QPointF(20, 4), QPointF(11, 13));
        QPainterPath tip;
        tip.moveTo(10, 13);
        tip.cubicTo(6, 13, 6, 17, 4, 20);
        tip.cubicTo(8, 20, 12, 19, 12, 15);
        tip.closeSubpath();
        p.setBrush(c);
        p.drawPath(tip);
    });
}
QIcon bucket(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        // A tipped paint bucket, its paint at the rim, and a drop beside it.
        p.setPen(pen(c));
        p.drawPolygon(QPolygonF({{9, 4}, {17, 12}, {11, 18}, {3, 12}}));
        p.drawLine(QPointF(9, 4), QPointF(6.5, 1.5));
        // Set after the outline, so only the lower half of the bucket and the drop are filled.
        p.setBrush(c);
        p.drawPolygon(QPolygonF({{3, 12}, {17, 12}, {11, 18}}));
        QPainterPath drop;
        drop.moveTo(20, 13);
        drop.cubicTo(22.5, 16, 22.5, 19.5, 20, 19.5);
        drop.cubicTo(17.5, 19.5, 17.5, 16, 20, 13);
        p.setPen(Qt::NoPen);
        p.drawPath(drop);
    });
}
QIcon eraser(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawPolygon(QPolygonF({{14, 4}, {21, 11}, {12, 20}, {8, 20}, {3, 15}}));
        // Both ends lie on the long edges of the outline, so the line divides the eraser cleanly;
        // move it along with those corners.
        p.drawLine(QPointF(8.5, 9.5), QPointF(15.5, 16.5));
        p.drawLine(QPointF(12, 20), QPointF(21, 20));
    });
}
QIcon brokenImage(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawPolyline(QPolygonF({{4, 12}, {4, 4}, {20, 4}, {20, 11}}));
        // Starts 3 units below the ends of the upper part on both sides, which leaves the gap that
        // makes the picture look torn.
        p.drawPolyline(QPolygonF({{4, 15}, {4, 20}, {20, 20}, {20, 14}}));
        p.drawPolyline(QPolygonF({{4, 12}, {8, 15}, {12, 11}, {16, 14}, {20, 11}}));
    });
}
QIcon refresh(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // arc runs from 30 to 320 degrees and leaves a gap of 70 on the right, with the arrow head
        // near its start.
        p.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 290 * 16);
        p.drawPolyline(QPolygonF({{19, 4}, {19, 9}, {14, 9}}));
    });
}
QIcon hand(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        // Four arrows out of the middle: the page moves under the pointer.
        p.setPen(pen(c));
        p.drawLine(QPointF(12, 3), QPointF(12, 21));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({{9, 6}, {12, 3}, {15, 6}}));
        p.drawPolyline(QPolygonF({{9, 18}, {12, 21}, {15, 18}}));
        p.drawPolyline(QPolygonF({{6, 9}, {3, 12}, {6, 15}}));
        p.drawPolyline(QPolygonF({{18, 9}, {21, 12}, {18, 15}}));
    });
}
namespace {
// The lens with a minus sign, which is the whole of zoomOut. It leaves its pen set, and zoomIn
// relies on that for the upright stroke that turns the minus into a plus.
void drawLens(QPainter &p, const QColor &c)
{
    p.setPen(pen(c));
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
    p.drawLine(QPointF(7, 10), QPointF(13, 10));
}
} // namespace
QIcon zoomIn(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        drawLens(p, c);
        p.drawLine(QPointF(10, 7), QPointF(10, 13));
    });
}
QIcon zoomOut(const QColor &color)
{
    return make(color, drawLens);
}
QIcon fitPage(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c));
        p.drawPolyline(QPolygonF({{4, 9}, {4, 4}, {9, 4}}));
        p.drawPolyline(QPolygonF({{15, 4}, {20, 4}, {20, 9}}));
        p.drawPolyline(QPolygonF({{20, 15}, {20, 20}, {15, 20}}));
        p.drawPolyline(QPolygonF({{9, 20}, {4, 20}, {4, 15}}));
        p.drawRect(QRectF(8.5, 8.5, 7, 7));
    });
}
QIcon actualSize(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.6));
        p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
        p.drawPolyline(QPolygonF({{6, 10}, {7.5, 8.5}, {7.5, 16}}));
        // The same figure 1 shifted right by 8.5. The two dots sit midway between the stems, at x
        // = 11.75, so the whole reads "1:1".
        p.drawPolyline(QPolygonF({{14.5, 10}, {16, 8.5}, {16, 16}}));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(11.75, 10.5), 1, 1);
        p.drawEllipse(QPointF(11.75, 14.5), 1, 1);
    });
}
QIcon keyboard(const QColor &color)
{
    return make(color, [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.6));
        p.drawRoundedRect(QRectF(2, 6, 20, 13), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Keys are 1.8 wide at a pitch of 3.2, so the columns start at 4.5, 7.7, 10.9, 14.1 and
        // 17.3, and the last ends at 19.1, inside the frame's right edge at 22.
        for (int row = 0; row < 2; ++row)
            for (int key = 0; key < 5; ++key)
                p.drawRect(QRectF(4.5 + key * 3.2, 8.5 + row * 3, 1.8, 1.8));
        p.drawRect(QRectF(7.5, 15, 9, 1.8));
    });
}
} // namespace Icons
