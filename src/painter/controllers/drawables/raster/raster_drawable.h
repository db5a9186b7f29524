#pragma once
#include "painter/controllers/drawables/drawable.h"
#include <QImage>
#include <QPointF>
#include <QRectF>

// A picture laid into the drawing, one painter unit per pixel, its top-left
// corner at `topLeft`. Like a stroke it lies in the drawing layer: a later
// erase stroke clears it. A fill comes back from a recovery journal as one.
class RasterDrawable : public Drawable {
public:
    // `image` is kept premultiplied (what painting wants).
    RasterDrawable(const QImage &image, QPointF topLeft, bool hidden = false);

    const QImage &image() const { return m_image; }
    QPointF topLeft() const { return m_topLeft; }
    QRectF boundingRect() const { return QRectF(m_topLeft, QSizeF(m_image.size())); }

    void draw(QPainter &canvas, const QSizeF &size) const override;

private:
    const QImage m_image;
    const QPointF m_topLeft;
};
