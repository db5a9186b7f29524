/*
 * Writes a rendered page to a file as PNG, JPEG or PDF, either on a worker through start() or on
 * the calling thread through write(). The helpers fill an open QSaveFile and return an error text,
 * where empty means success. The target is replaced only by the commit at the end, so a failure
 * before it leaves an earlier file of that name untouched.
 */
#include "app/modules/print/page_exporter.h"

#include "painter/views/painters/painter.h"
#include "runtime/worker_pools.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QtConcurrent>

namespace {
// A PDF page of the document at this many pixels per inch: 2048 px is about
// 35 cm on the long side, and the colours are drawn at the writer's 300 dpi.
constexpr qreal pdfDocumentDpi = 150;
constexpr int pdfResolution = 300;

QString writeImage(const QImage &image, QSaveFile &file, const char *format)
{
    QImageWriter writer(&file, format);
    if (qstrcmp(format, "jpeg") == 0)
        writer.setQuality(92);
    if (!writer.write(image))
        return writer.errorString();
    return {};
}

QString writePdf(const PagePrintRenderer &renderer, QSaveFile &file)
{
    // A point is 1/72 inch, so a side of 2048 px becomes 2048 * 72 / 150 = 983.04 points, which is
    // 4096 dots at 300 dpi.
    const QSizeF page = QSizeF(renderer.document().size) * (72.0 / pdfDocumentDpi);
    QPdfWriter pdf(&file);
    pdf.setResolution(pdfResolution);
    pdf.setPageSize(QPageSize(page, QPageSize::Point));
    // Without margins the painter's origin is the corner of the sheet, as the rectangle given to
    // PrintLayout::fit assumes.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(QStringLiteral("Kelvory"));
    QPainter painter;
    if (!painter.begin(&pdf))
        return QStringLiteral("the PDF could not be started");
    const QRectF sheet(QPointF(0, 0), pdf.pageLayout().fullRectPixels(pdf.resolution()).size());
    const PrintLayout layout = PrintLayout::fit(QSizeF(renderer.document().size), sheet, false);
    if (renderer.hasVectorLines()) {
        // The colours as a picture, the lines over them as they are drawn.
        PaintDocument colours = renderer.document();
        // Without the page picture, and with a line painter that draws nothing but reports
        // success, this pass leaves the lines out; otherwise they would also lie under the vector
        // ones as pixels.
        colours.pagePicture = QImage();
        PagePrintRenderer(colours, PagePrintRenderer::Content::AsColored,
                          [](QPainter &, const QRectF &) { return true; })
            .paint(painter, layout);
        painter.setTransform(layout.pageToDevice(QSizeF(renderer.document().size)));
        // Over the colours as they are: Qt's PDF engine writes no blend
        // modes (Multiply comes out as SourceOver), so a white fill in the
        // lines covers what is coloured beneath it.
        renderer.paintLines(painter);
    } else {
        renderer.paint(painter, layout);
    }
    // The PDF is completed only when painting ends, so this has to come before the commit in
    // write(), and a failure here must count as a failed save.
    if (!painter.end())
        return QStringLiteral("the PDF could not be finished");
    return {};
}
} // namespace

PageExporter::Format PageExporter::formatFor(const QString &fileName)
{
    // Lower-cased first, so "Cat.JPG" gives "jpg" and is written as a JPEG.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return Format::Jpeg;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    return Format::Png;
}

QString PageExporter::suffix(Format format)
{
    switch (format) {
    case Format::Jpeg:
        return QStringLiteral("jpg");
    case Format::Pdf:
        return QStringLiteral("pdf");
    case Format::Png:
        break;
    }
    return QStringLiteral("png");
}

PageExporter::Result PageExporter::write(const PagePrintRenderer &renderer, const QString &fileName, Format format)
{
    Result result;
    if (renderer.document().isNull()) {
        result.error = QStringLiteral("nothing to write");
        return result;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    QString error;
    switch (format) {
    case Format::Png:
        error = writeImage(renderer.render(renderer.document().size), file, "png");
        break;
    case Format::Jpeg:
        // JPEG holds no transparency, so the picture is made opaque before it is encoded.
        error = writeImage(renderer.render(renderer.document().size).convertToFormat(QImage::Format_RGB32), file,
                           "jpeg");
        break;
    case Format::Pdf:
        error = writePdf(renderer, file);
        break;
    }
    // Commit is tried only when the writing went well; its own failure, such as a full disk, takes
    // the same error path.
    if (error.isEmpty() && !file.commit())
        error = file.errorString();
    if (!error.isEmpty()) {
        file.cancelWriting();
        result.error = error;
        return result;
    }
    result.written = true;
    return result;
}

QFuture<PageExporter::Result> PageExporter::start(PagePrintRenderer renderer, QString fileName, Format format)
{
    // The task owns its renderer and file name, so the caller's may go away while it waits in the
    // pool.
    return QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Render),
                             [renderer = std::move(renderer), fileName = std::move(fileName), format] {
        return write(renderer, fileName, format);
    });
}
