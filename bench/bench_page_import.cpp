// Pages of one's own: time until a page is usable.
//
// 1. A 12-megapixel JPEG scan of a printed page read from a file through
//    PageFileReader and cleaned up into lines on transparency, until the
//    page can be colored (open_picture_ms); the cleanup alone is
//    scan_cleanup_ms.
// 2. A 40-page vector PDF opened as a PdfBook (in its worker process), until
//    its first thumbnail (256 px) is ready.
// 3. An A4 page scanned at 600 dpi (4960 x 7016, 35 megapixels), read and
//    made ready to color as the opener does (scan_a4_ready_ms), against
//    decoding the file alone with QImageReader (scan_a4_decode_ms).
// Each the median of 5 runs. The last line is "summary: open_picture_ms=X
// pdf_first_page_ms=Y scan_cleanup_ms=Z scan_a4_decode_ms=D scan_a4_ready_ms=R".
#include "painter/pages/scan_cleanup.h"
#include "platform/pages/page_file_reader.h"
#include "platform/pages/page_ink.h"
#include "platform/pages/pdf_book.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int runs = 5;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A page of a coloring book: circles and lines, black on white.
void drawLineArt(QPainter &painter, const QSizeF &size, int seed)
{
    painter.setPen(QPen(Qt::black, size.width() / 400));
    painter.setBrush(Qt::NoBrush);
    const int cells = 12;
    const qreal w = size.width() / cells, h = size.height() / cells;
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            const QRectF cell(x * w, y * h, w, h);
            if ((x + y + seed) % 3 == 0)
                painter.drawEllipse(cell.adjusted(w / 8, h / 8, -w / 8, -h / 8));
            else
                painter.drawLine(cell.topLeft(), cell.bottomRight());
        }
    }
}

// A scan of a printed page (12 megapixels unless told): circles and stars
// in lines of a 333th of its width on yellowed paper, lit unevenly, with
// noise, saved as a JPEG at quality 60.
QByteArray scannedPage(int kWidth = ::kWidth, int kHeight = ::kHeight)
{
    QRandomGenerator random(21);
    QImage ink(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    {
        QPainter p(&ink);
        p.setRenderHint(QPainter::Antialiasing);
        const double scale = kWidth / 4000.0;
        p.setPen(QPen(Qt::black, 12 * scale));
        for (int i = 0; i < 40; ++i) {
            const QPointF centre(random.bounded(double(kWidth)), random.bounded(double(kHeight)));
            const double radius = (60 + random.bounded(500.0)) * scale;
            if (i % 3 == 0) {
                QPainterPath star;
                for (int k = 0; k < 10; ++k) {
                    const double r = k % 2 ? radius * 0.45 : radius;
                    const double a = -M_PI / 2 + k * M_PI / 5;
                    const QPointF at = centre + QPointF(r * std::cos(a), r * std::sin(a));
                    k == 0 ? star.moveTo(at) : star.lineTo(at);
                }
                star.closeSubpath();
                p.drawPath(star);
            } else {
                p.drawEllipse(centre, radius, radius);
            }
        }
    }
    const int paper[3] = {235, 225, 200};
    const int inkColour[3] = {40, 36, 34};
    const double diagonal = std::hypot(kWidth, kHeight);
    QImage scan(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(scan.scanLine(y));
        const auto *cover = reinterpret_cast<const QRgb *>(ink.constScanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const double a = qAlpha(cover[x]) / 255.0;
            const double light = 1 - 0.4 * std::hypot(x, y) / diagonal;
            const double noise = (random.generateDouble() + random.generateDouble() - 1) * 14;
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = std::clamp(int((paper[k] * (1 - a) + inkColour[k] * a) * light + noise), 0, 255);
            line[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "JPEG", 60);
    return jpeg;
}

QByteArray pdfBook(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        drawLineArt(painter, QPageSize(QPageSize::A4).size(QPageSize::Point), i);
    }
    painter.end();
    return bytes;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("KELVORY_PDF_WORKER"))
        qputenv("KELVORY_PDF_WORKER", KELVORY_PDF_WORKER_PATH);
    QTemporaryDir dir;
    const QString picturePath = dir.filePath(QStringLiteral("page.jpg"));
    {
        QFile file(picturePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(scannedPage()) < 0)
            return 1;
    }
    const QByteArray pdf = pdfBook(40);
    std::printf("jpeg %lld bytes, pdf of 40 pages %lld bytes\n", qint64(QFileInfo(picturePath).size()),
                qint64(pdf.size()));

    PageFileReader reader;
    QList<double> pictureMs, cleanupMs, pdfMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QFuture<PageFileReader::Page> future = reader.read(picturePath);
        future.waitForFinished();
        if (future.result().image.size() != QSize(kWidth, kHeight)) {
            std::printf("picture not read: %s\n", qPrintable(future.result().error.message()));
            return 1;
        }
        QElapsedTimer cleanup;
        cleanup.start();
        const QImage page = ScanCleanup::clean(future.result().image);
        cleanupMs.append(cleanup.nsecsElapsed() / 1e6);
        pictureMs.append(timer.nsecsElapsed() / 1e6);
        if (page.size() != QSize(kWidth, kHeight))
            return 1;
        std::printf("picture run %d: %.1f ms (cleanup %.1f ms)\n", i + 1, pictureMs.last(), cleanupMs.last());
    }
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        PdfBook book;
        const PageFileError opened = book.open(pdf, QStringLiteral("book.pdf")).result();
        if (opened.isError()) {
            std::printf("book not opened: %s\n", qPrintable(opened.message()));
            return 1;
        }
        QFuture<QImage> thumbnail = book.render(0, QSize(256, 256));
        thumbnail.waitForFinished();
        pdfMs.append(timer.nsecsElapsed() / 1e6);
        if (thumbnail.result().isNull())
            return 1;
        std::printf("pdf run %d: %.1f ms (%d pages)\n", i + 1, pdfMs.last(), book.pageCount());
    }

    const QString a4Path = dir.filePath(QStringLiteral("a4-600dpi.jpg"));
    const QSize a4(4960, 7016);
    {
        QFile file(a4Path);
        if (!file.open(QIODevice::WriteOnly) || file.write(scannedPage(a4.width(), a4.height())) < 0)
            return 1;
    }
    std::printf("600 dpi A4 scan: %lld bytes\n", qint64(QFileInfo(a4Path).size()));
    QList<double> a4DecodeMs, a4ReadyMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QImageReader plain(a4Path);
        plain.setAutoTransform(true);
        const QImage decoded = plain.read();
        a4DecodeMs.append(timer.nsecsElapsed() / 1e6);
        if (decoded.size() != a4) {
            std::printf("the scan does not decode alone: %s\n", qPrintable(plain.errorString()));
            return 1;
        }
        timer.restart();
        QFuture<PageFileReader::Page> future = reader.read(a4Path);
        future.waitForFinished();
        const QImage ready = PageInk::readyToColor(future.result().image);
        a4ReadyMs.append(timer.nsecsElapsed() / 1e6);
        if (ready.size() != a4) {
            std::printf("scan not read: %s\n", qPrintable(future.result().error.message()));
            return 1;
        }
        std::printf("600 dpi A4 run %d: decode alone %.1f ms, ready to color %.1f ms\n", i + 1, a4DecodeMs.last(),
                    a4ReadyMs.last());
    }
    std::printf("summary: open_picture_ms=%.0f pdf_first_page_ms=%.0f scan_cleanup_ms=%.0f scan_a4_decode_ms=%.0f "
                "scan_a4_ready_ms=%.0f\n",
                median(pictureMs), median(pdfMs), median(cleanupMs), median(a4DecodeMs), median(a4ReadyMs));
    return 0;
}
