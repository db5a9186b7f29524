#include "painter/controllers/drawables/path/erase_drawable.h"

EraseDrawable::EraseDrawable(const QList<QPointF> &points, double strokeWidth, bool hidden)
    : PathDrawable(points, strokeWidth, hidden)
{
}

EraseDrawable::EraseDrawable(const EraseDrawable &base, QPointF point) : PathDrawable(base, point)
{
}

std::shared_ptr<const PathDrawable> EraseDrawable::extended(QPointF point) const
{
    return std::make_shared<const EraseDrawable>(*this, point);
}

QPen EraseDrawable::paint() const
{
    // The colour is ignored by the clear composition mode.
    return QPen(Qt::black, strokeWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
