#pragma once
#include "painter/controllers/drawables/path/path_drawable.h"
#include <QColor>

// A painted free-hand stroke.
class FreeStyleDrawable : public PathDrawable {
public:
    FreeStyleDrawable(const QList<QPointF> &points, double strokeWidth, QColor color, bool hidden = false,
                      const QList<qreal> &pressures = {});
    // `base` followed by `point`.
    FreeStyleDrawable(const FreeStyleDrawable &base, QPointF point, float pressure);

    QColor color() const { return m_color; }

protected:
    std::shared_ptr<const PathDrawable> extendedWith(QPointF point, float pressure) const override;
    QPen paint() const override;

private:
    const QColor m_color;
};
