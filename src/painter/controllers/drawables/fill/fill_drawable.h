#pragma once
#include "painter/controllers/drawables/drawable.h"
#include "painter/fill/region_fill.h"
#include <QColor>
#include <QList>
#include <QRect>
#include <QRectF>

// A region filled with one colour (alpha included). It holds the pixels
// worked out at the click and paints them as they are, one painter unit per
// page pixel; like a stroke it lies in the drawing layer, so a later erase
// stroke clears it, and a later fill of the same region covers it.
class FillDrawable : public Drawable {
public:
    FillDrawable(const RegionFill &fill, QColor color, bool hidden = false);

    const RegionFill &fill() const { return m_fill; }
    QColor color() const { return m_color; }
    // Area the fill covers, in painter coordinates.
    QRectF boundingRect() const { return QRectF(m_fill.bounds()); }
    std::optional<QRectF> paintBounds() const override { return boundingRect(); }

    void draw(QPainter &canvas, const QSizeF &size) const override;

private:
    const RegionFill m_fill;
    const QColor m_color;
};
