#include "app/modules/widgets/paint/paint_document.h"

#include "painter/views/painters/painter.h"

#include <QPainter>

QSize PaintDocument::workingSize(const QSize &area)
{
    if (area.isEmpty())
        return {};
    return area.scaled(workingLongSide, workingLongSide, Qt::KeepAspectRatio);
}

QRectF PaintDocument::pageRect() const
{
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    if (pagePicture.isNull() || pageStretched)
        return whole;
    // Fitted and centred, as the page views show it.
    const QSizeF fitted = QSizeF(pagePicture.size()).scaled(whole.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitted);
    target.moveCenter(whole.center());
    return target;
}

QImage PaintDocument::overPage(const QImage &colourLayer, bool white) const
{
    if (isNull())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(white ? Qt::white : Qt::transparent);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.drawImage(QPointF(0, 0), colourLayer);
    if (!pagePicture.isNull()) {
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        // As the screen shows it: the lines multiply the colour beneath, so
        // a page on opaque white does not cover the drawing.
        canvas.setCompositionMode(QPainter::CompositionMode_Multiply);
        canvas.drawImage(pageRect(), pagePicture);
    }
    return image;
}

QImage PaintDocument::renderDraft() const
{
    return overPage(renderColourLayer(), false);
}

QImage PaintDocument::renderPicture() const
{
    return overPage(renderColourLayer(), true);
}

QImage PaintDocument::renderColourLayer() const
{
    if (isNull())
        return {};
    // The strokes in a layer of their own, so erase strokes clear strokes only.
    QImage strokes = Painter::createLayer(size, 1.0);
    QPainter p(&strokes);
    p.setRenderHint(QPainter::Antialiasing);
    Painter::paintDrawables(p, drawables, QSizeF(size));
    return strokes;
}
