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

QImage PaintDocument::render(bool white, bool page) const
{
    if (isNull())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(white ? Qt::white : Qt::transparent);
    QPainter canvas(&image);
    canvas.setRenderHint(QPainter::Antialiasing);
    // The strokes in a layer of their own, so erase strokes clear strokes only.
    const QImage layer = [&] {
        QImage strokes = Painter::createLayer(size, 1.0);
        QPainter p(&strokes);
        p.setRenderHint(QPainter::Antialiasing);
        Painter::paintDrawables(p, drawables, QSizeF(size));
        return strokes;
    }();
    canvas.drawImage(QPointF(0, 0), layer);
    if (page && !pagePicture.isNull()) {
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
    return render(false, true);
}

QImage PaintDocument::renderPicture() const
{
    return render(true, true);
}

QImage PaintDocument::renderColourLayer() const
{
    return render(false, false);
}
