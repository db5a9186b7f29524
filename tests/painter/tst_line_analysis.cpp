// The line analysis, worked out in parallel over strips of rows, gives what
// the one-thread analysis gives on generated pages of every kind: the same
// cells (distance and basin of every pixel, basins in the same order), the
// same regions at gap closings 0, 10 and 30, and the same fills; also with
// several pages analysed at once.
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include "support/reference_line_analysis.h"
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtTest>
#include <cmath>

using TestSupport::ReferenceLineAnalysis;

namespace {

// The constructor leaves the pixels uninitialised, so the fill is what gives every page a defined
// background.
QImage blank(QSize size, QColor background, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage page(size, format);
    page.fill(background);
    return page;
}

// Circles of all sizes in anti-aliased lines, crossed by curves, with gaps
// of 2 to 10 pixels cut into them.
QImage circlesPage(QSize size, quint32 seed, QColor background)
{
    // The fixed seed gives the same page on every run, so a failing row can be repeated. No
    // expected values are stored, so changing the order of the random draws changes the page but
    // not what the test means.
    QRandomGenerator random(seed);
    QImage page = blank(size, background);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    struct Circle {
        QPointF centre;
        double radius;
    };
    std::vector<Circle> circles;
    const double longSide = std::max(size.width(), size.height());
    for (int i = 0; i < 60; ++i) {
        // Spreads the radii evenly on a logarithmic scale, from 4 up to half the long side. For a
        // long side of 700 the base is 87.5, so draws of 0, 0.5 and nearly 1 give about 4, 37 and
        // 350.
        const double radius = 4 * std::pow(longSide / 8, random.generateDouble());
        const QPointF centre(random.bounded(double(size.width())), random.bounded(double(size.height())));
        circles.push_back({centre, radius});
        p.setPen(QPen(Qt::black, 1.5 + random.bounded(3.0)));
        p.drawEllipse(centre, radius, radius);
    }
    for (int i = 0; i < 3; ++i) {
        QPainterPath curve(QPointF(random.bounded(double(size.width())), 0));
        curve.cubicTo(QPointF(random.bounded(double(size.width())), random.bounded(double(size.height()))),
                      QPointF(random.bounded(double(size.width())), random.bounded(double(size.height()))),
                      QPointF(random.bounded(double(size.width())), size.height()));
        p.setPen(QPen(Qt::black, 2.5));
        p.drawPath(curve);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    // Source mode replaces what lies under the brush. With the default mode a transparent brush
    // would leave the lines untouched and the transparent page would get no gaps. It must come
    // after the circles and curves are drawn.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < 80; ++i) {
        const Circle &c = circles[random.bounded(int(circles.size()))];
        const double angle = random.bounded(2 * M_PI);
        // A diameter of 2 to 10 pixels, halved below because drawEllipse takes radii. Each dot is
        // centred on a circle's outline, and one circle can be picked several times or cut beyond
        // the page edge.
        const double gap = 2 + random.bounded(9);
        p.drawEllipse(c.centre + c.radius * QPointF(std::cos(angle), std::sin(angle)), gap / 2, gap / 2);
    }
    return page;
}

// Short strokes in every direction, close together: many small basins
// meeting side by side and corner to corner.
QImage scribblesPage(QSize size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage page = blank(size, Qt::white, QImage::Format_RGB32);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    // One stroke for every 600 pixels, in integer division: 520 by 450 gives 390 strokes, and the
    // 900 by 1 page just one.
    for (int i = 0; i < size.width() * size.height() / 600; ++i) {
        const QPointF from(random.bounded(double(size.width())), random.bounded(double(size.height())));
        const double angle = random.bounded(2 * M_PI);
        const double length = 5 + random.bounded(40.0);
        // An alpha of 90 to 255 mixes faint grey strokes with solid black ones.
        p.setPen(QPen(QColor(0, 0, 0, 90 + random.bounded(166)), 0.7 + random.bounded(2.5)));
        p.drawLine(from, from + length * QPointF(std::cos(angle), std::sin(angle)));
    }
    return page;
}

// A grid of small boxes: thousands of tiny regions and specks.
QImage boxesPage(QSize size)
{
    QImage page = blank(size, Qt::transparent, QImage::Format_ARGB32);
    QPainter p(&page);
    p.setPen(QPen(Qt::black, 1));
    // The step uses k before it is raised, so rows start at 0, 3, 7, 12, 18, 25, 28 and so on.
    for (int y = 0, k = 0; y < size.height(); y += 3 + k % 5, ++k) {
        // Adding k shifts the column pattern from row to row. Steps run from 3 to 8 while outlines
        // are 3 to 6 pixels wide, so some boxes overlap and others stand apart. On the 3 by 2 page
        // a single box is drawn, leaving only pixel (1, 1) open.
        for (int x = 0; x < size.width(); x += 3 + (x / 7 + k) % 6)
            p.drawRect(x, y, 2 + (x + y) % 4, 2 + k % 4);
    }
    return page;
}

// One line across a page: wide areas far past the distance cap, whose
// climbs run a long way along rows and down columns.
QImage oneLinePage(QSize size)
{
    QImage page = blank(size, Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(0, size.height() * 0.3), QPointF(size.width(), size.height() * 0.7));
    return page;
}

// The map starter at document resolution, as the coloring screen has it.
QImage mapPage()
{
    const QImage map(QStringLiteral("/usr/share/tuxpaint/starters/worldmap_europe.png"));
    // A file that can't be loaded gives a null page, which the test takes as its sign to skip the
    // row.
    if (map.isNull())
        return {};
    QImage page = blank(map.size() * (2048.0 / map.width()), Qt::transparent);
    QPainter p(&page);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(page.rect(), map);
    return page;
}

// Where the cells of `analysis` first differ from the reference's; empty
// when they are all the same.
QString firstDifference(const LineAnalysis &analysis, const ReferenceLineAnalysis &reference)
{
    // Must come first: the rows below are read with the analysis's width and height, which would
    // run past a smaller reference.
    if (analysis.size() != reference.size())
        return QStringLiteral("size");
    const int w = analysis.width();
    for (int y = 0; y < analysis.height(); ++y) {
        const std::uint32_t *cells = analysis.cellLine(y);
        const std::uint32_t *expected = reference.cellLine(y);
        // A cell holds distance and basin in one word, so comparing words checks both. Only a
        // differing row is searched for its column, and the mismatch is then sure to lie inside
        // the row.
        if (std::equal(cells, cells + w, expected))
            continue;
        const int x = int(std::mismatch(cells, cells + w, expected).first - cells);
        return QStringLiteral("cell (%1, %2): distance %3 basin %4, expected %5 and %6")
            .arg(x)
            .arg(y)
            .arg(LineAnalysis::distance2OfCell(cells[x]))
            .arg(LineAnalysis::basinOfCell(cells[x]))
            .arg(LineAnalysis::distance2OfCell(expected[x]))
            .arg(LineAnalysis::basinOfCell(expected[x]));
    }
    return {};
}

} // namespace

class TestLineAnalysis : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds this slot by the test's name plus _data, so the two must be renamed together.
    // The column name and type must also match the QFETCH in the test.
    void matchesTheOneThreadAnalysis_data()
    {
        QTest::addColumn<QImage>("page");
        QTest::newRow("circles, white") << circlesPage(QSize(700, 613), 3, Qt::white);
        QTest::newRow("circles, transparent") << circlesPage(QSize(389, 1100), 8, Qt::transparent);
        QTest::newRow("scribbles") << scribblesPage(QSize(520, 450), 5);
        QTest::newRow("tiny boxes") << boxesPage(QSize(611, 333));
        QTest::newRow("one line") << oneLinePage(QSize(300, 1000));
        QTest::newRow("blank") << blank(QSize(90, 777), Qt::white);
        QTest::newRow("all line") << blank(QSize(50, 130), Qt::black);
        QTest::newRow("one row") << scribblesPage(QSize(900, 1), 2);
        // The line runs from about row 210 to row 490 of the single column, leaving open pixels
        // above and below it.
        QTest::newRow("one column") << oneLinePage(QSize(1, 700));
        QTest::newRow("a few pixels") << boxesPage(QSize(3, 2));
        QTest::newRow("map") << mapPage();
    }

    void matchesTheOneThreadAnalysis()
    {
        QFETCH(QImage, page);
        // Skips only this data row; the other pages still run.
        if (page.isNull())
            QSKIP("the map page is not installed");
        const ReferenceLineAnalysis reference(page);
        // Two empty results would agree with each other and prove nothing.
        QVERIFY(!reference.isEmpty());
        const LineAnalysisPtr analysis = LineAnalysis::analyze(page);
        QVERIFY(analysis);
        QCOMPARE(analysis->basinCount(), reference.basinCount());
        const QString difference = firstDifference(*analysis, reference);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const int w = page.width();

        for (const int gapClosing : {0, LineAnalysis::kDefaultGapClosing, LineAnalysis::kMaxGapClosing}) {
            const LineAnalysis::Regions &regions = analysis->regions(gapClosing);
            const LineAnalysis::Regions expected = reference.regions(gapClosing);
            // Compares the region number of each basin, so the numbering has to match and not just
            // the grouping.
            QCOMPARE(regions.regionOfBasin, expected.regionOfBasin);
            QCOMPARE(regions.bounds, expected.bounds);
            QCOMPARE(regions.area, expected.area);

            // The fill of each region covers the region's pixels as the
            // reference has them, and beyond them only lines and specks.
            const std::int32_t regionCount = std::int32_t(expected.bounds.size());
            // One start point for each region, the first of its pixels in reading order; x = -1
            // means none found yet.
            std::vector<QPoint> inside(regionCount, QPoint(-1, -1));
            // Region of every page pixel, with -1 kept where the reference has no basin.
            std::vector<std::int32_t> regionAt(std::size_t(w) * page.height(), -1);
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::int32_t basin = ReferenceLineAnalysis::basinOfCell(reference.cellLine(y)[x]);
                    if (basin < 0)
                        continue;
                    const std::int32_t region = expected.regionOfBasin[basin];
                    regionAt[std::size_t(y) * w + x] = region;
                    if (inside[region].x() < 0)
                        inside[region] = QPoint(x, y);
                }
            }
            for (std::int32_t region = 0; region < regionCount; ++region) {
                const RegionFill fill = RegionFill::compute(*analysis, inside[region], gapClosing);
                // Counts the region's own pixels, although the mask may cover more.
                QCOMPARE(fill.regionPixelCount(), expected.area[region]);
                QVERIFY(fill.bounds().contains(expected.bounds[region]));
                std::int64_t covered = 0;
                for (int y = 0; y < fill.bounds().height(); ++y) {
                    const uchar *mask = fill.mask().constScanLine(y);
                    for (int x = 0; x < fill.bounds().width(); ++x) {
                        const QPoint at = fill.bounds().topLeft() + QPoint(x, y);
                        // Mask coordinates start at the corner of the fill's bounds. With the
                        // corner at (40, 10), mask pixel (3, 2) is page pixel (43, 12). The lookup
                        // relies on the bounds staying within the page.
                        const std::int32_t other = regionAt[std::size_t(at.y()) * w + at.x()];
                        if (other == region) {
                            QVERIFY(mask[x]);
                            ++covered;
                        } else if (mask[x] && other >= 0) {
                            // Another region may be covered only if it is small enough to be a
                            // speck. Pixels of no region may be covered or not.
                            QVERIFY(expected.area[other] <= RegionFill::kSpeckArea);
                        }
                    }
                }
                // The loop sees only pixels inside the fill's bounds, so the total shows that none
                // of the region was left outside.
                QCOMPARE(covered, expected.area[region]);
            }
        }
    }

    void analysesAtOnceDoNotMix()
    {
        // Pages analysed at the same time, each on a thread of its own, all
        // sharing the engine's helper threads.
        const QList<QImage> pages = {circlesPage(QSize(700, 613), 3, Qt::white),
                                     scribblesPage(QSize(520, 450), 5), boxesPage(QSize(611, 333)),
                                     oneLinePage(QSize(300, 1000))};
        // Declared after the pages, so if a check returns early the pool's destructor waits for
        // running jobs while the pages still exist.
        QThreadPool pool;
        // Two rounds of four pages make eight jobs, one thread for each, so none has to queue and
        // each page is also analysed alongside itself.
        pool.setMaxThreadCount(int(pages.size()) * 2);
        QList<QFuture<LineAnalysisPtr>> futures;
        for (int round = 0; round < 2; ++round) {
            for (const QImage &page : pages)
                futures.append(LineAnalysis::analyzeAsync(page, &pool));
        }
        for (int i = 0; i < futures.size(); ++i) {
            // Blocks until that job is done.
            const LineAnalysisPtr analysis = futures[i].result();
            QVERIFY(analysis);
            // Futures were added page by page in each round, so the remainder finds the page:
            // future 5 is page 1, the scribbles.
            const QString difference =
                firstDifference(*analysis, ReferenceLineAnalysis(pages[i % pages.size()]));
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(i) + difference));
        }
    }
};

// No GUI application is created, which is enough for painting shapes on a QImage; drawing text
// would need one.
QTEST_GUILESS_MAIN(TestLineAnalysis)
#include "tst_line_analysis.moc"
