#pragma once
#include "painter/controllers/drawables/drawable.h"
#include <QImage>
#include <QRectF>

// A picture laid into the drawing over a rectangle of painter coordinates,
// such as the colour of a reopened draft. It lies in the drawing layer like a
// stroke: a later erase stroke clears it, later strokes cover it.
class ImageDrawable : public Drawable {
public:
    ImageDrawable(const QImage &image, const QRectF &target, bool hidden = false);

    const QImage &image() const { return m_image; }
    const QRectF &target() const { return m_target; }

    void draw(QPainter &canvas, const QSizeF &size) const override;
    std::optional<QRectF> paintBounds() const override { return m_target; }

private:
    const QImage m_image;
    const QRectF m_target;
};
