/*
 * Draws a stored picture, smoothly scaled, into its fixed target rectangle, whatever size is
 * passed to draw.
 */
#include "painter/controllers/drawables/image/image_drawable.h"
#include <QPainter>

// The conversion to premultiplied alpha is done once here, not at each draw.
ImageDrawable::ImageDrawable(const QImage &image, const QRectF &target, bool hidden)
    : Drawable(hidden), m_image(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)), m_target(target)
{
}

void ImageDrawable::draw(QPainter &canvas, const QSizeF &) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    canvas.drawImage(m_target, m_image);
    canvas.restore();
}
