/*
 * Supplies what PathDrawable needs to draw a stroke that clears: an opaque round pen of the
 * stroke's width and a way to build the next version.
 */
#include "painter/controllers/drawables/path/erase_drawable.h"

EraseDrawable::EraseDrawable(const QList<QPointF> &points, double strokeWidth, bool hidden,
                             const QList<qreal> &pressures)
    : PathDrawable(points, strokeWidth, hidden, pressures)
{
}

EraseDrawable::EraseDrawable(const EraseDrawable &base, QPointF point, float pressure)
    : PathDrawable(base, point, pressure)
{
}

std::shared_ptr<const PathDrawable> EraseDrawable::extendedWith(QPointF point, float pressure) const
{
    // Picks the appending constructor, so the new version can share this one's point store.
    return std::make_shared<const EraseDrawable>(*this, point, pressure);
}

QPen EraseDrawable::paint() const
{
    // The colour is ignored by the clear composition mode.
    return QPen(Qt::black, strokeWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}
