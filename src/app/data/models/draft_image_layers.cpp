#include "app/data/models/draft_image_layers.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace {
QSize fitted(QSize size)
{
    const int side = DraftImageLayers::thumbnailSide;
    if (size.width() <= side && size.height() <= side)
        return size;
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// PNG: exact colours and the picture's transparency, as the tile shows it.
QByteArray encode(const QImage &scaled)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(scaled))
        return {};
    return bytes;
}
} // namespace

QByteArray DraftImageLayers::makeThumbnail(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QSize size = fitted(picture.size());
    return encode(size == picture.size()
                      ? picture
                      : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QByteArray DraftImageLayers::makeThumbnail(QByteArrayView pictureFile)
{
    QByteArray bytes = pictureFile.toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid())
        reader.setScaledSize(fitted(full));
    reader.setQuality(100); // smooth scaling
    return makeThumbnail(reader.read());
}
