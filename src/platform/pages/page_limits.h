#pragma once
// The one size limit of a page picture, held by every reader and writer of
// one: the file reader, a PDF page rendered for coloring or printing, a
// draft's page picture read back, the recovery journal played back. A page
// the reader accepts is therefore always accepted again where it is stored.
//
// Decoders allocate what a header claims before they read a pixel: the
// image readers' allocation limit is set to what a page may take decoded,
// so that a page within the limit decodes and a claim beyond it costs
// nothing.
#include <QImage>
#include <QSize>
#include <QSizeF>

class PageLimits {
public:
    // The longest side and the most pixels a page picture may have.
    static constexpr int maxLongSide = 8192;
    static constexpr qint64 maxPixels = qint64(8192) * 8192;
    // A page decoded at four bytes a pixel (premultiplied ARGB32).
    static constexpr qint64 maxDecodedBytes = maxPixels * 4;

    static bool fits(const QSize &size);
    // `size` scaled down (proportions kept) to fit; as it is when it fits.
    static QSizeF within(QSizeF size);
    // The bytes a decoder allocates for a picture of `size` in `format`
    // (its own format, before any conversion).
    static qint64 decodedBytes(const QSize &size, QImage::Format format);
    // Sets the image readers' allocation limit to maxDecodedBytes, once
    // per process (the limit is the process's). Called by every decoder of
    // pages before it reads; thread-safe.
    static void applyToImageReaders();
};
