#include "painter/controllers/drawables/path/free_style_drawable.h"

FreeStyleDrawable::FreeStyleDrawable(const QList<QPointF> &points, double strokeWidth, QColor color,
                                     bool hidden)
    : PathDrawable(points, strokeWidth, hidden), m_color(color)
{
}

FreeStyleDrawable::FreeStyleDrawable(const FreeStyleDrawable &base, QPointF point)
    : PathDrawable(base, point), m_color(base.m_color)
{
}

std::shared_ptr<const PathDrawable> FreeStyleDrawable::extended(QPointF point) const
{
    return std::make_shared<const FreeStyleDrawable>(*this, point);
}

QPen FreeStyleDrawable::paint() const
{
    return QPen(m_color, strokeWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
