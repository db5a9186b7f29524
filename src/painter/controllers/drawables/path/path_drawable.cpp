#include "painter/controllers/drawables/path/path_drawable.h"
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

PathDrawable::PathDrawable(QList<QPointF> points, double strokeWidth, bool hidden)
    : Drawable(hidden), m_points(std::move(points)), m_strokeWidth(strokeWidth)
{
}

void PathDrawable::draw(QPainter &canvas, const QSizeF &) const
{
    if (m_points.isEmpty())
        return;
    // The path starts with a zero-length segment so that a single point still
    // strokes into a round dot.
    QPainterPath path(m_points.first());
    path.lineTo(m_points.first());
    for (qsizetype i = 1; i < m_points.size(); ++i)
        path.lineTo(m_points.at(i));

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.setCompositionMode(clears() ? QPainter::CompositionMode_Clear : QPainter::CompositionMode_SourceOver);
    const QPen pen = paint();
    const QPointF first = m_points.first();
    const bool isDot = std::all_of(m_points.cbegin(), m_points.cend(), [&](QPointF p) { return p == first; });
    if (isDot) {
        // The stroker drops zero-length segments; with round caps such a
        // stroke is a disc of the stroke's width.
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(pen.brush());
        canvas.drawEllipse(first, m_strokeWidth / 2, m_strokeWidth / 2);
        canvas.restore();
        return;
    }
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    // One drawPath call strokes the outline as a single shape: where the
    // stroke crosses itself, a translucent colour is not applied twice.
    canvas.drawPath(path);
    canvas.restore();
}

QRectF PathDrawable::boundingRect() const
{
    if (m_points.isEmpty())
        return {};
    qreal left = m_points.first().x(), right = left, top = m_points.first().y(), bottom = top;
    for (const QPointF &p : m_points) {
        left = qMin(left, p.x());
        right = qMax(right, p.x());
        top = qMin(top, p.y());
        bottom = qMax(bottom, p.y());
    }
    const qreal margin = m_strokeWidth / 2 + 1;
    return QRectF(QPointF(left, top), QPointF(right, bottom)).adjusted(-margin, -margin, margin, margin);
}
