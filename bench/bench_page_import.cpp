// Pages of one's own: time until a page is usable.
//
// 1. A 12-megapixel JPEG (4000 x 3000 line art on paper) read from a file
//    through PageFileReader, until its QImage is ready.
// 2. A 40-page vector PDF opened as a PdfBook, until its first thumbnail
//    (256 px) is ready.
// Each the median of 5 runs. The last line is
// "summary: open_picture_ms=X pdf_first_page_ms=Y".
#include "platform/pages/page_file_reader.h"
#include "platform/pages/pdf_book.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int runs = 5;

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

QByteArray jpegPage()
{
    QImage image(QSize(4000, 3000), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawLineArt(painter, image.size(), 0);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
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
    QTemporaryDir dir;
    const QString picturePath = dir.filePath(QStringLiteral("page.jpg"));
    {
        QFile file(picturePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(jpegPage()) < 0)
            return 1;
    }
    const QByteArray pdf = pdfBook(40);
    std::printf("jpeg %lld bytes, pdf of 40 pages %lld bytes\n", qint64(QFileInfo(picturePath).size()),
                qint64(pdf.size()));

    PageFileReader reader;
    QList<double> pictureMs, pdfMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QFuture<PageFileReader::Page> future = reader.read(picturePath);
        future.waitForFinished();
        pictureMs.append(timer.nsecsElapsed() / 1e6);
        if (future.result().image.size() != QSize(4000, 3000)) {
            std::printf("picture not read: %s\n", qPrintable(future.result().error.message()));
            return 1;
        }
        std::printf("picture run %d: %.1f ms\n", i + 1, pictureMs.last());
    }
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        PdfBook book;
        if (!book.open(pdf, QStringLiteral("book.pdf"))) {
            std::printf("book not opened: %s\n", qPrintable(book.error().message()));
            return 1;
        }
        QFuture<QImage> thumbnail = book.render(0, QSize(256, 256));
        thumbnail.waitForFinished();
        pdfMs.append(timer.nsecsElapsed() / 1e6);
        if (thumbnail.result().isNull())
            return 1;
        std::printf("pdf run %d: %.1f ms (%d pages)\n", i + 1, pdfMs.last(), book.pageCount());
    }
    std::printf("summary: open_picture_ms=%.0f pdf_first_page_ms=%.0f\n", median(pictureMs), median(pdfMs));
    return 0;
}
