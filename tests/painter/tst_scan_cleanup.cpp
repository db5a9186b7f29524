// Scanned pages made into lines on transparency: the paper goes, the lines
// stay opaque and bound their regions for the fill, dust goes, and pages
// that already are line art come back unchanged.
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include "painter/pages/scan_cleanup.h"
#include "support/scanned_page.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>
#include <cmath>

namespace {

using ScannedPage::circle;
using ScannedPage::Shape;
using ScannedPage::shapes;
using ScannedPage::star;
using ScannedPage::strokeMask;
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

// Clean line art: anti-aliased black lines on transparency or white paper.
QImage lineArt(bool onWhite, bool coloured = false)
{
    QImage page(QSize(640, 480), onWhite ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the fill has to come before any painting.
    page.fill(onWhite ? Qt::white : Qt::transparent);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    if (coloured) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 60, 40));
        p.drawPath(circle(QPointF(180, 200), 120));
        p.setBrush(QColor(40, 120, 220));
        p.drawPath(star(QPointF(460, 260), 160, 70));
    }
    // The outlines go on after the coloured areas so that the lines lie on top, and the brush is
    // cleared because drawPath would otherwise fill both shapes again.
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

} // namespace

// Qt Test runs each private slot once per row of the slot with the same name plus _data. A failing
// QVERIFY or QCOMPARE returns from the slot, so later steps can rely on earlier checks.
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
        // Pixels between the two masks, the soft edges of the lines, count as neither paper nor
        // core, since partial alpha is legitimate there.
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
        // Multiplying both sides keeps the percentage in whole numbers: of 10000 paper pixels,
        // 9900 clear ones pass and 9899 fail.
        QVERIFY2(
            clearPaper * 100 >= paperPixels * 99,
            qPrintable(QStringLiteral("%1 of %2 paper pixels transparent").arg(clearPaper).arg(paperPixels)));
        QVERIFY2(opaqueCore * 100 >= corePixels * 99,
                 qPrintable(QStringLiteral("%1 of %2 line pixels opaque").arg(opaqueCore).arg(corePixels)));
        // Dust gets its own check without tolerance, because the 1% allowed above could hide it: a
        // 7 by 5 window is 35 pixels, while 100000 paper pixels may include 1000 that are not
        // clear.
        for (const QPoint &s : kSpecks) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    QVERIFY2(qAlpha(page.pixel(s + QPoint(dx, dy))) == 0,
                             qPrintable(QStringLiteral("dust left at %1,%2").arg(s.x()).arg(s.y())));
        }

        // A fill click inside each shape fills it to its lines and no further.
        const LineAnalysisPtr analysis = LineAnalysis::analyze(page);
        // The analysis is dereferenced for every shape below, so a null result must stop the test
        // here.
        QVERIFY(analysis);
        // The fill may end anywhere within 2 pixels of a line's edge, so this band is left out of
        // both counts.
        const QImage band = strokeMask(scan.size(), kLineWidth + 4);
        for (const Shape &shape : shapes()) {
            const RegionFill fill =
                RegionFill::compute(*analysis, shape.inside, LineAnalysis::kDefaultGapClosing);
            QVERIFY(!fill.isEmpty());
            // The rectangles become one flag per pixel, row by row, so overlapping ones count
            // once. The index is unchecked and relies on the rectangles staying within the page.
            std::vector<bool> filled(std::size_t(page.width()) * page.height());
            for (const QRect &r : fill.rects())
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        filled[std::size_t(y) * page.width() + x] = true;
            QImage inside(scan.size(), QImage::Format_ARGB32_Premultiplied);
            inside.fill(Qt::transparent);
            {
                // Without the antialiasing hint the path covers a pixel fully or not at all, so
                // alpha is 255 or 0. The inner scope ends the painter before the image is read.
                QPainter p(&inside);
                p.fillPath(shape.path, Qt::black);
            }
            qint64 insidePixels = 0, insideFilled = 0, leaked = 0;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    if (qAlpha(band.pixel(x, y)) != 0)
                        continue;
                    const bool f = filled[std::size_t(y) * page.width() + x];
                    if (qAlpha(inside.pixel(x, y)) == 255) {
                        ++insidePixels;
                        insideFilled += f;
                    } else if (qAlpha(inside.pixel(x, y)) == 0) {
                        // A single filled pixel outside the shape and beyond the band fails the
                        // test, whereas up to 5% of the inside may stay unfilled.
                        leaked += f;
                    }
                }
            }
            QVERIFY2(insideFilled * 100 >= insidePixels * 95,
                     qPrintable(QStringLiteral("%1 of %2 filled").arg(insideFilled).arg(insidePixels)));
            QCOMPARE(leaked, 0);
        }
    }

    void cleanLineArtComesBackUnchanged_data()
    {
        QTest::addColumn<QImage>("page");
        QTest::newRow("black on transparent") << lineArt(false);
        QTest::newRow("black on white") << lineArt(true);
        QTest::newRow("black on transparent, through PNG") << throughPng(lineArt(false));
        QTest::newRow("black on white, through PNG") << throughPng(lineArt(true));
        // Large coloured areas must not make a page count as a scan.
        QTest::newRow("coloured picture on white") << lineArt(true, true);
    }
    void cleanLineArtComesBackUnchanged()
    {
        QFETCH(QImage, page);
        QVERIFY(ScanCleanup::isCleanLineArt(page));
        const QImage cleaned = ScanCleanup::clean(page);
        QCOMPARE(cleaned.format(), QImage::Format_ARGB32_Premultiplied);
        // Pages on white are expected to keep their opaque white, since only the format may
        // change. Image equality also compares formats, hence the conversion.
        QCOMPARE(cleaned, page.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
};

// Painting paths into a QImage needs no GUI application, so the test can run without a display.
QTEST_GUILESS_MAIN(TestScanCleanup)
#include "tst_scan_cleanup.moc"
