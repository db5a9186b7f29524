// Pages of one's own from files: pictures, SVG documents and PDF books made
// in the test, and files that lie, break or cost.
#include "platform/pages/page_file_reader.h"
#include "platform/pages/page_id.h"
#include "platform/pages/pdf_book.h"
#include "support/hostile_http_server.h"
#include "support/hostile_pictures.h"
#include "support/large_pages.h"
#include "support/pdf_files.h"
#include "support/process_memory.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTest>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using Kind = PageFileError::Kind;
using Type = PageFileReader::Type;
using TestSupport::manyPagesPdf;
using TestSupport::pdfOf;

namespace {
// Ceiling for the process's peak memory, checked where the peak could be reset before the read. A
// 40000 x 40000 picture at four bytes a pixel would need 6.4 GB, so decoding one of the false
// claims in full breaks it at once.
constexpr qint64 memoryBound = qint64(400) * 1024 * 1024;

// Black line art on white paper: a frame and a diagonal.
QImage lineArt(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A fiftieth of the width, but at least 4 px: 12 px at a width of 600, 4 px at 20. The line
    // stays thick enough for a single probed pixel to be dark after lossy encoding.
    painter.setPen(QPen(Qt::black, qMax(4, size.width() / 50)));
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(10, 10, -10, -10));
    // Corner to corner, so the middle of the picture is on ink at any size and the tests can probe
    // there.
    painter.drawLine(QPoint(0, 0), QPoint(size.width(), size.height()));
    return image;
}

// Encodes in memory. A format without a plugin leaves the array empty, which is why the test over
// formats asks supportedImageFormats() first.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// Gives the full path, or an empty string when the file cannot be opened or is written short;
// callers check for that before they read. A file of the same name is replaced. The QFile closes
// on return, so the bytes are flushed before the path is used.
QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Pages of different sizes, each with a thick black diagonal, as vectors.
QByteArray vectorPdf(const QList<QPageSize> &sizes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one painter unit is one point, so page sizes in points serve directly as
    // coordinates below.
    writer.setResolution(72);
    // Without margins the painter's origin is the corner of the paper, and the diagonal runs
    // through the true middle of the page.
    writer.setPageMargins(QMarginsF());
    // Set before the painter begins, since beginning starts the first page with the size then in
    // force.
    writer.setPageSize(sizes.first());
    QPainter painter(&writer);
    for (int i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            // The size goes before newPage(): it applies to the page started next, not to the one
            // already being drawn.
            writer.setPageSize(sizes[i]);
            writer.newPage();
        }
        const QSizeF points = sizes[i].size(QPageSize::Point);
        // Paper painted white, as many writers do.
        painter.fillRect(QRectF(QPointF(0, 0), points), Qt::white);
        painter.setPen(QPen(Qt::black, 6));
        painter.drawLine(QPointF(0, 0), QPointF(points.width(), points.height()));
    }
    // Ending the painter writes the closing parts of the PDF into the buffer; until then the bytes
    // are not a complete document.
    painter.end();
    return bytes;
}

// Both tests are needed: a fully transparent pixel of a premultiplied image reads as 0, whose grey
// is 0 too, and would pass for black by its grey value alone.
bool darkAndOpaque(QRgb p)
{
    return qAlpha(p) > 200 && qGray(p) < 80;
}
} // namespace

class TestPageFiles : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots and their _data functions, so the folder is
    // there when filesThatLieOrCost_data() writes its files into it.
    void initTestCase() { m_dir = TestSupport::freshDir(QStringLiteral("page_files")); }

    void picturesDecodeOffTheCallingThread_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("fileName");
        // Named against their content: the content decides.
        QTest::newRow("png") << QByteArray("png") << QStringLiteral("page.jpg");
        // No suffix at all, so nothing but the content can tell the type.
        QTest::newRow("jpeg") << QByteArray("jpeg") << QStringLiteral("page");
        QTest::newRow("bmp") << QByteArray("bmp") << QStringLiteral("page.png");
        QTest::newRow("webp") << QByteArray("webp") << QStringLiteral("page.webp");
        QTest::newRow("tiff") << QByteArray("tiff") << QStringLiteral("scan.tif");
    }
    void picturesDecodeOffTheCallingThread()
    {
        QFETCH(QByteArray, format);
        QFETCH(QString, fileName);
        // Every format a page comes in is there: the install script brings
        // the plugins of those Qt's base does not have.
        QVERIFY2(QImageWriter::supportedImageFormats().contains(format), format.constData());
        const QSize size(600, 400);
        const QByteArray bytes = encoded(lineArt(size), format.constData());
        const QString path = writeFile(m_dir, fileName, bytes);
        QVERIFY(!path.isEmpty());

        PageFileReader reader;
        const PageFileReader::Page page = TestSupport::await(reader.read(path));
        QVERIFY2(!page.error.isError(), qPrintable(page.error.message()));
        QCOMPARE(page.type, Type::Picture);
        QCOMPARE(page.image.size(), size);
        QVERIFY(darkAndOpaque(page.image.pixel(300, 200))); // on the diagonal
        // At x = 300 the diagonal is at y = 200 and the frame near y = 10, so y = 100 is bare
        // paper. The limit is 200 rather than 255 because lossy formats leave slight noise.
        QVERIFY(qGray(page.image.pixel(300, 100)) > 200);   // paper
        // The file's own bytes come back unchanged beside the decoded image, not a second encoding
        // of it.
        QCOMPARE(page.bytes, bytes);
    }

    // The picture read is the picture as decoded, premultiplied, however
    // its rows are shared out; and its digest is the whole file's, though
    // made beside the decoding.
    void readPictureIsTheDecodedOne_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The heights used here, 997, 1999 and 1001, are odd, so rows shared between two, four or
        // eight workers never come out even and a lost or doubled last row would show.
        QImage clear(QSize(301, 997), QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is encoded further down.
            QPainter painter(&clear);
            // Alpha 200 makes premultiplying change the colours: 20, 30, 40 become about 16, 24,
            // 31. With opaque or empty pixels alone, a skipped or doubled conversion could go
            // unseen.
            painter.setPen(QPen(QColor(20, 30, 40, 200), 7));
            painter.drawEllipse(QRect(20, 20, 260, 950));
        }
        QTest::newRow("opaque jpeg") << encoded(lineArt(QSize(641, 1999)), "jpeg");
        QTest::newRow("opaque png") << encoded(lineArt(QSize(333, 1001)), "png");
        QTest::newRow("png with transparency") << encoded(clear, "png");
    }
    void readPictureIsTheDecodedOne()
    {
        QFETCH(QByteArray, bytes);
        PageFileReader reader;
        const PageFileReader::Page page = TestSupport::await(reader.read(bytes, QStringLiteral("page")));
        QVERIFY2(!page.error.isError(), qPrintable(page.error.message()));
        QCOMPARE(page.image.format(), QImage::Format_ARGB32_Premultiplied);
        // Compared with Qt's own decoding of the same bytes rather than with the picture drawn,
        // since JPEG does not give back the exact pixels that went in.
        QCOMPARE(page.image, QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32_Premultiplied));
        QCOMPARE(page.digest, PageId::fileDigest(bytes));
    }

    // A digest made a piece at a time is the file's, at the pieces' ends
    // too; told to stop, it gives up.
    void digestInPiecesIsTheFilesDigest_data()
    {
        QTest::addColumn<int>("size");
        // The rows sit on and around multiples of 1 MiB: nothing, a single byte, exactly 1048576,
        // one more, and 3145733, which ends in a short piece of 5 bytes.
        constexpr int piece = 1 << 20;
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("one piece") << piece;
        QTest::newRow("a byte past a piece") << piece + 1;
        QTest::newRow("three pieces and a little") << 3 * piece + 5;
    }
    void digestInPiecesIsTheFilesDigest()
    {
        QFETCH(int, size);
        QByteArray bytes(size, Qt::Uninitialized);
        // The first term alone repeats every 256 bytes, which would make all 1 MiB pieces alike.
        // The second shifts them: the pieces begin with 0, 49 and 98, so one left out, repeated or
        // swapped changes the digest.
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 131 + i / 977);
        // The flag means stop, so false lets the digest run to its end.
        const std::atomic<bool> goOn = false;
        QCOMPARE(PageId::fileDigest(bytes, goOn),
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        const std::atomic<bool> stop = true;
        // Empty means given up, and cannot be mistaken for the digest of an empty file: SHA-256 of
        // no bytes is still 32 bytes long. The flag is up before the call, so even the row without
        // data must give up.
        QVERIFY(PageId::fileDigest(bytes, stop).isEmpty());
    }

    // An SVG document is drawn on transparent paper, with nothing it refers
    // to outside itself: no request to a host, no file read.
    void svgDrawsNothingFromOutside()
    {
        HostileHttpServer server("image/png");
        QVERIFY(server.start());
        // A real picture to serve, so that a request, if one were made, would get an answer that
        // can be drawn.
        server.setBody(TestSupport::pngOf(QImage(QSize(50, 50), QImage::Format_RGB32)));
        // Big and opaque, stretched over the whole document by the references below; drawn even
        // once, it would cover the corners probed at the end.
        QImage red(QSize(200, 200), QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString redPath = writeFile(m_dir, QStringLiteral("red.png"), TestSupport::pngOf(red));
        QVERIFY(!redPath.isEmpty());
        // The same outside picture is tried as a web address (%1), a file URL (%2), a bare path
        // (%3) and from inside an embedded SVG (%4); %5 is the oversized PNG. One arg() call fills
        // them all in a single pass, so a percent sign in a path is not taken for a placeholder.
        // The black line comes last and would lie on top of any picture, hence the separate look
        // at the corners.
        const QByteArray svg =
            QStringLiteral(
                "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                " width=\"200\" height=\"100\">"
                "<style>@import url(%1/style.css);</style>"
                "<image x=\"0\" y=\"0\" width=\"200\" height=\"100\" xlink:href=\"%1/picture.png\"/>"
                "<image x=\"0\" y=\"0\" width=\"200\" height=\"100\" xlink:href=\"%2\"/>"
                "<image x=\"0\" y=\"0\" width=\"200\" height=\"100\" xlink:href=\"%3\"/>"
                // Embedded, but a document that reaches out, or a claim of
                // more than a page: neither is drawn.
                "<image x=\"0\" y=\"0\" width=\"200\" height=\"100\" xlink:href=\"data:image/svg+xml;base64,%4\"/>"
                "<image x=\"0\" y=\"0\" width=\"200\" height=\"100\" href=\"data:image/png;base64,%5\"/>"
                "<line x1=\"0\" y1=\"50\" x2=\"200\" y2=\"50\" stroke=\"black\" stroke-width=\"4\"/>"
                "</svg>")
                .arg(server.origin(), QUrl::fromLocalFile(redPath).toString(), redPath,
                     QString::fromLatin1(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"200\" "
                                                        "height=\"100\"><image width=\"200\" height=\"100\" "
                                                        "xlink:href=\"%1\"/></svg>")
                                             .arg(redPath)
                                             .toUtf8()
                                             .toBase64()),
                     QString::fromLatin1(TestSupport::emptyPng(QSize(40000, 40000), true).toBase64()))
                .toUtf8();

        // Reset just before the read, so the peak leaves out what building the document took.
        // Where the platform cannot reset it, the memory check is left out and the rest still
        // runs.
        const bool measured = ProcessMemory::resetPeak();
        PageFileReader reader;
        const PageFileReader::Page page = TestSupport::await(reader.read(svg, QStringLiteral("own.svg")));
        QVERIFY2(!page.error.isError(), qPrintable(page.error.message()));
        QCOMPARE(page.type, Type::Svg);
        if (measured)
            QVERIFY2(ProcessMemory::peakResident() < memoryBound,
                     qPrintable(QString::number(ProcessMemory::peakResident() >> 20) + " MB"));
        // Small documents are drawn larger, proportions kept.
        QCOMPARE(page.image.size(),
                 QSize(PageFileReader::minSvgLongSide, PageFileReader::minSvgLongSide / 2));
        // The line lies at 50 of 100 units, half the height, so it stays in the middle whatever
        // scale the document is drawn at.
        const int middle = page.image.height() / 2;
        QVERIFY(darkAndOpaque(page.image.pixel(page.image.width() / 2, middle)));
        // Where the referenced red picture would cover the paper.
        for (const QPoint &paper :
             {QPoint(10, 10), QPoint(page.image.width() - 10, page.image.height() - 10)})
            QCOMPARE(qAlpha(page.image.pixel(paper)), 0);
        // Asked after the page is finished, so requests made during the drawing are counted.
        QCOMPARE(server.requests(), 0);
    }

    // Files that give no page, or a page only within the caps: each refused
    // with its kind and its name, nothing returned, memory bounded.
    void filesThatLieOrCost_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Kind>("expected");
        const QByteArray png = TestSupport::pngOf(lineArt(QSize(300, 300)));
        const QByteArray jpeg = encoded(lineArt(QSize(300, 300)), "jpeg");
        // A failed write gives an empty path here; the test function then fails on it instead of
        // reading nothing.
        auto file = [this](const char *name, const QByteArray &bytes) {
            return writeFile(m_dir, QString::fromLatin1(name), bytes);
        };
        QTest::newRow("not a picture")
            << file("notes.png", "just some words, no picture\n") << Kind::NotAPage;
        QTest::newRow("empty") << file("empty.png", {}) << Kind::Empty;
        // Half the file keeps the header, so it is still known as a PNG of 300 x 300; the pixel
        // data is what ends early.
        QTest::newRow("truncated png") << file("cut.png", png.left(png.size() / 2)) << Kind::Truncated;
        QTest::newRow("truncated jpeg") << file("cut.jpg", jpeg.left(jpeg.size() * 2 / 3)) << Kind::Truncated;
        QTest::newRow("png claiming 40000 x 40000")
            << file("huge.png", TestSupport::emptyPng(QSize(40000, 40000))) << Kind::TooLarge;
        QTest::newRow("png bomb") << file("bomb.png", TestSupport::emptyPng(QSize(30000, 30000), true))
                                  << Kind::TooLarge;
        // A header over a picture that is not there: refused, not a grey page.
        QTest::newRow("jpeg of 300 bytes claiming 20000 x 60000")
            << file("huge.jpg", LargePages::jpegClaiming(QSize(20000, 60000))) << Kind::Truncated;
        // Only the coordinates are huge. Drawing scales them down, so a page is expected, within
        // the caps; the same goes for the next row, where the declared width and height are huge.
        QTest::newRow("svg with a huge view box")
            << file("huge.svg",
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000000000 500000000\">"
                    "<line x1=\"0\" y1=\"0\" x2=\"1000000000\" y2=\"500000000\" stroke=\"black\""
                    " stroke-width=\"10000000\"/></svg>")
            << Kind::None;
        QTest::newRow("svg claiming a huge size")
            << file("large.svg", TestSupport::largeSvg(QSize(2'000'000'000, 1'000'000'000))) << Kind::None;
        QTest::newRow("broken svg") << file("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><line")
                                    << Kind::Broken;
        // The folder itself stands in for a file; the next row names a file that is never written.
        QTest::newRow("folder") << m_dir << Kind::Folder;
        QTest::newRow("missing") << QString(m_dir + QStringLiteral("/gone.png")) << Kind::Unreadable;
        // Read, these would never end, or block a reader until someone writes.
        QString device, pipe;
#ifdef Q_OS_UNIX
        // The link ends in .png and leads to /dev/zero, which gives zeros without end. The path is
        // cleared when the link cannot be made, and the row is then skipped.
        device = m_dir + QStringLiteral("/device.png");
        if (!QFile::link(QStringLiteral("/dev/zero"), device))
            device.clear();
        // Opening a pipe to read blocks until something opens it to write, and nothing here does.
        // So its kind has to be found out before it is opened.
        pipe = m_dir + QStringLiteral("/pipe.png");
        if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
            pipe.clear();
#endif
        QTest::newRow("link to a device") << device << Kind::NotAFile;
        QTest::newRow("pipe") << pipe << Kind::NotAFile;
    }
    void filesThatLieOrCost()
    {
        QFETCH(QString, path);
        QFETCH(Kind, expected);
        // An empty path means two things: no device or pipe could be made, which is skipped, or an
        // ordinary file could not be written, which fails on the check that follows.
        if (path.isEmpty() && expected == Kind::NotAFile)
            QSKIP("no pipes or device files on this platform");
        QVERIFY(!path.isEmpty());
        const bool measured = ProcessMemory::resetPeak();

        PageFileReader reader;
        // The future is kept rather than awaited, so that the wait has its own limit of two
        // seconds; result() below then has nothing left to wait for.
        QFuture<PageFileReader::Page> reading = reader.read(path);
        // Told at once, whatever the file: nothing waits on it.
        QTRY_VERIFY_WITH_TIMEOUT(reading.isFinished(), 2000);
        const PageFileReader::Page page = reading.result();
        QCOMPARE(page.error.kind(), expected);
        if (expected == Kind::None) {
            QVERIFY(!page.image.isNull());
            QVERIFY(page.image.width() <= PageLimits::maxLongSide);
            QVERIFY(page.image.height() <= PageLimits::maxLongSide);
            // Widened before multiplying: the product of two int sides can pass the range of int,
            // and a wrapped value could slip under the cap.
            QVERIFY(qint64(page.image.width()) * page.image.height() <= PageLimits::maxPixels);
        } else {
            // A refused file leaves nothing half made: no image and no bytes, and a message that
            // names the file so the user can tell which one it was.
            QVERIFY(page.image.isNull());
            QVERIFY(page.bytes.isEmpty());
            const QString name = QFileInfo(path).fileName();
            QVERIFY2(page.error.message().contains(name), qPrintable(page.error.message()));
        }
        if (measured) {
            qInfo("peak resident %lld MB", ProcessMemory::peakResident() >> 20);
            QVERIFY2(ProcessMemory::peakResident() < memoryBound,
                     qPrintable(QString::number(ProcessMemory::peakResident() >> 20) + " MB"));
        }
    }

    // Both sides are halved, keeping 9000 : 1200 as 4500 : 600. A side of 8192 still opens whole
    // in the next test, so the result is not shrunk just to the limit but by a whole step, as JPEG
    // decoders can do while decoding.
    void jpegLargerThanThePageIsReadScaled()
    {
        PageFileReader reader;
        const PageFileReader::Page page = TestSupport::await(
            reader.read(LargePages::lineArtJpeg(QSize(9000, 1200)), QStringLiteral("wide.jpg")));
        QVERIFY2(!page.error.isError(), qPrintable(page.error.message()));
        QCOMPARE(page.image.size(), QSize(4500, 600));
    }

    // The pictures people have most: opened whole, within the page limit.
    void largePicturesOpenWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("A4 scanned at 600 dpi") << LargePages::a4Scan600Dpi() << LargePages::a4Scan600DpiSize;
        QTest::newRow("48 MP photo") << LargePages::photo48Mp() << LargePages::photo48MpSize;
        QTest::newRow("8192 x 8192 PNG") << LargePages::png8192() << LargePages::png8192Size;
    }
    void largePicturesOpenWhole()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QVERIFY(!path.isEmpty());
        PageFileReader reader;
        const PageFileReader::Page page = TestSupport::await(reader.read(path));
        QVERIFY2(!page.error.isError(), qPrintable(page.error.message()));
        QCOMPARE(page.image.size(), size);
        QCOMPARE(page.image.format(), QImage::Format_ARGB32_Premultiplied);
        // The frame's line, a twentieth in from the left, is there.
        const int y = size.height() / 2;
        // The darkest of 80 pixels across the expected place counts, so the line may lie a little
        // to either side: for a width of 8192 the scan covers x = 369 to 448. Halfway down, the
        // row stays clear of the frame's top and bottom.
        int darkest = 255;
        for (int x = size.width() / 20 - 40; x < size.width() / 20 + 40; ++x)
            darkest = qMin(darkest, qGray(page.image.pixel(x, y)));
        QVERIFY2(darkest < 90, qPrintable(QString::number(darkest)));
    }

    void pdfBookReadsVectorPages()
    {
        // Two upright pages and one lying on its side, so a size taken from the wrong page shows.
        const QList<QPageSize> sizes{QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter),
                                     QPageSize(QSizeF(300, 200), QPageSize::Point)};
        const QByteArray bytes = vectorPdf(sizes);
        PageFileReader reader;
        // The reader only tells the type of a PDF and hands back its bytes and digest here;
        // PdfBook opens those bytes in a second step.
        const PageFileReader::Page file = TestSupport::await(reader.read(bytes, QStringLiteral("book.pdf")));
        QCOMPARE(file.type, Type::Pdf);
        // An id made from the digest equals the one made from the bytes, so whoever holds the
        // digest need not hash the file again.
        QCOMPARE(file.bytes, bytes);
        // Each page its own id, from the file's digest.
        QCOMPARE(PageId::fromDigest(file.digest, 1), PageId::of(bytes, 1));
        QVERIFY(PageId::fromDigest(file.digest, 0) != PageId::fromDigest(file.digest, 1));

        PdfBook book;
        const PageFileError opened = TestSupport::await(book.open(file.bytes, QStringLiteral("book.pdf")));
        QVERIFY2(!opened.isError(), qPrintable(opened.message()));
        QCOMPARE(book.pageCount(), 3);
        // Within a point, since sizes may be rounded on their way through the PDF.
        for (int i = 0; i < sizes.size(); ++i) {
            const QSizeF expected = sizes[i].size(QPageSize::Point);
            const QSizeF actual = book.pageSize(i);
            QVERIFY2(qAbs(actual.width() - expected.width()) < 1 &&
                         qAbs(actual.height() - expected.height()) < 1,
                     qPrintable(
                         QStringLiteral("page %1: %2 x %3").arg(i).arg(actual.width()).arg(actual.height())));
        }
        // Pages count from 0, so 3 is one past the last: an empty size, and a null image from
        // render() further down.
        QVERIFY(book.pageSize(3).isEmpty());

        // At document resolution on white paper, the line dark and crisp.
        const QImage page = TestSupport::await(book.renderPage(0));
        // A point is 1/72 inch, so this is the page's size in pixels at documentDpi; two pixels
        // are allowed for rounding.
        const QSizeF a4 = sizes[0].size(QPageSize::Point) * (PdfBook::documentDpi / 72);
        QVERIFY(qAbs(page.width() - a4.width()) <= 2 && qAbs(page.height() - a4.height()) <= 2);
        const QPoint onLine(page.width() / 2, page.height() / 2);
        QVERIFY(darkAndOpaque(page.pixel(onLine)));
        // Three quarters across, the diagonal is three quarters down, so a quarter down is bare
        // paper. It must be exactly white and opaque here, while the thumbnail of the many-page
        // book has transparent paper.
        QCOMPARE(page.pixel(page.width() * 3 / 4, page.height() / 4), qRgb(255, 255, 255));

        // A thumbnail fits its box, proportions kept.
        const QImage thumbnail = TestSupport::await(book.render(2, QSize(120, 120)));
        // The 300 x 200 page is scaled by the smaller of 120/300 and 120/200, that is 0.4, giving
        // 120 x 80. Its middle, (60, 40), is on the diagonal again.
        QCOMPARE(thumbnail.size(), QSize(120, 80));
        QVERIFY(darkAndOpaque(thumbnail.pixel(60, 40)));
        QVERIFY(TestSupport::await(book.render(3, QSize(120, 120))).isNull());
    }

    void pdfBookOfManyPagesOpensAtOnce()
    {
        const QByteArray bytes = manyPagesPdf(5000);
        QElapsedTimer timer;
        timer.start();
        PdfBook book;
        const PageFileError opened = TestSupport::await(book.open(bytes, QStringLiteral("many.pdf")));
        QVERIFY2(!opened.isError(), qPrintable(opened.message()));
        // Taken before anything else is asked of the book, so only making and opening it are
        // timed.
        const qint64 openMs = timer.elapsed();
        QCOMPARE(book.pageCount(), 5000);
        qInfo("opened 5000 pages in %lld ms", openMs);
        // Generous for a busy machine; a walk over every page takes longer.
        QVERIFY2(openMs < 2000, qPrintable(QString::number(openMs)));
        const QImage thumbnail = TestSupport::await(book.render(0, QSize(100, 100)));
        QCOMPARE(thumbnail.size(), QSize(100, 100));
        QVERIFY(darkAndOpaque(thumbnail.pixel(50, 50)));
        QCOMPARE(qAlpha(thumbnail.pixel(80, 50)), 0);
        // The last page, not the first: its size must be right although opening did not visit
        // every page.
        QCOMPARE(book.pageSize(4999), QSizeF(200, 200));
    }

    void pdfBooksThatDoNotOpen_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Kind>("expected");
        QTest::newRow("encrypted") << TestSupport::encryptedPdf() << Kind::NeedsPassword;
        // The header makes it a PDF; the first object breaks off inside its dictionary, so the
        // kind is Broken and not NotAPage.
        QTest::newRow("broken") << QByteArray("%PDF-1.7\n1 0 obj << /Type /Catalog /Pa") << Kind::Broken;
        // Sound in its syntax but with a page count of 0: a book without pages is refused rather
        // than opened empty.
        QTest::newRow("no pages") << pdfOf({"<< /Type /Catalog /Pages 2 0 R >>",
                                            "<< /Type /Pages /Kids [] /Count 0 >>"},
                                           {})
                                  << Kind::Broken;
        // The bytes are a PNG though the test opens them as book.pdf; once more the name does not
        // decide.
        QTest::newRow("a picture") << TestSupport::pngOf(lineArt(QSize(20, 20))) << Kind::NotAPage;
        // Cut off at its bound, in the worker process that loops on it.
        QTest::newRow("page tree that contains itself") << TestSupport::selfReferencingPdf() << Kind::TimedOut;
        QTest::newRow("empty") << QByteArray() << Kind::Empty;
    }
    void pdfBooksThatDoNotOpen()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Kind, expected);
        PdfBook book;
        QElapsedTimer timer;
        timer.start();
        const PageFileError error = TestSupport::await(book.open(bytes, QStringLiteral("book.pdf")));
        // Holds for the endless page tree too, so the time allowed to the worker has to stay below
        // two seconds.
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(error.kind(), expected);
        // The error is both returned and kept in the book. After a refusal the book can still be
        // asked: it has no pages, and rendering gives a null image.
        QCOMPARE(book.error().kind(), expected);
        QVERIFY(book.error().message().contains(QStringLiteral("book.pdf")));
        QCOMPARE(book.pageCount(), 0);
        QVERIFY(TestSupport::await(book.render(0, QSize(100, 100))).isNull());
    }

    // Negative, never 0 or -1, one per page, and the same everywhere.
    void pageIdsNeverMeetCatalogIds()
    {
        // Fixed numbers hold the derivation in place: a change in the hash, the byte order or the
        // way the page number is mixed in gives other ids and fails here.
        QCOMPARE(PageId::of("kelvory", 0), Q_INT64_C(-2359408176370833851));
        QCOMPARE(PageId::of("kelvory", 3), Q_INT64_C(-1639977448623510285));
        const QByteArray digest = PageId::fileDigest("kelvory");
        QCOMPARE(PageId::fromDigest(digest, 3), PageId::of("kelvory", 3));
        QSet<qint64> ids;
        for (int page = 0; page < 1000; ++page) {
            const qint64 id = PageId::fromDigest(digest, page);
            QVERIFY(id < -1);
            QVERIFY(PageId::isOwnPage(id));
            ids.insert(id);
        }
        // A set drops duplicates, so 1000 entries from 1000 pages means no two pages share an id.
        QCOMPARE(ids.size(), 1000);
        QVERIFY(!PageId::isOwnPage(1));
    }

    void paperBecomesTransparentKeepingInk_data()
    {
        // The expected alpha is 255 less the smallest channel as seen on white. Light red (255,
        // 128, 128) gives 255 - 128 = 127 and is left as full red at that alpha; black at alpha
        // 128 looks like 127 on white and gives 128 again.
        QTest::addColumn<QColor>("onWhite");
        QTest::addColumn<int>("alpha");
        QTest::newRow("paper") << QColor(Qt::white) << 0;
        QTest::newRow("black") << QColor(Qt::black) << 255;
        QTest::newRow("grey edge") << QColor(128, 128, 128) << 127;
        QTest::newRow("light red") << QColor(255, 128, 128) << 127;
        // What the renderer leaves transparent is paper too.
        QTest::newRow("transparent") << QColor(Qt::transparent) << 0;
        QTest::newRow("black edge on transparency") << QColor(0, 0, 0, 128) << 128;
    }
    void paperBecomesTransparentKeepingInk()
    {
        QFETCH(QColor, onWhite);
        QFETCH(int, alpha);
        QImage image(QSize(4, 4), QImage::Format_ARGB32);
        image.fill(onWhite);
        const QImage ink = PdfBook::paperToTransparent(image);
        QCOMPARE(qAlpha(ink.pixel(1, 1)), alpha);
        // Back on white it looks as it did.
        auto onPaper = [](const QImage &picture) {
            QImage back(picture.size(), QImage::Format_RGB32);
            back.fill(Qt::white);
            QPainter(&back).drawImage(0, 0, picture);
            return back.pixelColor(1, 1);
        };
        // The original is laid on white as well, since two rows start out transparent and can be
        // compared only as they look on paper. Two steps per channel are allowed for rounding in 8
        // bits.
        const QColor was = onPaper(image), again = onPaper(ink);
        QVERIFY2(qAbs(again.red() - was.red()) <= 2 && qAbs(again.green() - was.green()) <= 2 &&
                     qAbs(again.blue() - was.blue()) <= 2,
                 qPrintable(again.name() + QLatin1Char(' ') + was.name()));
    }

private:
    // Shared by the tests that write files, and not emptied between them: a new test needs file
    // names of its own, and must not create gone.png, which has to be missing.
    QString m_dir;
};

// The class with Q_OBJECT stands in this .cpp, so moc's output is included below, after the full
// class.
QTEST_MAIN(TestPageFiles)
#include "tst_page_files.moc"
