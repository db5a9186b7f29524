#include "painter/controllers/drawables/path/free_style_drawable.h"

FreeStyleDrawable::FreeStyleDrawable(const QList<QPointF> &points, double strokeWidth, QColor color,
                                     bool hidden, const QList<qreal> &pressures)
    : PathDrawable(points, strokeWidth, hidden, pressures), m_color(color)
{
}

FreeStyleDrawable::FreeStyleDrawable(const FreeStyleDrawable &base, QPointF point, float pressure)
    : PathDrawable(base, point, pressure), m_color(base.m_color)
{
}

std::shared_ptr<const PathDrawable> FreeStyleDrawable::extendedWith(QPointF point, float pressure) const
{
    return std::make_shared<const FreeStyleDrawable>(*this, point, pressure);
}

QPen FreeStyleDrawable::paint() const
{
    return QPen(m_color, strokeWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
