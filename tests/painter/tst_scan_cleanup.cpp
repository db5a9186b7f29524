// Scanned pages made into lines on transparency: the paper goes, the lines
// stay opaque and bound their regions for the fill, dust goes, and pages
// that already are line art come back unchanged.
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include "painter/pages/scan_cleanup.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

namespace {

constexpr qreal kLineWidth = 3.5;

QPainterPath star(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF p = centre + QPointF(r * std::cos(a), r * std::sin(a));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// The closed shapes of the fixture page and a point inside each.
struct Shape {
    QPainterPath path;
    QPoint inside;
};
QList<Shape> shapes()
{
    return {{circle(QPointF(230, 260), 160), QPoint(230, 260)},
            {star(QPointF(620, 330), 210, 90), QPoint(620, 340)},
            {circle(QPointF(860, 600), 110), QPoint(860, 600)}};
}

// Where the shapes' lines are drawn with a pen of `width`: alpha 255 there.
QImage strokeMask(QSize size, qreal width, bool fillInside = false)
{
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(width > 0 ? QPen(Qt::black, width) : QPen(Qt::NoPen));
    p.setBrush(fillInside ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    for (const Shape &s : shapes())
        p.drawPath(s.path);
    return mask;
}

// Dust on the paper, far from the lines.
const QList<QPoint> kSpecks = {{60, 700}, {480, 640}, {980, 80}, {420, 60}, {700, 700}};

// A printed page as a scanner or camera gives it: dark lines on tinted paper
// lit unevenly (the bottom-right corner at `darkCorner` of the light), with
// noise and dust, through a JPEG at quality 60.
QImage scannedPage(QColor paper, qreal darkCorner)
{
    const QSize size(1024, 768);
    const QImage ink = strokeMask(size, kLineWidth);
    const QColor inkColour(45, 40, 38);
    QRandomGenerator random(7);
    QImage scan(size, QImage::Format_RGB32);
    const qreal diagonal = std::hypot(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(scan.scanLine(y));
        const auto *cover = reinterpret_cast<const QRgb *>(ink.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            qreal a = qAlpha(cover[x]) / 255.0;
            for (const QPoint &s : kSpecks)
                a = std::max(a, (std::abs(x - s.x()) <= 1 && std::abs(y - s.y()) <= 0) ? 1.0 : 0.0);
            const qreal light = 1 - (1 - darkCorner) * std::hypot(x, y) / diagonal;
            // Roughly Gaussian, deviation 6.
            qreal noise = -2;
            for (int k = 0; k < 4; ++k)
                noise += random.generateDouble();
            noise *= 6 * std::sqrt(3.0);
            auto channel = [&](int p, int i) {
                return std::clamp(int(std::lround((p * (1 - a) + i * a) * light + noise)), 0, 255);
            };
            line[x] = qRgb(channel(paper.red(), inkColour.red()), channel(paper.green(), inkColour.green()),
                           channel(paper.blue(), inkColour.blue()));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "JPEG", 60);
    return QImage::fromData(jpeg, "JPEG");
}

// Clean line art: anti-aliased black lines on transparency or white paper.
QImage lineArt(bool onWhite, bool coloured = false)
{
    QImage page(QSize(640, 480), onWhite ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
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
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(circle(QPointF(180, 200), 120));
    p.drawPath(star(QPointF(460, 260), 160, 70));
    return page;
}

QImage throughPng(const QImage &page)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return QImage::fromData(png, "PNG");
}

} // namespace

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

        // A fill click inside each shape fills it to its lines and no further.
        const LineAnalysisPtr analysis = LineAnalysis::analyze(page);
        QVERIFY(analysis);
        const QImage band = strokeMask(scan.size(), kLineWidth + 4);
        for (const Shape &shape : shapes()) {
            const RegionFill fill =
                RegionFill::compute(*analysis, shape.inside, LineAnalysis::kDefaultGapClosing);
            QVERIFY(!fill.isEmpty());
            std::vector<bool> filled(std::size_t(page.width()) * page.height());
            for (const QRect &r : fill.rects())
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        filled[std::size_t(y) * page.width() + x] = true;
            QImage inside(scan.size(), QImage::Format_ARGB32_Premultiplied);
            inside.fill(Qt::transparent);
            {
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
        QTest::newRow("coloured picture on white") << lineArt(true, true);
    }
    void cleanLineArtComesBackUnchanged()
    {
        QFETCH(QImage, page);
        QVERIFY(ScanCleanup::isCleanLineArt(page));
        const QImage cleaned = ScanCleanup::clean(page);
        QCOMPARE(cleaned.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(cleaned, page.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
};

QTEST_GUILESS_MAIN(TestScanCleanup)
#include "tst_scan_cleanup.moc"
