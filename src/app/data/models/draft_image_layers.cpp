#include "app/data/models/draft_image_layers.h"

#include "app/helper/stored_picture_limits.h"
#include "painter/codec/png_file.h"

namespace {
QSize fitted(QSize size)
{
    const int side = DraftImageLayers::thumbnailSide;
    if (size.width() <= side && size.height() <= side)
        return size;
    return size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
} // namespace

QByteArray DraftImageLayers::makeThumbnail(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QSize size = fitted(picture.size());
    // PNG: exact colours and the picture's transparency, as the tile shows it.
    return PngFile::encode(size == picture.size()
                               ? picture
                               : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QByteArray DraftImageLayers::makeThumbnail(QByteArrayView pictureFile)
{
    // A draft picture is never larger than a document: one that claims more
    // is refused before a pixel of it is read.
    const QSize box(thumbnailSide, thumbnailSide);
    return makeThumbnail(StoredPictureLimits::decodeDocument(pictureFile.toByteArray(), box).image);
}
