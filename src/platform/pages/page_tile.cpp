/*
 * Makes a page's PNG tile in two steps: a fast reduction to at most 2048 pixels a side, then a
 * smooth scaling to 512.
 */
#include "platform/pages/page_tile.h"

#include "platform/pages/page_ink.h"

#include <QBuffer>

QImage PageTile::sourceOf(const QImage &picture)
{
    if (qMax(picture.width(), picture.height()) <= 4 * side)
        return picture;
    return picture.scaled(4 * side, 4 * side, Qt::KeepAspectRatio);
}

QByteArray PageTile::of(const QImage &picture, bool inverted)
{
    if (picture.isNull())
        return QByteArray();
    // A source already reduced passes through unchanged.
    QImage source = sourceOf(picture);
    if (inverted)
        source = PageInk::inverted(std::move(source));
    // Small pictures are enlarged: 100 x 50 becomes 512 x 256.
    const QImage small = source.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    return png;
}
