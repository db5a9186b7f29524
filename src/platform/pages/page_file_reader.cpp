#include "platform/pages/page_file_reader.h"

#include "logging/log_categories.h"
#include "painter/pages/row_bands.h"
#include "platform/network_image_loader.h"
#include "platform/pages/page_id.h"
#include "runtime/worker_pools.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtConcurrent>
#include <atomic>
#include <cmath>
#include <future>
#include <system_error>

namespace {
using Kind = PageFileError::Kind;
using Page = PageFileReader::Page;

// Leaves type, image, bytes and digest at their defaults, so an error never comes with half a
// result. Callers return this Page directly, which logs each failure once.
Page failed(Kind kind, const QString &name, const QString &detail = QString())
{
    Page page;
    page.error = PageFileError(kind, name, detail);
    qCInfo(lcPageFiles) << page.error.message();
    return page;
}

// The decoders whose scaled reads never hold the full size: libjpeg decodes
// at 1/2, 1/4 or 1/8 directly.
bool scalesWhileDecoding(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

// Whether a JPEG's frame is Huffman-coded (arithmetic coding can take less
// than a bit for a block), found by walking its segments up to the frame.
bool isHuffmanJpeg(const QByteArray &bytes)
{
    qsizetype at = 2; // after SOI
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes[at]) != 0xFF)
            return false;
        const quint8 marker = quint8(bytes[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker <= 0xC7;
        at += 2 + (quint8(bytes[at + 2]) << 8 | quint8(bytes[at + 3]));
    }
    return false;
}

// Told apart from damage, and before decoding: the JPEG decoder fills in
// a missing end with grey and reports success. A PNG must reach its IEND
// chunk (some tools append bytes after it), a JPEG its EOI after the last
// scan (an embedded thumbnail has its own, earlier), and its scans must be
// long enough for the size it claims: every 8 x 8 block of a Huffman-coded
// scan takes at least a bit, so a few hundred bytes claiming 20000 x 60000
// are a header over a missing picture, not a picture.
bool isTruncated(const QByteArray &format, const QByteArray &bytes, const QSize &claimed)
{
    if (format == "png")
        return bytes.lastIndexOf("IEND") < 0;
    if (scalesWhileDecoding(format)) {
        const qsizetype firstScan = bytes.indexOf("\xFF\xDA");
        const qsizetype end = bytes.lastIndexOf("\xFF\xD9");
        // A scan begun after the last end: the file stops inside it. Looked
        // for after that end only (a scan's search back from the end would
        // cross all of a large picture's bytes).
        if (firstScan < 0 || bytes.indexOf("\xFF\xDA", end + 1) >= 0)
            return true;
        const qint64 blocks = qint64((claimed.width() + 7) / 8) * ((claimed.height() + 7) / 8);
        return isHuffmanJpeg(bytes) && qint64(end - firstScan) < blocks / 8;
    }
    return false;
}

// `image` made premultiplied ARGB32 in place. An opaque picture (RGB32, as
// the decoders give most) only has its alpha set, as convertTo() sets it,
// on a few threads: a page may be a quarter of a gigabyte.
void makePremultiplied(QImage &image)
{
    if (image.format() != QImage::Format_RGB32 || !image.isDetached()) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return;
    }
    uchar *bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const int w = image.width();
    inBands(image.height(), [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            auto *line = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
            for (int x = 0; x < w; ++x)
                line[x] |= 0xff000000u;
        }
    });
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

Page decodeRaster(const QByteArray &bytes, const QByteArray &format, const QString &name)
{
    PageLimits::applyToImageReaders();
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return failed(Kind::Broken, name, QStringLiteral("no size in its header"));
    if (isTruncated(format, bytes, size))
        return failed(Kind::Truncated, name);
    const QString claimed = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    if (!PageLimits::fits(size)) {
        if (!scalesWhileDecoding(format))
            return failed(Kind::TooLarge, name, claimed);
        // Exactly 1/2, 1/4 or 1/8 of the size, so that the decoder's own
        // scaled output is the picture and nothing larger is held.
        QSize scaled;
        for (int denominator : {2, 4, 8}) {
            const QSize candidate((size.width() + denominator - 1) / denominator,
                                  (size.height() + denominator - 1) / denominator);
            if (PageLimits::fits(candidate)) {
                scaled = candidate;
                break;
            }
        }
        if (!scaled.isValid())
            return failed(Kind::TooLarge, name, claimed);
        reader.setScaledSize(scaled);
    } else if (PageLimits::decodedBytes(size, reader.imageFormat()) > PageLimits::maxDecodedBytes) {
        // Within the pixels, but decoded wider than a page may be (16 bits
        // a channel): the reader would refuse it as it allocates.
        return failed(Kind::TooLarge, name,
                      claimed + QStringLiteral(" at %1 bits a pixel")
                                    .arg(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel()));
    }
    QImage image = reader.read();
    if (image.isNull())
        return failed(Kind::Broken, name, reader.errorString());
    makePremultiplied(image);
    Page page;
    page.type = PageFileReader::Type::Picture;
    page.image = std::move(image);
    return page;
}

Page decodeSvg(const QByteArray &bytes, const QString &name)
{
    // Nothing outside the document is fetched or read: references are cut
    // out before the renderer sees them.
    const QByteArray own = NetworkImageLoader::withoutExternalReferences(bytes);
    if (own.isEmpty())
        return failed(Kind::Broken, name, QStringLiteral("not well-formed"));
    QSvgRenderer renderer(own);
    if (!renderer.isValid())
        return failed(Kind::Broken, name);
    QSizeF declared = renderer.viewBoxF().size();
    if (renderer.defaultSize().isValid() && !renderer.defaultSize().isEmpty())
        declared = renderer.defaultSize();
    if (declared.isEmpty() || !std::isfinite(declared.width()) || !std::isfinite(declared.height()))
        return failed(Kind::Broken, name, QStringLiteral("no size"));
    // Drawn at a size within the caps whatever it declares.
    const qreal longSide = qMax(declared.width(), declared.height());
    qreal scale = qBound<qreal>(PageFileReader::minSvgLongSide, longSide, PageLimits::maxLongSide) / longSide;
    const qreal area = declared.width() * declared.height() * scale * scale;
    if (area > PageLimits::maxPixels)
        scale *= std::sqrt(PageLimits::maxPixels / area);
    const QSize size(qMax(1, qRound(declared.width() * scale)), qMax(1, qRound(declared.height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return failed(Kind::TooLarge, name);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    Page page;
    page.type = PageFileReader::Type::Svg;
    page.image = image;
    return page;
}
} // namespace

PageFileReader::PageFileReader(QObject *parent) : QObject(parent)
{
}

PageFileReader::~PageFileReader() = default;

QThreadPool *PageFileReader::pool()
{
    return WorkerPools::pool(WorkerPools::Work::Files);
}

QFuture<PageFileReader::Page> PageFileReader::read(const QString &path)
{
    return QtConcurrent::run(pool(), [path] { return readFile(path); });
}

QFuture<PageFileReader::Page> PageFileReader::read(const QByteArray &bytes, const QString &name)
{
    return QtConcurrent::run(pool(), [bytes, name] { return decode(bytes, name); });
}

PageFileReader::Type PageFileReader::typeOf(const QByteArray &bytes)
{
    // A PDF's header may follow a little junk.
    if (bytes.left(1024).contains("%PDF-"))
        return Type::Pdf;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format == "svg")
        return Type::Svg;
    static const QList<QByteArray> pictures{"png", "jpeg", "jpg", "webp", "bmp", "tiff"};
    if (pictures.contains(format))
        return Type::Picture;
    return Type::NotAPage;
}

PageFileReader::Page PageFileReader::readFile(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName().isEmpty() ? path : info.fileName();
    if (info.isDir())
        return failed(Kind::Folder, name);
    if (!info.exists())
        return failed(Kind::Unreadable, name, QStringLiteral("no such file"));
    // Where a link leads counts: a device, a pipe or a socket is never
    // opened (opening a pipe waits for a writer; a device never ends).
    if (!info.isFile())
        return failed(Kind::NotAFile, name);
    if (info.size() > maxFileBytes)
        return failed(Kind::TooLarge, name, QStringLiteral("%1 bytes").arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(Kind::Unreadable, name, file.errorString());
    // Read in pieces up to the cap, whatever size the file told: a file
    // may grow, and some tell none.
    constexpr qint64 piece = 1 << 20;
    QByteArray bytes;
    bytes.reserve(qMin(file.size(), maxFileBytes) + 1);
    while (bytes.size() <= maxFileBytes) {
        const qsizetype at = bytes.size();
        const qint64 wanted = qMin(piece, maxFileBytes + 1 - at);
        bytes.resize(at + wanted);
        const qint64 got = file.read(bytes.data() + at, wanted);
        if (got < 0)
            return failed(Kind::Unreadable, name, file.errorString());
        bytes.resize(at + got);
        if (got == 0)
            break;
    }
    if (bytes.size() > maxFileBytes)
        return failed(Kind::TooLarge, name, QStringLiteral("more than %1 bytes").arg(maxFileBytes));
    return decode(bytes, name);
}

PageFileReader::Page PageFileReader::decode(const QByteArray &bytes, const QString &name)
{
    // The digest is made beside the decoding, from the bytes already read
    // (and given up when they are no page): a page is read in the time its
    // picture takes to decode.
    std::atomic<bool> stop = false;
    std::future<QByteArray> digest;
    try {
        digest = std::async(std::launch::async, [&bytes, &stop] { return PageId::fileDigest(bytes, stop); });
    } catch (const std::system_error &) {
        // No thread to spare: made after the decoding.
    }
    Page page = decodePicture(bytes, name);
    if (page.error.isError()) {
        stop = true;
        if (digest.valid())
            digest.wait();
        return page;
    }
    page.bytes = bytes;
    page.digest = digest.valid() ? digest.get() : PageId::fileDigest(bytes);
    return page;
}

PageFileReader::Page PageFileReader::decodePicture(const QByteArray &bytes, const QString &name)
{
    if (bytes.isEmpty())
        return failed(Kind::Empty, name);
    switch (typeOf(bytes)) {
    case Type::NotAPage:
        return failed(Kind::NotAPage, name);
    case Type::Pdf: {
        Page page;
        page.type = Type::Pdf;
        return page;
    }
    case Type::Svg:
        return decodeSvg(bytes, name);
    case Type::Picture:
        break;
    }
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return decodeRaster(bytes, QImageReader::imageFormat(&buffer), name);
}
