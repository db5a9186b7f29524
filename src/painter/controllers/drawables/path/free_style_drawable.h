#pragma once
#include "painter/controllers/drawables/path/path_drawable.h"
#include <QColor>

// A painted free-hand stroke.
class FreeStyleDrawable : public PathDrawable {
public:
    FreeStyleDrawable(const QList<QPointF> &points, double strokeWidth, QColor color, bool hidden = false);
    // `base` followed by `point`.
    FreeStyleDrawable(const FreeStyleDrawable &base, QPointF point);

    QColor color() const { return m_color; }
    std::shared_ptr<const PathDrawable> extended(QPointF point) const override;

protected:
    QPen paint() const override;

private:
    const QColor m_color;
};
