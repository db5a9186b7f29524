#pragma once
#include "painter/controllers/drawables/drawable.h"
#include <QPen>
#include <QPointF>

// A polyline stroke. Concrete kinds supply the pen and the composition mode.
class PathDrawable : public Drawable {
public:
    PathDrawable(QList<QPointF> points, double strokeWidth, bool hidden = false);

    const QList<QPointF> &points() const { return m_points; }
    double strokeWidth() const { return m_strokeWidth; }

    void draw(QPainter &canvas, const QSizeF &size) const override;

    // Area the stroke can touch, in painter coordinates (half the width around
    // every point, plus a pixel for anti-aliasing).
    QRectF boundingRect() const;

protected:
    virtual QPen paint() const = 0;
    virtual bool clears() const { return false; }

private:
    const QList<QPointF> m_points;
    const double m_strokeWidth;
};
