/*
 * Paints a picture stretched from the canvas origin to the given size.
 */
#include "painter/controllers/drawables/background/image_background_drawable.h"
#include <QPainter>

ImageBackgroundDrawable::ImageBackgroundDrawable(QImage image, bool hidden)
    : BackgroundDrawable(hidden), m_image(std::move(image))
{
}

void ImageBackgroundDrawable::draw(QPainter &canvas, const QSizeF &size) const
{
    // The source is the full picture in its own pixels: 100 by 50 drawn at 200 by 200 doubles the
    // width and quadruples the height.
    canvas.drawImage(QRectF(QPointF(0, 0), size), m_image, QRectF(0, 0, m_image.width(), m_image.height()));
}

std::shared_ptr<const ImageBackgroundDrawable> ImageBackgroundDrawableGetter::backgroundDrawable(const QImage &image)
{
    return std::make_shared<const ImageBackgroundDrawable>(image);
}
