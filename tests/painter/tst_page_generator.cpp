// The page generator, over a table of kinds x levels x seeds: the same spec
// gives the same bytes, its SVG document draws what its picture shows, its
// ids give the spec back, and the regions it means to close are regions of
// the fill engine at gap closing 0: none leaks into another or outside, and
// none is smaller than its level allows (at level Simple, what a child can
// tap).
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include "painter/generator/page_generator.h"

#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QtTest>
#include <algorithm>
#include <limits>
#include <vector>

Q_DECLARE_METATYPE(PageSpec)

namespace {
constexpr quint32 seeds[] = {1, 2, 907, 4294967295u};

void addSpecRows()
{
    QTest::addColumn<PageSpec>("spec");
    for (const PageKind kind : allPageKinds)
        for (const PageLevel level : allPageLevels)
            for (const quint32 seed : seeds) {
                const PageSpec spec{kind, level, seed};
                QTest::newRow(qPrintable(spec.idText())) << spec;
            }
}

// The largest disc each region holds, as a diameter in pixels: twice the
// greatest distance (chamfer 3-4) from a pixel of the region to a line.
std::vector<double> inscribedDiameters(const LineAnalysis &analysis, const LineAnalysis::Regions &regions)
{
    const int w = analysis.width(), h = analysis.height();
    constexpr int far = 1 << 28;
    std::vector<int> dist(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dist[std::size_t(y) * w + x] = analysis.isLine(x, y) ? 0 : far;
    auto relax = [&](int x, int y, int dx, int dy, int cost) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h)
            return;
        int &d = dist[std::size_t(y) * w + x];
        d = std::min(d, dist[std::size_t(ny) * w + nx] + cost);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            relax(x, y, -1, 0, 3);
            relax(x, y, 0, -1, 3);
            relax(x, y, -1, -1, 4);
            relax(x, y, 1, -1, 4);
        }
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) {
            relax(x, y, 1, 0, 3);
            relax(x, y, 0, 1, 3);
            relax(x, y, 1, 1, 4);
            relax(x, y, -1, 1, 4);
        }
    std::vector<double> diameter(regions.area.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::int32_t basin = analysis.basinAt(x, y);
            if (basin < 0)
                continue;
            double &best = diameter[regions.regionOfBasin[basin]];
            best = std::max(best, 2.0 * dist[std::size_t(y) * w + x] / 3.0);
        }
    return diameter;
}

// Pixels of two pictures of one size whose ink differs by more than a third.
int inkDifferences(const QImage &a, const QImage &b)
{
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differ += std::abs(qAlpha(la[x]) - qAlpha(lb[x])) > 85;
    }
    return differ;
}

int inked(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(line[x]) > 127;
    }
    return n;
}
} // namespace

class TestPageGenerator : public QObject {
    Q_OBJECT
private slots:
    // Made twice, a page is the same document and the same picture; another
    // seed makes another page; and the document, drawn by an SVG renderer,
    // puts its lines where the picture has them.
    void sameSpecSameBytes_data() { addSpecRows(); }
    void sameSpecSameBytes()
    {
        QFETCH(PageSpec, spec);
        const LineDrawing first = PageGenerator::draw(spec);
        const QByteArray svg = first.toSvg(spec.idText());
        QCOMPARE(PageGenerator::draw(spec).toSvg(spec.idText()), svg);
        const QSize size = first.pixelSize(700);
        const QImage picture = first.render(size);
        QCOMPARE(PageGenerator::draw(spec).render(size), picture);
        PageSpec other = spec;
        other.seed ^= 0x5a5a;
        QVERIFY(PageGenerator::draw(other).toSvg(spec.idText()) != svg);

        QVERIFY(svg.startsWith("<?xml"));
        QVERIFY(svg.contains("<title>" + spec.idText().toUtf8() + "</title>"));
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.defaultSize(), PageGenerator::pageSize.toSize());
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        {
            QPainter p(&drawn);
            renderer.render(&p);
        }
        const int ink = inked(picture);
        QVERIFY(ink > 1000);
        const int differ = inkDifferences(picture, drawn);
        QVERIFY2(differ * 50 < ink,
                 qPrintable(QStringLiteral("%1 of %2 ink pixels differ").arg(differ).arg(ink)));
    }

    // Rendered at 2048 px: every marked region is free of lines, each lies
    // in a region of its own apart from the page outside, and every region
    // holds a disc of its level's smallest size.
    void regionsCloseWithoutGapClosing_data() { addSpecRows(); }
    void regionsCloseWithoutGapClosing()
    {
        QFETCH(PageSpec, spec);
        const LineDrawing drawing = PageGenerator::draw(spec);
        const QImage page = drawing.render(drawing.pixelSize(2048));
        const auto analysis = LineAnalysis::analyze(page);
        QVERIFY(analysis);
        const LineAnalysis::Regions &regions = analysis->regions(0);
        const double sx = page.width() / drawing.size().width(), sy = page.height() / drawing.size().height();
        auto regionAt = [&](QPointF p) {
            const std::int32_t basin = analysis->basinAt(int(p.x() * sx), int(p.y() * sy));
            return basin < 0 ? -1 : regions.regionOfBasin[basin];
        };
        auto where = [](QPointF p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); };
        const int outside = regionAt(drawing.outsidePoint());
        QVERIFY(outside >= 0);
        QVERIFY(drawing.regionPoints().size() >= 6);
        QHash<int, QPointF> owner;
        for (const QPointF p : drawing.regionPoints()) {
            const int region = regionAt(p);
            QVERIFY2(region >= 0, qPrintable(where(p) + QStringLiteral(" lies on a line")));
            QVERIFY2(region != outside, qPrintable(QStringLiteral("the region at ") + where(p) +
                                                   QStringLiteral(" leaks outside")));
            QVERIFY2(!owner.contains(region),
                     qPrintable(where(p) + QStringLiteral(" and ") + where(owner.value(region)) +
                                QStringLiteral(" share a region")));
            owner.insert(region, p);
        }

        const std::vector<double> diameter = inscribedDiameters(*analysis, regions);
        const double least = PageGenerator::smallestRegion(spec.level) * sy;
        for (std::size_t r = 0; r < diameter.size(); ++r) {
            if (int(r) == outside || regions.area[r] <= RegionFill::kSpeckArea)
                continue;
            const QRect b = regions.bounds[r];
            QVERIFY2(
                diameter[r] >= least,
                qPrintable(QStringLiteral("the region at %1, %2 x %3 px, holds a disc of %4 px, less than %5")
                               .arg(where(QPointF(b.x() / sx, b.y() / sy)))
                               .arg(b.width())
                               .arg(b.height())
                               .arg(diameter[r])
                               .arg(least)));
        }
    }

    // Both ids give the spec back, and no two specs share one.
    void idsGiveTheSpecBack()
    {
        QSet<qint64> ids;
        QSet<QString> texts;
        for (const PageKind kind : allPageKinds)
            for (const PageLevel level : allPageLevels)
                for (const quint32 seed : {0u, 1u, 907u, 65536u, 4294967295u}) {
                    const PageSpec spec{kind, level, seed};
                    QCOMPARE(PageSpec::fromIdText(spec.idText()), spec);
                    QCOMPARE(PageSpec::fromPageId(spec.pageId()), spec);
                    QVERIFY(spec.pageId() < -1);
                    ids.insert(spec.pageId());
                    texts.insert(spec.idText());
                }
        QCOMPARE(ids.size(), 45);
        QCOMPARE(texts.size(), 45);
        QCOMPARE((PageSpec{PageKind::Mandala, PageLevel::Medium, 1234}.idText()),
                 QString("gen-mandala-2-1234"));
        // Catalog ids and the ids that read as none are no generated pages.
        for (const qint64 id :
             {qint64(0), qint64(-1), qint64(1), qint64(987654321), std::numeric_limits<qint64>::min()})
            QVERIFY(!PageSpec::fromPageId(id));
    }

    void malformedIdTextsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        const char *const texts[] = {"gen-mandala-0-1",
                                     "gen-mandala-4-1",
                                     "gen-cube-1-1",
                                     "gen-mandala-1-01",
                                     "gen-mandala-1-",
                                     "gen-mandala-1-+5",
                                     "gen-mandala-01-5",
                                     "gen-mandala-1-4294967296",
                                     "mandala-1-5",
                                     "gen-mandala-1-5-6",
                                     ""};
        for (const char *t : texts)
            QTest::newRow(*t ? t : "empty") << QString::fromLatin1(t);
    }
    void malformedIdTextsAreRefused()
    {
        QFETCH(QString, text);
        QVERIFY(!PageSpec::fromIdText(text));
    }
};

QTEST_MAIN(TestPageGenerator)
#include "tst_page_generator.moc"
