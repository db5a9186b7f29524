/*
 * Holds page sizes to a longest side and a pixel count, and works out and caps the memory that
 * decoding them takes.
 */
#include "platform/pages/page_limits.h"

#include <QImageReader>
#include <cmath>

bool PageLimits::fits(const QSize &size)
{
    return size.isValid() && size.width() <= maxLongSide && size.height() <= maxLongSide &&
           qint64(size.width()) * size.height() <= maxPixels;
}

QSizeF PageLimits::within(QSizeF size)
{
    const qreal longSide = qMax(size.width(), size.height());
    if (longSide > maxLongSide)
        size *= maxLongSide / longSide;
    const qreal area = size.width() * size.height();
    if (area > maxPixels)
        size *= std::sqrt(maxPixels / area);
    return size;
}

qint64 PageLimits::decodedBytes(const QSize &size, QImage::Format format)
{
    // An unknown format counts as 32 bits a pixel. Three pixels at 24 bits are 72 bits, padded to
    // 96: 12 bytes a line.
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    // Lines are padded to 32 bits.
    const qint64 line = (qint64(size.width()) * depth + 31) / 32 * 4;
    return line * size.height();
}

void PageLimits::applyToImageReaders()
{
    static const bool applied = [] {
        // The limit is given in megabytes: the shift makes 256 of 2^28 bytes.
        QImageReader::setAllocationLimit(int(maxDecodedBytes >> 20));
        return true;
    }();
    Q_UNUSED(applied);
}
