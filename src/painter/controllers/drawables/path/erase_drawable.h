#pragma once
#include "painter/controllers/drawables/path/path_drawable.h"

// An erasing stroke: every pixel under it becomes fully transparent in the
// layer it is drawn into.
class EraseDrawable : public PathDrawable {
public:
    EraseDrawable(QList<QPointF> points, double strokeWidth, bool hidden = false);

protected:
    QPen paint() const override;
    bool clears() const override { return true; }
};
