#include "platform/pages/page_file_reader.h"

#include "logging/log_categories.h"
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
#include <cmath>

namespace {
using Kind = PageFileError::Kind;
using Page = PageFileReader::Page;

Page failed(Kind kind, const QString &name, const QString &detail = QString())
{
    Page page;
    page.error = PageFileError(kind, name, detail);
    qCInfo(lcPageFiles) << page.error.message();
    return page;
}

bool fits(const QSize &size)
{
    return size.width() <= PageFileReader::maxLongSide && size.height() <= PageFileReader::maxLongSide &&
           qint64(size.width()) * size.height() <= PageFileReader::maxPixels;
}

// The decoders whose scaled reads never hold the full size: libjpeg decodes
// at 1/2, 1/4 or 1/8 directly.
bool scalesWhileDecoding(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

// Told apart from damage, and before decoding: the JPEG decoder fills in
// a missing end with grey and reports success. A PNG must reach its IEND
// chunk (some tools append bytes after it), a JPEG its EOI after the last
// scan (an embedded thumbnail has its own, earlier).
bool isTruncated(const QByteArray &format, const QByteArray &bytes)
{
    if (format == "png")
        return bytes.lastIndexOf("IEND") < 0;
    if (scalesWhileDecoding(format)) {
        const qsizetype scan = bytes.lastIndexOf("\xFF\xDA");
        return scan < 0 || bytes.lastIndexOf("\xFF\xD9") < scan;
    }
    return false;
}

Page decodeRaster(const QByteArray &bytes, const QByteArray &format, const QString &name)
{
    if (isTruncated(format, bytes))
        return failed(Kind::Truncated, name);
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return failed(Kind::Broken, name, QStringLiteral("no size in its header"));
    if (!fits(size)) {
        const QString claimed = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        if (!scalesWhileDecoding(format))
            return failed(Kind::TooLarge, name, claimed);
        // Exactly 1/2, 1/4 or 1/8 of the size, so that the decoder's own
        // scaled output is the picture and nothing larger is held.
        QSize scaled;
        for (int denominator : {2, 4, 8}) {
            const QSize candidate((size.width() + denominator - 1) / denominator,
                                  (size.height() + denominator - 1) / denominator);
            if (fits(candidate)) {
                scaled = candidate;
                break;
            }
        }
        if (!scaled.isValid())
            return failed(Kind::TooLarge, name, claimed);
        reader.setScaledSize(scaled);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return failed(Kind::Broken, name, reader.errorString());
    Page page;
    page.type = PageFileReader::Type::Picture;
    page.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
    qreal scale =
        qBound<qreal>(PageFileReader::minSvgLongSide, longSide, PageFileReader::maxLongSide) / longSide;
    const qreal area = declared.width() * declared.height() * scale * scale;
    if (area > PageFileReader::maxPixels)
        scale *= std::sqrt(PageFileReader::maxPixels / area);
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

QSizeF PageFileReader::withinLimits(QSizeF size)
{
    const qreal longSide = qMax(size.width(), size.height());
    if (longSide > maxLongSide)
        size *= maxLongSide / longSide;
    const qreal area = size.width() * size.height();
    if (area > maxPixels)
        size *= std::sqrt(maxPixels / area);
    return size;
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
    if (format == "png" || format == "jpeg" || format == "jpg" || format == "webp" || format == "bmp")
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
    if (info.size() > maxFileBytes)
        return failed(Kind::TooLarge, name, QStringLiteral("%1 bytes").arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(Kind::Unreadable, name, file.errorString());
    if (file.size() > maxFileBytes)
        return failed(Kind::TooLarge, name, QStringLiteral("%1 bytes").arg(file.size()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed(Kind::Unreadable, name, file.errorString());
    return decode(bytes, name);
}

PageFileReader::Page PageFileReader::decode(const QByteArray &bytes, const QString &name)
{
    Page page = decodeBytes(bytes, name);
    if (!page.error.isError()) {
        page.bytes = bytes;
        page.digest = PageId::fileDigest(bytes);
    }
    return page;
}

PageFileReader::Page PageFileReader::decodeBytes(const QByteArray &bytes, const QString &name)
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
