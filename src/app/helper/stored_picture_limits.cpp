/*
 * Decodes picture files read back from storage, testing the size in the header first and refusing
 * on that alone when it is over the limit. Document pictures and thumbnails share one routine and
 * differ only in the size test handed to it; pages go through PageFileReader after a header test
 * of their own. Each refusal or failed decode returns a null image with an error text.
 */
#include "app/helper/stored_picture_limits.h"

#include "app/data/models/draft_image_layers.h"
#include "app/modules/widgets/paint/paint_document.h"
#include "platform/pages/page_file_reader.h"
#include "platform/pages/page_limits.h"

#include <QBuffer>
#include <QImageReader>

namespace {
// The limit is inclusive: with a side of 100, 100 x 40 passes and 101 x 1 does not. An unset size
// (-1 x -1) would pass both comparisons, hence isValid.
bool within(const QSize &size, int side)
{
    return size.isValid() && size.width() <= side && size.height() <= side;
}

// Decodes a raster picture whose header `fits`, scaled to fit `box`.
StoredPictureLimits::Decoded decodeWithin(const QByteArray &file, bool (*fits)(const QSize &),
                                          const QSize &box, const char *what)
{
    PageLimits::applyToImageReaders();
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        return {{}, QStringLiteral("%1 is no picture").arg(QLatin1String(what))};
    // Raster pictures only: a vector document could reach outside itself.
    if (format.startsWith("svg"))
        return {{}, QStringLiteral("%1 is an SVG document").arg(QLatin1String(what))};
    // The format found in the bytes is fixed for the reader, so it cannot settle on another one
    // after SVG was ruled out.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, QStringLiteral("%1 tells no size").arg(QLatin1String(what))};
    if (!fits(size))
        return {{},
                QStringLiteral("%1 of %2 x %3, larger than this app writes")
                    .arg(QLatin1String(what))
                    .arg(size.width())
                    .arg(size.height())};
    // Pictures are only ever scaled down, and an invalid box (the default) means no scaling. For a
    // 200 x 200 box, 1000 x 500 becomes 200 x 100; 2000 x 2 would round to 200 x 0, so expandedTo
    // makes it 200 x 1.
    if (box.isValid() && (size.width() > box.width() || size.height() > box.height())) {
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        reader.setQuality(100); // smooth scaling
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("%1 does not decode: %2").arg(QLatin1String(what), reader.errorString())};
    return {image.convertToFormat(QImage::Format_ARGB32_Premultiplied), {}};
}
} // namespace

bool StoredPictureLimits::fitsDocument(const QSize &size)
{
    return within(size, PaintDocument::workingLongSide);
}

bool StoredPictureLimits::fitsThumbnail(const QSize &size)
{
    return within(size, DraftImageLayers::thumbnailSide);
}

StoredPictureLimits::Decoded StoredPictureLimits::decodeDocument(const QByteArray &file, const QSize &box)
{
    return decodeWithin(file, &fitsDocument, box, "a document picture");
}

StoredPictureLimits::Decoded StoredPictureLimits::decodeThumbnail(const QByteArray &file, const QSize &box)
{
    return decodeWithin(file, &fitsThumbnail, box, "a thumbnail");
}

StoredPictureLimits::Decoded StoredPictureLimits::decodePage(const QByteArray &file)
{
    // What the app stores is a page it took, within the limits: a larger
    // claim (an SVG document's too) is not read even scaled.
    PageLimits::applyToImageReaders();
    QByteArray bytes = file;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    // Unlike in decodeWithin, a header that tells no size is not refused here; decodePicture below
    // then decides.
    if (size.isValid() && !PageLimits::fits(size))
        return {{},
                QStringLiteral("a page picture of %1 x %2, larger than a page")
                    .arg(size.width())
                    .arg(size.height())};
    const PageFileReader::Page page = PageFileReader::decodePicture(file, QStringLiteral("page picture"));
    if (page.image.isNull())
        return {{},
                QStringLiteral("a page picture: ") +
                    (page.error.isError() ? page.error.message() : QStringLiteral("not a picture"))};
    return {page.image, {}};
}
