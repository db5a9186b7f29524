/*
 * Draws a drawing in two stages, background first and then a separate transparent layer holding
 * the drawables, and compares two drawings to tell what changed. The drawables are kept as a
 * settled run plus one last item; both constructors bring their input to that split, and painting,
 * counting and comparing rely on it. Painting takes the layer's size, transform and pixel ratio
 * from the canvas, so the finished layer can be laid over it pixel for pixel.
 */
#include "painter/views/painters/painter.h"
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

Painter::Painter(DrawableList drawables, BackgroundDrawablePtr background)
    : m_background(std::move(background))
{
    if (!drawables.isEmpty()) {
        m_last = drawables.takeLast();
        m_settled = DrawableSequence(drawables);
    }
}

Painter::Painter(DrawableSequence settled, DrawablePtr last, BackgroundDrawablePtr background)
    : m_settled(std::move(settled)), m_last(std::move(last)), m_background(std::move(background))
{
    // Without a separate last item, the settled run gives up its own, so that a missing last means
    // an empty drawing and the same drawables are split alike whichever constructor was used.
    if (!m_last && !m_settled.isEmpty()) {
        m_last = m_settled.last();
        m_settled = m_settled.first(m_settled.size() - 1);
    }
}

DrawableList Painter::drawables() const
{
    return joinedDrawables(m_settled.toList(), m_last);
}

qsizetype Painter::commonPrefix(const Painter &other) const
{
    const qsizetype limit = qMin(drawableCount(), other.drawableCount());
    // At once for the parts that share a store.
    qsizetype common = qMin(m_settled.commonPrefix(other.m_settled), limit);
    // Goes on only if the shorter settled run matched in full. One painter's last may sit in the
    // other's settled run: with 3 settled plus a last against 4 settled plus a last, index 3
    // compares exactly those two.
    if (common == qMin(m_settled.size(), other.m_settled.size()))
        while (common < limit && drawableAt(common) == other.drawableAt(common))
            ++common;
    return common;
}

QSize Painter::layerPixelSize(const QPaintDevice &device)
{
    // Images and pixmaps report their size in device pixels, everything else
    // (widgets) in logical pixels.
    const int type = device.devType();
    if (type == QInternal::Image || type == QInternal::Pixmap)
        return QSize(device.width(), device.height());
    const qreal dpr = device.devicePixelRatioF();
    // Rounded up so that a partly covered device pixel still has room: 101 logical pixels at 1.25
    // are 126.25, hence 127.
    return QSize(qCeil(device.width() * dpr), qCeil(device.height() * dpr));
}

QImage Painter::createLayer(const QSize &pixelSize, qreal devicePixelRatio)
{
    QImage layer(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // Lets a painter on the layer work in the canvas's logical units, and makes drawImage() place
    // it back at its logical size.
    layer.setDevicePixelRatio(devicePixelRatio);
    layer.fill(Qt::transparent);
    return layer;
}

void Painter::paintDrawables(QPainter &layer, std::span<const DrawablePtr> drawables, const QSizeF &size)
{
    for (const DrawablePtr &drawable : drawables) {
        if (!drawable->hidden())
            drawable->draw(layer, size);
    }
}

void Painter::compositeLayer(QPainter &canvas, const QImage &layer)
{
    canvas.save();
    // The canvas's transform went into the layer while its drawables were painted; left on here,
    // it would apply twice.
    canvas.resetTransform();
    canvas.setOpacity(1.0);
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.drawImage(QPointF(0, 0), layer);
    canvas.restore();
}

void Painter::paint(QPainter &canvas, const QSizeF &size) const
{
    if (m_background)
        m_background->draw(canvas, size);

    // The layer covers the canvas's whole device, whatever `size` is: strokes
    // are not clipped to the painted area.
    const QPaintDevice *device = canvas.device();
    QImage layer = createLayer(layerPixelSize(*device), device->devicePixelRatioF());
    {
        // Scoped so that this painter has ended before the layer's image is read for compositing.
        QPainter layerPainter(&layer);
        layerPainter.setTransform(canvas.worldTransform());
        paintDrawables(layerPainter, m_settled.span(), size);
        if (m_last && !m_last->hidden())
            m_last->draw(layerPainter, size);
    }
    compositeLayer(canvas, layer);
}

bool Painter::shouldRepaint(const Painter *oldPainter) const
{
    if (!oldPainter)
        return true;
    if (oldPainter->m_background != m_background)
        return true;
    // The single last item is compared first; if it differs, the settled runs need no comparison.
    return oldPainter->m_last != m_last || oldPainter->m_settled != m_settled;
}
