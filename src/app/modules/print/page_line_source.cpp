#include "app/modules/print/page_line_source.h"

#include "logging/log_categories.h"
#include "painter/pages/scan_cleanup.h"
#include "platform/network_image_loader.h"
#include "platform/pages/pdf_book.h"
#include "platform/pages/pdf_process.h"

#include <QBuffer>
#include <QLineF>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <memory>

namespace {
// The page's size on the device, within the picture caps: a sheet larger
// than that is drawn from a scaled picture.
QSize devicePixels(const QTransform &toDevice, const QRectF &target)
{
    const QPointF origin = toDevice.map(target.topLeft());
    const QSizeF size =
        PageLimits::within(QSizeF(QLineF(origin, toDevice.map(target.topRight())).length(),
                                  QLineF(origin, toDevice.map(target.bottomLeft())).length()));
    return QSize(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())));
}

// One print's rendering of a PDF page: made on the printing thread, kept
// for the bands that follow.
class PdfLines {
public:
    PdfLines(QByteArray book, int page) : m_book(std::move(book)), m_page(page) {}

    QImage at(const QSize &pixels)
    {
        QMutexLocker lock(&m_mutex);
        if (pixels != m_size) {
            m_size = pixels;
            m_image = QImage(); // the old one goes before the new is made
            m_image = render(pixels);
        }
        return m_image;
    }

private:
    // In a worker process of this print's own, waited for here (the
    // printing thread may wait), within its bounds.
    QImage render(const QSize &pixels) const
    {
        PdfProcess document;
        const PdfProcess::Structure structure = document.open(m_book);
        if (structure.error != PageFileError::Kind::None || m_page >= structure.pageSizes.size()) {
            qCWarning(lcPrint) << "the PDF page to print from did not open:" << m_page;
            return {};
        }
        return PdfBook::paperToTransparent(document.render(m_page, pixels));
    }

    const QByteArray m_book;
    const int m_page;
    QMutex m_mutex;
    QSize m_size;
    QImage m_image;
};

bool paintPdf(PdfLines &lines, QPainter &painter, const QRectF &target)
{
    const QTransform toDevice = painter.combinedTransform();
    // Null as well when there is no memory for it.
    const QImage image = lines.at(devicePixels(toDevice, target));
    if (image.isNull())
        return false;
    const QRectF device = toDevice.mapRect(target);
    const QRect snapped(device.topLeft().toPoint(), image.size());
    // Upright at the size it was rendered for: copied pixel for pixel, at
    // most half a pixel from where the page picture lies.
    if (toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0 && toDevice.m22() > 0 &&
        qAbs(snapped.width() - device.width()) < 1 && qAbs(snapped.height() - device.height()) < 1 &&
        painter.worldTransform() == toDevice) {
        painter.save();
        painter.resetTransform();
        painter.drawImage(snapped.topLeft(), image);
        painter.restore();
        return true;
    }
    painter.drawImage(target, image);
    return true;
}
} // namespace

PageLineSource PageLineSource::svg(QByteArray sanitised)
{
    PageLineSource source;
    if (sanitised.isEmpty())
        return source;
    source.m_kind = Kind::Svg;
    source.m_bytes = std::move(sanitised);
    return source;
}

PageLineSource PageLineSource::svgFile(const QByteArray &file)
{
    return svg(NetworkImageLoader::withoutExternalReferences(file));
}

PageLineSource PageLineSource::of(const PageFileReader::Page &page)
{
    if (page.type != PageFileReader::Type::Svg || page.image.isNull() ||
        !ScanCleanup::isCleanLineArt(page.image))
        return {};
    return svgFile(page.bytes);
}

PageLineSource PageLineSource::pdfPage(QByteArray book, int page)
{
    PageLineSource source;
    if (book.isEmpty() || page < 0)
        return source;
    source.m_kind = Kind::Pdf;
    source.m_bytes = std::move(book);
    source.m_page = page;
    return source;
}

PagePrintRenderer::LinePainter PageLineSource::painter() const
{
    switch (m_kind) {
    case Kind::None:
        break;
    case Kind::Svg:
        return [bytes = m_bytes](QPainter &painter, const QRectF &target) {
            // A renderer of this thread's own; the document stretched to
            // the page as the page picture was drawn from it.
            QSvgRenderer renderer(bytes);
            if (!renderer.isValid())
                return false;
            renderer.render(&painter, target);
            return true;
        };
    case Kind::Pdf:
        return [lines = std::make_shared<PdfLines>(m_bytes, m_page)](
                   QPainter &painter, const QRectF &target) { return paintPdf(*lines, painter, target); };
    }
    return {};
}
