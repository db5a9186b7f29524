// Pages of one's own: time until a page is usable.
//
// A picture is opened as the app's opener opens it: read through
// PageFileReader, then on the reader's threads made ready to color
// (PageInk::readyWithTile: what its tile is made from taken first, the
// picture then handed to the cleanup) and given its page id, until the page
// can be colored; its tile is made after, as the opener makes it, untimed.
//
// 1. A 12-megapixel JPEG scan of a printed page, until the page can be
//    colored (open_picture_ms); the cleanup alone is scan_cleanup_ms.
// 2. A 40-page vector PDF opened as a PdfBook (in its worker process), until
//    its first thumbnail (256 px) is ready.
// 3. A 600 dpi A4 scan (4960 x 7016, tinted paper, a shadow at the
//    binding) and a 12-megapixel photo of an A4 page lying on a dark table,
//    both JPEGs: decoding the file alone (a4_600dpi_decode_ms,
//    photo_decode_ms), opening it as the opener does (..._open_ms), the
//    cleanup alone (..._cleanup_ms).
// Each the median of 5 runs. The last line is
// "summary: open_picture_ms=X pdf_first_page_ms=Y scan_cleanup_ms=Z
// a4_600dpi_decode_ms=... photo_cleanup_ms=... a4_open_over_decode=R" on one line.
#include "painter/pages/scan_cleanup.h"
#include "platform/pages/page_file_reader.h"
#include "platform/pages/page_id.h"
#include "platform/pages/page_ink.h"
#include "platform/pages/page_limits.h"
#include "platform/pages/page_tile.h"
#include "platform/pages/pdf_book.h"
#include "support/scanned_page.h"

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
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {
// Makes its own inputs, a noisy scan and a line-art PDF, then times the page reader, the scan
// cleanup and the PDF book on them. Both inputs are built once before any timer starts, so their
// making is not counted. Each run waits for its future and checks the result, and a bad result
// ends the program with 1 before the summary. The random seed is fixed, so the scan's drawing is
// the same on every start.
constexpr int runs = 5;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Sorts its own copy, so the caller's list keeps its run order. The list must not be empty; of 5
// values the one at index 2 is taken.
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
            // The seed is the page number and shifts the pattern by one cell per page: the top
            // left cell holds an ellipse on page 0, a line on pages 1 and 2, and an ellipse again
            // on page 3.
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
QByteArray scannedPage()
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

// A picture file opened as the opener opens it (see the top): the page
// ready to color, and the time until it was; its error when it was not.
struct Opened {
    QImage page;
    double readyMs = -1;
    QString error;
};

Opened openAsTheOpenerDoes(PageFileReader &reader, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFuture<PageFileReader::Page> reading = reader.read(path);
    reading.waitForFinished();
    PageFileReader::Page read = reading.takeResult();
    if (read.image.isNull())
        return {{}, -1, read.error.message()};
    QFuture<PageInk::Ready> readying =
        QtConcurrent::run(reader.pool(), [picture = std::exchange(read.image, QImage())]() mutable {
            return PageInk::readyWithTile(std::move(picture));
        });
    readying.waitForFinished();
    const PageInk::Ready ready = readying.takeResult();
    const qint64 id = PageId::fromDigest(read.digest);
    Opened opened{ready.page, timer.nsecsElapsed() / 1e6, {}};
    if (ready.page.isNull())
        return {{}, -1, QStringLiteral("no lines")};
    const QByteArray tile = QtConcurrent::run(reader.pool(), [ready] {
                                return PageTile::of(ready.tileSource, ready.inverted);
                            }).result();
    if (tile.isEmpty() || !PageId::isOwnPage(id))
        return {{}, -1, QStringLiteral("no tile or page id")};
    return opened;
}

// The medians of decoding a picture file alone, of reading and cleaning it
// up, and of the cleanup alone.
struct PictureTimes {
    double decodeMs = -1;
    double openMs = -1;
    double cleanupMs = -1;
};

PictureTimes timePicture(const char *name, const QString &path, PageFileReader &reader)
{
    QList<double> decodeMs, openMs, cleanupMs;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QImageReader alone(path);
        const QImage decoded = alone.read();
        decodeMs.append(timer.nsecsElapsed() / 1e6);
        if (decoded.isNull()) {
            std::printf("%s not decoded: %s\n", name, qPrintable(alone.errorString()));
            return {};
        }
        const Opened opened = openAsTheOpenerDoes(reader, path);
        if (opened.page.isNull())
            std::printf("%s not opened: %s\n", name, qPrintable(opened.error));
        else
            openMs.append(opened.readyMs);
        timer.restart();
        const QImage cleaned = ScanCleanup::clean(decoded);
        cleanupMs.append(timer.nsecsElapsed() / 1e6);
        std::printf("%s run %d: decode %.1f ms, open %.1f ms, cleanup %.1f ms (%d x %d to %d x %d)\n", name,
                    i + 1, decodeMs.last(), openMs.isEmpty() ? -1.0 : openMs.last(), cleanupMs.last(),
                    decoded.width(), decoded.height(), cleaned.width(), cleaned.height());
    }
    return {median(decodeMs), openMs.isEmpty() ? -1 : median(openMs), median(cleanupMs)};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray pdfBook(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the page size in points passed to
    // drawLineArt fills the sheet. At another resolution the drawing would no longer match the
    // page.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer starts with a page already open; a call for the first one would leave a blank
        // page in front.
        if (i > 0)
            writer.newPage();
        drawLineArt(painter, QPageSize(QPageSize::A4).size(QPageSize::Point), i);
    }
    // Ending the painter writes the closing part of the PDF, which must be in the bytes before
    // they are returned.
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
    // The cleanup alone, of the picture as the reader gives it.
    const QImage scan = QImage(picturePath).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QList<double> pictureMs, cleanupMs, pdfMs;
    for (int i = 0; i < runs; ++i) {
        const Opened opened = openAsTheOpenerDoes(reader, picturePath);
        if (opened.page.size() != QSize(kWidth, kHeight)) {
            std::printf("picture not opened: %s\n", qPrintable(opened.error));
            return 1;
        }
        pictureMs.append(opened.readyMs);
        QElapsedTimer cleanup;
        cleanup.start();
        const QImage page = ScanCleanup::clean(scan);
        cleanupMs.append(cleanup.nsecsElapsed() / 1e6);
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

    // Every reader decodes under the page limit's allocation, as in the app.
    PageLimits::applyToImageReaders();
    const QString a4Path = dir.filePath(QStringLiteral("a4-600dpi.jpg"));
    const QString photoPath = dir.filePath(QStringLiteral("photo.jpg"));
    if (!writeFile(a4Path, ScannedPage::jpegOf(
                               ScannedPage::flatScan(QSize(4960, 7016), QColor(236, 226, 200), 0.35), 85)) ||
        !writeFile(photoPath, ScannedPage::photo(QSize(3000, 4000), ScannedPage::Surround::DarkWood).jpeg))
        return 1;
    std::printf("600 dpi A4 scan %lld bytes, photo of a page on a table %lld bytes\n",
                qint64(QFileInfo(a4Path).size()), qint64(QFileInfo(photoPath).size()));
    const PictureTimes a4 = timePicture("600 dpi A4 scan", a4Path, reader);
    const PictureTimes photo = timePicture("photo on a table", photoPath, reader);

    std::printf(
        "summary: open_picture_ms=%.0f pdf_first_page_ms=%.0f scan_cleanup_ms=%.0f a4_600dpi_decode_ms=%.0f "
        "a4_600dpi_open_ms=%.0f a4_600dpi_cleanup_ms=%.0f photo_decode_ms=%.0f photo_open_ms=%.0f "
        "photo_cleanup_ms=%.0f a4_open_over_decode=%.2f\n",
        median(pictureMs), median(pdfMs), median(cleanupMs), a4.decodeMs, a4.openMs, a4.cleanupMs,
        photo.decodeMs, photo.openMs, photo.cleanupMs, a4.openMs / a4.decodeMs);
    return 0;
}
