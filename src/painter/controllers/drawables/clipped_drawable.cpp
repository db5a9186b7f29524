/*
 * Paints a drawable so that it shows only inside a filled region. ClipMask turns the region's grey
 * mask into an alpha picture once, when built; ClippedDrawable draws its inner drawable into a
 * temporary layer, cuts that with the mask and puts the result on the canvas.
 */
#include "painter/controllers/drawables/clipped_drawable.h"
#include <QPaintDevice>
#include <QPainter>
#include <cstring>

ClipMask::ClipMask(const RegionFill &region) : m_region(region)
{
    const QImage &grey = m_region.mask();
    if (grey.isNull())
        return;
    // The same bytes read as alpha: 255 filled, 0 not.
    m_alpha = QImage(grey.width(), grey.height(), QImage::Format_Alpha8);
    // Copied row by row, since the two images may pad their scan lines differently.
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(m_alpha.scanLine(y), grey.constScanLine(y), std::size_t(grey.width()));
}

void ClipMask::paint(QPainter &canvas) const
{
    if (m_alpha.isNull())
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(QRectF(bounds()), m_alpha);
    canvas.restore();
}

// The base is initialised before the members, so `inner` has not been moved from when its hidden
// flag is read.
ClippedDrawable::ClippedDrawable(DrawablePtr inner, ClipMaskPtr mask)
    : Drawable(inner && inner->hidden()), m_inner(std::move(inner)), m_mask(std::move(mask))
{
}

std::optional<QRectF> ClippedDrawable::paintBounds() const
{
    if (!m_inner || !m_mask)
        return QRectF();
    const QRectF mask(m_mask->bounds());
    const std::optional<QRectF> inner = m_inner->paintBounds();
    return inner ? (*inner & mask) : mask;
}

void ClippedDrawable::draw(QPainter &canvas, const QSizeF &size) const
{
    if (!m_inner || !m_mask || m_mask->alpha().isNull())
        return;
    QPaintDevice *device = canvas.device();
    const qreal dpr = device->devicePixelRatioF();
    const QTransform toDevice = canvas.deviceTransform();
    const QRect area = toDevice.mapRect(QRectF(m_mask->bounds())).toAlignedRect() &
                       QRect(0, 0, qRound(device->width() * dpr), qRound(device->height() * dpr));
    if (area.isEmpty())
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHints(canvas.renderHints());
        // Moves the area's corner to the layer's origin: with the area at (40, 30), device pixel
        // (45, 32) lands on (5, 2).
        p.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
        // Nothing outside the mask's rectangle, where the mask below does not reach.
        p.setClipRect(QRectF(m_mask->bounds()));
        m_inner->draw(p, size);
        // Keeps the layer only where the mask is opaque; done straight on the canvas, this would
        // also erase earlier painting.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        m_mask->paint(p);
    }
    canvas.save();
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.setViewTransformEnabled(false);
    canvas.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    canvas.drawImage(area.topLeft(), layer);
    canvas.restore();
}
