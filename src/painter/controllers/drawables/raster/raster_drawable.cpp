/*
 * Keeps a picture in premultiplied form, converting it once on construction if needed, and paints
 * it unsmoothed at its place; a null image draws nothing.
 */
#include "painter/controllers/drawables/raster/raster_drawable.h"
#include <QPainter>

RasterDrawable::RasterDrawable(const QImage &image, QPointF topLeft, bool hidden)
    : Drawable(hidden), m_image(image.format() == QImage::Format_ARGB32_Premultiplied
                                    ? image
                                    : image.convertToFormat(QImage::Format_ARGB32_Premultiplied)),
      m_topLeft(topLeft)
{
}

void RasterDrawable::draw(QPainter &canvas, const QSizeF &) const
{
    if (m_image.isNull())
        return;
    canvas.save();
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Whole pixels, as a fill paints them: no blur at the edges when zoomed.
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The target rectangle has the image's own size, so only the canvas transform scales it.
    canvas.drawImage(boundingRect(), m_image);
    canvas.restore();
}
