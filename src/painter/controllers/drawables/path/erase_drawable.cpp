#include "painter/controllers/drawables/path/erase_drawable.h"

EraseDrawable::EraseDrawable(QList<QPointF> points, double strokeWidth, bool hidden)
    : PathDrawable(std::move(points), strokeWidth, hidden)
{
}

QPen EraseDrawable::paint() const
{
    // The colour is ignored by the clear composition mode.
    return QPen(Qt::black, strokeWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
