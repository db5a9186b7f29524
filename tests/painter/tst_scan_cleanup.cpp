// Scanned and photographed pages made into lines on transparency: the paper
// goes, the lines stay opaque and bound their regions for the fill, dust
// goes, a photographed sheet is cut out of its table and straightened, and
// pages that already are line art come back unchanged.
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include "painter/pages/scan_cleanup.h"
#include "support/scanned_page.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {

using ScannedPage::Camera;
using ScannedPage::circle;
using ScannedPage::Shape;
using ScannedPage::shapes;
using ScannedPage::star;
using ScannedPage::strokeMask;
using ScannedPage::Surround;
// The masks below widen this stroke on both sides equally, so adding 8 reaches 4 pixels past each
// edge of a line and adding 4 reaches 2.
constexpr qreal kLineWidth = ScannedPage::lineWidth;
const QList<QPoint> kSpecks = ScannedPage::specks();

// The page passes through JPEG encoding and decoding, so the cleanup sees lossy pixels. A failed
// decode gives a null image, which the test checks for first.
QImage scannedPage(QColor paper, qreal darkCorner)
{
    return QImage::fromData(ScannedPage::jpeg(paper, darkCorner), "JPEG");
}

// Clean line art: anti-aliased black lines on transparency or white paper,
// the shapes left empty, filled in colours or shaded in flat light grey.
enum class Fills { None, Coloured, Grey };
QImage lineArt(bool onWhite, Fills fills = Fills::None)
{
    QImage page(QSize(640, 480), onWhite ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    page.fill(onWhite ? Qt::white : Qt::transparent);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    if (fills != Fills::None) {
        p.setPen(Qt::NoPen);
        p.setBrush(fills == Fills::Coloured ? QColor(230, 60, 40) : QColor(222, 222, 222));
        p.drawPath(circle(QPointF(180, 200), 120));
        p.setBrush(fills == Fills::Coloured ? QColor(40, 120, 220) : QColor(200, 200, 196));
        p.drawPath(star(QPointF(460, 260), 160, 70));
    }
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(circle(QPointF(180, 200), 120));
    p.drawPath(star(QPointF(460, 260), 160, 70));
    return page;
}

// PNG keeps the pixel values but not necessarily the QImage format, so the reloaded page can reach
// the cleanup in another format than the one it was drawn in.
QImage throughPng(const QImage &page)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return QImage::fromData(png, "PNG");
}

// How a photo reaches the cleanup.
enum class Carrier { Jpeg, PdfPage, PdfPageWithMargins, PaperMadeTransparent };

// Page 1 of `pdf` at twice its size in points.
QImage rendered(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return {};
    return document.render(0, (document.pagePointSize(0) * 2).toSize());
}

// The picture with its paper made transparent, as some tools save line art:
// each pixel the least ink that shows its colour on white.
QImage paperMadeTransparent(const QImage &picture)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const int alpha = 255 - std::min({r, g, b});
            // Premultiplied: the colour is the ink's share below white.
            line[x] = qRgba(r - (255 - alpha), g - (255 - alpha), b - (255 - alpha), alpha);
        }
    }
    return out;
}

QImage carried(const ScannedPage::Photo &photo, Carrier carrier)
{
    switch (carrier) {
    case Carrier::Jpeg:
        return photo.image;
    case Carrier::PdfPage:
        return rendered(ScannedPage::pdfOf(photo.image, false));
    case Carrier::PdfPageWithMargins:
        return rendered(ScannedPage::pdfOf(photo.image, true));
    case Carrier::PaperMadeTransparent:
        return paperMadeTransparent(photo.image);
    }
    return {};
}

inline int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
}

// Pixels of `page` with any ink in `area`.
qint64 inkIn(const QImage &page, const QRect &area)
{
    qint64 ink = 0;
    const QRect r = area & page.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += alphaAt(page, x, y) != 0;
    return ink;
}

// The regions the fill sees on `page`.
int regionCount(const QImage &page)
{
    const LineAnalysisPtr analysis = LineAnalysis::analyze(page);
    return analysis ? int(analysis->regions(LineAnalysis::kDefaultGapClosing).bounds.size()) : -1;
}

// The sheet's shapes where `sheetToPage` puts them.
QList<Shape> sheetShapesOn(const QTransform &sheetToPage)
{
    QList<Shape> mapped;
    for (const Shape &s : ScannedPage::sheetShapes())
        mapped.append({sheetToPage.map(s.path), sheetToPage.map(QPointF(s.inside)).toPoint()});
    return mapped;
}

// A fill click inside each shape fills it to its lines and no further;
// pixels where `band` has alpha (along the lines, as far as the page's lines
// may be off the shapes) are left out of the count.
void verifyFillsStayInShapes(const QImage &page, const QList<Shape> &inShapes, const QImage &band)
{
    const LineAnalysisPtr analysis = LineAnalysis::analyze(page);
    QVERIFY(analysis);
    const int w = page.width(), h = page.height();
    for (const Shape &shape : inShapes) {
        const RegionFill fill =
            RegionFill::compute(*analysis, shape.inside, LineAnalysis::kDefaultGapClosing);
        QVERIFY2(!fill.isEmpty(),
                 qPrintable(
                     QStringLiteral("nothing filled at %1,%2").arg(shape.inside.x()).arg(shape.inside.y())));
        std::vector<bool> filled(std::size_t(w) * h);
        for (const QRect &r : fill.rects())
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    filled[std::size_t(y) * w + x] = true;
        QImage inside(page.size(), QImage::Format_ARGB32_Premultiplied);
        inside.fill(Qt::transparent);
        {
            QPainter p(&inside);
            p.fillPath(shape.path, Qt::black);
        }
        qint64 insidePixels = 0, insideFilled = 0, leaked = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (alphaAt(band, x, y) != 0)
                    continue;
                const bool f = filled[std::size_t(y) * w + x];
                if (alphaAt(inside, x, y) == 255) {
                    ++insidePixels;
                    insideFilled += f;
                } else if (alphaAt(inside, x, y) == 0) {
                    leaked += f;
                }
            }
        }
        QVERIFY2(insideFilled * 100 >= insidePixels * 95,
                 qPrintable(QStringLiteral("%1 of %2 filled at %3,%4")
                                .arg(insideFilled)
                                .arg(insidePixels)
                                .arg(shape.inside.x())
                                .arg(shape.inside.y())));
        QCOMPARE(leaked, 0);
    }
}

// The fill sees about the regions of `clean` (the page as drawn) on
// `page`: one more or less where a star's tip is pinched off or not, never
// the many of a speckled surround or paper.
void verifyRegionsLike(const QImage &page, const QImage &clean)
{
    const int drawn = regionCount(clean);
    const int cleaned = regionCount(page);
    QVERIFY2(std::abs(cleaned - drawn) <= 2,
             qPrintable(QStringLiteral("%1 regions, %2 on the clean page").arg(cleaned).arg(drawn)));
}

void verifyRegionsOfTheSheet(const QImage &page, const QTransform &sheetToPage)
{
    verifyRegionsLike(page, ScannedPage::sheetLines(page.size(), sheetToPage, ScannedPage::sheetLineWidth));
}

// Width over height of `page` matches the A4 sheet's.
bool hasSheetProportions(const QImage &page)
{
    const QSizeF sheet = ScannedPage::sheetSize;
    return std::abs(page.width() * sheet.height() / (page.height() * sheet.width()) - 1) < 0.02;
}

// The page's pixels per sheet unit, straightened.
QTransform sheetToStraightPage(const QImage &page)
{
    return QTransform::fromScale(page.width() / ScannedPage::sheetSize.width(),
                                 page.height() / ScannedPage::sheetSize.height());
}

} // namespace

Q_DECLARE_METATYPE(ScannedPage::Camera)

class TestScanCleanup : public QObject {
    Q_OBJECT
private slots:
    void scanBecomesLinesOnTransparency_data()
    {
        QTest::addColumn<QColor>("paper");
        QTest::addColumn<qreal>("darkCorner");
        QTest::newRow("grey paper") << QColor(215, 215, 212) << 0.6;
        QTest::newRow("yellowed paper") << QColor(235, 225, 200) << 0.6;
        QTest::newRow("yellowed paper, strong gradient") << QColor(235, 225, 200) << 0.4;
    }
    void scanBecomesLinesOnTransparency()
    {
        QFETCH(QColor, paper);
        QFETCH(qreal, darkCorner);
        const QImage scan = scannedPage(paper, darkCorner);
        QVERIFY(!scan.isNull());
        QVERIFY(!ScanCleanup::isCleanLineArt(scan));

        const QImage page = ScanCleanup::clean(scan);
        QCOMPARE(page.size(), scan.size());
        QCOMPARE(page.format(), QImage::Format_ARGB32_Premultiplied);

        // Paper: more than about 4 pixels from any line.
        const QImage nearLines = strokeMask(scan.size(), kLineWidth + 8);
        // The lines' middle, fully covered by their ink.
        const QImage core = strokeMask(scan.size(), 2);
        qint64 paperPixels = 0, clearPaper = 0, corePixels = 0, opaqueCore = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                if (qAlpha(nearLines.pixel(x, y)) == 0) {
                    ++paperPixels;
                    clearPaper += qAlpha(p) == 0;
                }
                if (qAlpha(core.pixel(x, y)) == 255) {
                    ++corePixels;
                    // Opaque and dark (premultiplied: the colour is the ink).
                    opaqueCore += qAlpha(p) >= 240 && std::max({qRed(p), qGreen(p), qBlue(p)}) <= 60;
                }
            }
        }
        QVERIFY2(
            clearPaper * 100 >= paperPixels * 99,
            qPrintable(QStringLiteral("%1 of %2 paper pixels transparent").arg(clearPaper).arg(paperPixels)));
        QVERIFY2(opaqueCore * 100 >= corePixels * 99,
                 qPrintable(QStringLiteral("%1 of %2 line pixels opaque").arg(opaqueCore).arg(corePixels)));
        for (const QPoint &s : kSpecks) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    QVERIFY2(qAlpha(page.pixel(s + QPoint(dx, dy))) == 0,
                             qPrintable(QStringLiteral("dust left at %1,%2").arg(s.x()).arg(s.y())));
        }

        verifyFillsStayInShapes(page, shapes(), strokeMask(scan.size(), kLineWidth + 4));
    }

    // A flat scan of a book's page, the paper tinted and darkened towards
    // the binding: even paper, the binding's shadow gone, the lines whole.
    void flatScanComesOutEven_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("paper");
        QTest::addColumn<qreal>("bindingShadow");
        QTest::newRow("150 dpi A4, yellowed") << QSize(1240, 1754) << QColor(236, 226, 200) << 0.35;
        QTest::newRow("150 dpi A4, grey, deep shadow") << QSize(1240, 1754) << QColor(214, 214, 210) << 0.3;
        QTest::newRow("600 dpi A4, yellowed") << QSize(4960, 7016) << QColor(236, 226, 200) << 0.35;
    }
    void flatScanComesOutEven()
    {
        QFETCH(QSize, size);
        QFETCH(QColor, paper);
        QFETCH(qreal, bindingShadow);
        const QImage scan = ScannedPage::flatScan(size, paper, bindingShadow);
        QVERIFY(!ScanCleanup::isCleanLineArt(scan));
        const QImage page = ScanCleanup::clean(scan);
        QCOMPARE(page.size(), size);

        const QTransform toPage = QTransform::fromScale(size.width() / ScannedPage::sheetSize.width(),
                                                        size.height() / ScannedPage::sheetSize.height());
        // The binding's side holds no lines: nothing of its shadow is left.
        QCOMPARE(inkIn(page, QRect(0, 0, size.width() * 4 / 100, size.height())), 0);
        const QImage nearLines = ScannedPage::sheetLines(size, toPage, ScannedPage::sheetLineWidth + 6);
        const QImage core = ScannedPage::sheetLines(size, toPage, ScannedPage::sheetLineWidth / 2);
        qint64 paperPixels = 0, clearPaper = 0, corePixels = 0, opaqueCore = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                if (alphaAt(nearLines, x, y) == 0) {
                    ++paperPixels;
                    clearPaper += alphaAt(page, x, y) == 0;
                }
                if (alphaAt(core, x, y) == 255) {
                    ++corePixels;
                    opaqueCore += alphaAt(page, x, y) >= 240;
                }
            }
        QCOMPARE(clearPaper, paperPixels);
        QVERIFY2(opaqueCore * 100 >= corePixels * 99,
                 qPrintable(QStringLiteral("%1 of %2 line pixels opaque").arg(opaqueCore).arg(corePixels)));
        verifyRegionsOfTheSheet(page, toPage);
    }

    // A photo of a sheet on a table, its four corners in sight: the sheet cut
    // out and made a rectangle of A4's proportions, nothing of the table
    // left, its marks in its corners, its shapes fillable.
    void photographedSheetIsCutOutAndStraightened_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<int>("surround");
        QTest::addColumn<Camera>("camera");
        QTest::addColumn<int>("carrier");
        const int jpeg = int(Carrier::Jpeg);
        QTest::newRow("dark wood") << QSize(900, 1200) << int(Surround::DarkWood) << Camera{} << jpeg;
        QTest::newRow("mid-brown wood, tipped further")
            << QSize(900, 1200) << int(Surround::MidBrownWood)
            << Camera{24, -8, -5, QPointF(0.03, 0.02), 0.75} << jpeg;
        QTest::newRow("textured cloth, landscape photo")
            << QSize(1200, 900) << int(Surround::Cloth) << Camera{12, 10, -7, QPointF(-0.04, 0), 0.88}
            << jpeg;
        QTest::newRow("saved as a PDF page") << QSize(900, 1200) << int(Surround::DarkWood)
                                             << Camera{18, -4, 6, QPointF(), 0.8} << int(Carrier::PdfPage);
        QTest::newRow("in a PDF page with margins") << QSize(900, 1200) << int(Surround::MidBrownWood)
                                                    << Camera{} << int(Carrier::PdfPageWithMargins);
        QTest::newRow("paper made transparent") << QSize(900, 1200) << int(Surround::MidBrownWood) << Camera{}
                                                << int(Carrier::PaperMadeTransparent);
    }
    void photographedSheetIsCutOutAndStraightened()
    {
        QFETCH(QSize, frame);
        QFETCH(int, surround);
        QFETCH(Camera, camera);
        QFETCH(int, carrier);
        const QImage photo = carried(ScannedPage::photo(frame, Surround(surround), camera), Carrier(carrier));
        QVERIFY(!photo.isNull());
        QVERIFY(!ScanCleanup::isCleanLineArt(photo));
        const QImage page = ScanCleanup::clean(photo);
        QCOMPARE(page.format(), QImage::Format_ARGB32_Premultiplied);

        QVERIFY2(hasSheetProportions(page),
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));

        // No frame: the page's border holds no ink.
        const int border = std::max(page.width(), page.height()) * 25 / 1000;
        const QRect inner = page.rect().adjusted(border, border, -border, -border);
        QCOMPARE(inkIn(page, page.rect()) - inkIn(page, inner), 0);

        // Straight: each corner mark lies where the sheet has it.
        const QTransform toPage = sheetToStraightPage(page);
        const qreal tolerance = 0.01 * std::max(page.width(), page.height());
        for (const QPointF &mark : ScannedPage::cornerMarks()) {
            const QPointF expected = toPage.map(mark);
            const int reach = int(4 * tolerance + ScannedPage::cornerMarkRadius * toPage.m11());
            QPointF sum;
            qreal ink = 0;
            const QRect around = QRect(expected.toPoint(), QSize()).adjusted(-reach, -reach, reach, reach);
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x) {
                    const int a = alphaAt(page, x, y);
                    sum += a * QPointF(x + 0.5, y + 0.5);
                    ink += a;
                }
            QVERIFY2(ink > 0,
                     qPrintable(QStringLiteral("no mark near %1,%2").arg(expected.x()).arg(expected.y())));
            const QPointF found = sum / ink;
            QVERIFY2(QLineF(found, expected).length() <= tolerance,
                     qPrintable(QStringLiteral("mark at %1,%2, expected at %3,%4")
                                    .arg(found.x())
                                    .arg(found.y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        }

        verifyFillsStayInShapes(
            page, sheetShapesOn(toPage),
            ScannedPage::sheetLines(page.size(), toPage,
                                    ScannedPage::sheetLineWidth + 2 * tolerance / toPage.m11()));
        verifyRegionsOfTheSheet(page, toPage);
    }

    // A sheet with a heavy frame printed near its edge: the frame is the
    // sheet's, not the edge of the table, and comes out whole with it.
    void printedFrameStaysWithTheSheet()
    {
        const ScannedPage::Photo photo =
            ScannedPage::photo(QSize(900, 1200), Surround::DarkWood, Camera{}, 1, true);
        const QImage page = ScanCleanup::clean(photo.image);
        QVERIFY2(hasSheetProportions(page),
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        const QTransform toPage = sheetToStraightPage(page);
        const int tolerance = std::max(page.width(), page.height()) / 100;
        QPainterPath frame;
        frame.addRect(ScannedPage::printedFrameRect);
        for (int i = 0; i < 400; ++i) {
            const QPoint at = toPage.map(frame.pointAtPercent(i / 400.0)).toPoint();
            int darkest = 0;
            for (int dy = -tolerance; dy <= tolerance; ++dy)
                for (int dx = -tolerance; dx <= tolerance; ++dx)
                    if (page.rect().contains(at + QPoint(dx, dy)))
                        darkest = std::max(darkest, alphaAt(page, at.x() + dx, at.y() + dy));
            QVERIFY2(darkest == 255,
                     qPrintable(QStringLiteral("frame missing at %1,%2").arg(at.x()).arg(at.y())));
        }
        // Between the frame and the sheet's edge, paper.
        const QRectF frameRect = ScannedPage::printedFrameRect;
        const int margin =
            int(toPage.m11() * (frameRect.left() - ScannedPage::printedFrameWidth / 2)) - tolerance;
        QVERIFY(margin > 0);
        const QRect inner = page.rect().adjusted(margin, margin, -margin, -margin);
        QCOMPARE(inkIn(page, page.rect()) - inkIn(page, inner), 0);

        QImage clean = ScannedPage::sheetLines(page.size(), toPage, ScannedPage::sheetLineWidth);
        {
            QPainter p(&clean);
            p.setRenderHint(QPainter::Antialiasing);
            p.setTransform(toPage);
            p.setPen(QPen(Qt::black, ScannedPage::printedFrameWidth));
            p.drawRect(frameRect);
        }
        verifyRegionsLike(page, clean);
    }

    // A photo in which the sheet runs off the picture: no corners to
    // straighten by, and still all around the sheet's outline comes out
    // clear, never as ink.
    void sheetWithoutCornersKeepsItsSurroundClear_data()
    {
        QTest::addColumn<int>("surround");
        QTest::addColumn<Camera>("camera");
        QTest::newRow("off the bottom, dark wood")
            << int(Surround::DarkWood) << Camera{12, 5, 3, QPointF(0, 0.18), 0.85};
        QTest::newRow("off the side, cloth")
            << int(Surround::Cloth) << Camera{10, -6, -4, QPointF(0.22, 0), 0.8};
    }
    void sheetWithoutCornersKeepsItsSurroundClear()
    {
        QFETCH(int, surround);
        QFETCH(Camera, camera);
        const ScannedPage::Photo photo = ScannedPage::photo(QSize(900, 1200), Surround(surround), camera);
        const QImage page = ScanCleanup::clean(photo.image);
        QCOMPARE(page.size(), photo.image.size());

        // The sheet, a little larger: what lies outside is the table.
        const QSizeF sheet = ScannedPage::sheetSize;
        QPainterPath outline;
        outline.addRect(QRectF(QPointF(), sheet).adjusted(-10, -10, 10, 10));
        QImage sheetMask(page.size(), QImage::Format_ARGB32_Premultiplied);
        sheetMask.fill(Qt::transparent);
        {
            QPainter p(&sheetMask);
            p.fillPath(photo.sheetToPhoto.map(outline), Qt::black);
        }
        qint64 surroundInk = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                surroundInk += alphaAt(sheetMask, x, y) == 0 && alphaAt(page, x, y) != 0;
        QCOMPARE(surroundInk, 0);

        verifyFillsStayInShapes(
            page, sheetShapesOn(photo.sheetToPhoto),
            ScannedPage::sheetLines(page.size(), photo.sheetToPhoto, ScannedPage::sheetLineWidth + 6));
        verifyRegionsOfTheSheet(page, photo.sheetToPhoto);
    }

    void cleanLineArtComesBackUnchanged_data()
    {
        QTest::addColumn<QImage>("page");
        QTest::newRow("black on transparent") << lineArt(false);
        QTest::newRow("black on white") << lineArt(true);
        QTest::newRow("black on transparent, through PNG") << throughPng(lineArt(false));
        QTest::newRow("black on white, through PNG") << throughPng(lineArt(true));
        QTest::newRow("coloured picture on white") << lineArt(true, Fills::Coloured);
        QTest::newRow("grey shading on transparent") << lineArt(false, Fills::Grey);
        QTest::newRow("grey shading, paper made transparent")
            << paperMadeTransparent(lineArt(true, Fills::Grey));
        QImage sheet(QSize(707, 1000), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter p(&sheet);
            p.drawImage(0, 0, ScannedPage::sheetLines(sheet.size(), QTransform::fromScale(0.707, 0.707), 5));
        }
        QTest::newRow("the printed sheet, on white") << sheet;
    }
    void cleanLineArtComesBackUnchanged()
    {
        QFETCH(QImage, page);
        QVERIFY(ScanCleanup::isCleanLineArt(page));
        const QImage cleaned = ScanCleanup::clean(page);
        QCOMPARE(cleaned.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(cleaned, page.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // A page handed over (its memory then the result's where they are of
    // one size and kind) comes out as one still held elsewhere does; a page
    // still held is not written to.
    void handedOverPageComesOutTheSame_data()
    {
        QTest::addColumn<QImage>("page");
        const QImage scan = scannedPage(QColor(235, 225, 200), 0.6);
        QTest::newRow("scan") << scan;
        QTest::newRow("scan, paper made transparent") << paperMadeTransparent(scan);
        QTest::newRow("scan, not premultiplied") << scan.convertToFormat(QImage::Format_ARGB32);
        QTest::newRow("photo of a sheet on a table")
            << ScannedPage::photo(QSize(900, 1200), Surround::DarkWood).image;
        QTest::newRow("sheet running off the photo")
            << ScannedPage::photo(QSize(900, 1200), Surround::DarkWood,
                                  Camera{12, 5, 3, QPointF(0, 0.18), 0.85})
                   .image;
        QImage blank(QSize(640, 480), QImage::Format_RGB32);
        QRandomGenerator random(3);
        for (int y = 0; y < blank.height(); ++y)
            for (int x = 0; x < blank.width(); ++x) {
                const int grain = int(random.bounded(9));
                blank.setPixel(x, y, qRgb(228 + grain, 220 + grain, 198 + grain));
            }
        QTest::newRow("blank paper") << blank;
        QTest::newRow("clean line art on white") << lineArt(true);
    }
    void handedOverPageComesOutTheSame()
    {
        QFETCH(QImage, page);
        const QImage before = page.copy();
        const QImage whileHeld = ScanCleanup::clean(page);
        QCOMPARE(page, before);
        QImage own = page.copy();
        const QImage handedOver = ScanCleanup::clean(std::move(own));
        QCOMPARE(handedOver.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(handedOver, whileHeld);
    }
};

// Painting paths into a QImage needs no GUI application, so the test can run without a display.
QTEST_GUILESS_MAIN(TestScanCleanup)
#include "tst_scan_cleanup.moc"
