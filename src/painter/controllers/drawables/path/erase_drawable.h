#pragma once
#include "painter/controllers/drawables/path/path_drawable.h"

// An erasing stroke: every pixel under it becomes fully transparent in the
// layer it is drawn into.
class EraseDrawable : public PathDrawable {
public:
    EraseDrawable(const QList<QPointF> &points, double strokeWidth, bool hidden = false,
                  const QList<qreal> &pressures = {});
    // `base` followed by `point`.
    EraseDrawable(const EraseDrawable &base, QPointF point, float pressure);

protected:
    std::shared_ptr<const PathDrawable> extendedWith(QPointF point, float pressure) const override;
    QPen paint() const override;
    bool clears() const override { return true; }
};
