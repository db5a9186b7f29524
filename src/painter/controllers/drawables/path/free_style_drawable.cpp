#include "painter/controllers/drawables/path/free_style_drawable.h"

FreeStyleDrawable::FreeStyleDrawable(QList<QPointF> points, double strokeWidth, QColor color, bool hidden)
    : PathDrawable(std::move(points), strokeWidth, hidden), m_color(color)
{
}

QPen FreeStyleDrawable::paint() const
{
    return QPen(m_color, strokeWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
