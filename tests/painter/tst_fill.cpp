// The fill: regions from the page's lines, gaps closed up to the setting,
// corners kept, no light seam under the lines, and the fill drawable painted,
// erased and undone like a stroke.
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/fill_tool.h"
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include "painter/views/painters/painter.h"
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QtTest>
#include <cmath>
#include <optional>

namespace {

// Fully opaque, so an alpha of 255 in a layer tells that a pixel is wholly filled.
constexpr QRgb kFill = 0xFF2F80E0;

enum class Background { Transparent, White };

// A blank page of `size` in the given background.
QImage blankPage(QSize size, Background background)
{
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    page.fill(background == Background::White ? Qt::white : Qt::transparent);
    return page;
}

// Gives an anti-aliased painter for outlines, which the caller owns and must delete. The callers
// here hold it in a unique_ptr, and where the page is analysed in the same function a block ends
// the painter first.
QPainter *linePainter(QImage &page, qreal width)
{
    auto *p = new QPainter(&page);
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(Qt::black, width));
    // Without a brush the inside of a shape stays as the page was, so only its line is there to be
    // found.
    p->setBrush(Qt::NoBrush);
    return p;
}

// An anti-aliased ring of `radius` (line centre) and `width` around the
// centre of the page, with a cut of `gap` whole pixels at its right side.
QImage ringPage(QSize size, qreal radius, qreal width, int gap, Background background)
{
    QImage page = blankPage(size, background);
    std::unique_ptr<QPainter> p(linePainter(page, width));
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    p->drawEllipse(centre, radius, radius);
    if (gap > 0) {
        // Source mode replaces the pixels. Under the usual blending, painting with a transparent
        // colour would change nothing and the ring would stay closed.
        p->setCompositionMode(QPainter::CompositionMode_Source);
        // Wider than the line by some pixels on both sides, so that its soft edges go too. For
        // centre 110, radius 60, width 3 and gap 3 the cut starts at (165, 109) and is 10 wide and
        // 3 high.
        const QRect cut(int(centre.x() + radius - width - 2), int(centre.y()) - gap / 2, int(2 * width + 4),
                        gap);
        p->fillRect(cut, background == Background::White ? QColor(Qt::white) : QColor(Qt::transparent));
    }
    return page;
}

// A page with a shape of narrow parts in anti-aliased black lines on white,
// turned by `degrees` about the page's centre: the shape's outline, where to
// click in its wide part and, for the outline with a gap, the gap's centre.
struct NarrowShape {
    QImage page;
    // Runs along the middle of the drawn line, so half the line's width lies inside it. Like click
    // and gap, it is already turned and in page coordinates.
    QPainterPath outline;
    QPointF click;
    std::optional<QPointF> gap;
};

// Builds the shape around (0, 0), turns it and moves it to the middle of a 300 x 300 page, then
// draws its outline there. The "leaf with a gap" kind has no branch of its own and takes the
// leaf's shape in the last one.
NarrowShape narrowShape(const QString &kind, qreal lineWidth, int gapClosing, qreal degrees)
{
    const QSize size(300, 300);
    QPainterPath path;
    QPointF click(0, 0);
    if (kind == "wedge") {
        // About 11 degrees.
        path.addPolygon(QPolygonF({QPointF(-125, 0), QPointF(125, -24), QPointF(125, 24)}));
        path.closeSubpath();
        click = QPointF(105, 0);
    } else if (kind == "leg") {
        // A round body with a leg whose inside is two pixels wider than the
        // gap closing, ending in a rounded foot.
        const qreal half = (gapClosing + 2 + lineWidth) / 2;
        // half is measured to the middle of the line. With a gap closing of 20 and a line of 3 it
        // is 12.5: the lines lie 25 apart and leave 22 pixels between them, two more than the gap
        // closing.
        QPainterPath body;
        body.addEllipse(QPointF(-70, 0), 50, 50);
        QPainterPath leg(QPointF(-70, -half));
        leg.lineTo(QPointF(110, -half));
        leg.quadTo(QPointF(110 + 2 * half, 0), QPointF(110, half));
        leg.lineTo(QPointF(-70, half));
        leg.closeSubpath();
        // Joining the two removes the lines where they overlap; drawn separately, the body's edge
        // would shut the leg off as a region of its own.
        path = body.united(leg);
        click = QPointF(-70, 0);
    } else {
        // A leaf: two curves meeting in sharp tips, 250 pixels long, 60 wide.
        path.moveTo(-125, 0);
        // A quadratic curve reaches half the height of its control point, so 62 gives 31 pixels
        // above the middle and as many below.
        path.quadTo(QPointF(0, -62), QPointF(125, 0));
        path.quadTo(QPointF(0, 62), QPointF(-125, 0));
    }
    QTransform turn;
    // The calls work on a point in reverse order: it is turned about (0, 0) first and then moved.
    // At 90 degrees the wedge's click (105, 0) becomes (0, 105) and then (150, 255).
    turn.translate(size.width() / 2.0, size.height() / 2.0);
    turn.rotate(degrees);
    NarrowShape shape{blankPage(size, Background::White), turn.map(path), turn.map(click), std::nullopt};
    std::unique_ptr<QPainter> p(linePainter(shape.page, lineWidth));
    p->drawPath(shape.outline);
    if (kind == "leaf with a gap") {
        // A gap of about 6 pixels in the outline, 30 pixels from a tip.
        shape.gap = shape.outline.pointAtPercent(0.44);
        // White without a pen, painted after the outline, so that it rubs out the line at this
        // place.
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::white);
        p->drawEllipse(*shape.gap, 3, 3);
    }
    return shape;
}

// `page` scaled up `factor` times, smoothly, as a small page brought to
// document size.
QImage scaledUp(const QImage &page, int factor)
{
    if (factor == 1)
        return page;
    // At 3 times, a page of 100 x 100 becomes 300 x 300, and a line of one pixel turns into a soft
    // band some pixels wide.
    QImage large(page.size() * factor, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    QPainter p(&large);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(large.rect(), page);
    return large;
}

LineAnalysisPtr analyze(const QImage &page)
{
    // Ends the whole run if there is no analysis, so the tests can use the result without a check
    // of their own.
    LineAnalysisPtr analysis = LineAnalysis::analyze(page);
    if (!analysis)
        qFatal("no analysis");
    return analysis;
}

// The fill drawn into a transparent layer of `size`.
QImage layerOf(const DrawableList &drawables, QSize size)
{
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    Painter(drawables, nullptr).paint(p, QSizeF(size));
    return layer;
}

// Wraps the region in a drawable, so it passes through the same Painter as a real drawing.
QImage layerOf(const RegionFill &fill, QSize size, QRgb color = kFill)
{
    return layerOf({std::make_shared<const FillDrawable>(fill, QColor::fromRgba(color))}, size);
}

// Looks through the rectangles one after another, in page pixels. An empty region has none and
// gives false.
bool contains(const RegionFill &fill, QPoint p)
{
    for (const QRect &r : fill.rects()) {
        if (r.contains(p))
            return true;
    }
    return false;
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// `top` composited over `bottom` (premultiplied source-over).
QRgb over(QRgb top, QRgb bottom)
{
    const int a = qAlpha(top);
    // Adding 127 before dividing by 255 rounds to the nearest value. Black at alpha 128 over white
    // gives 0 + (255 * 127 + 127) / 255 = 127.
    auto mix = [a](int t, int b) { return t + (b * (255 - a) + 127) / 255; };
    return qRgba(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)),
                 mix(qBlue(top), qBlue(bottom)), mix(a, qAlpha(bottom)));
}

int lightness(QRgb c)
{
    // The weights add up to 256, so one step of grey is 256 units and white is 65280.
    return qRed(c) * 77 + qGreen(c) * 150 + qBlue(c) * 29;
}

} // namespace

// Lets the enum travel through the test data columns. The macro has to stand outside the unnamed
// namespace, at global scope.
Q_DECLARE_METATYPE(Background)

class TestFill : public QObject {
    Q_OBJECT
private slots:
    void closedRingFillsItsInsideUpToTheLine_data()
    {
        QTest::addColumn<Background>("background");
        QTest::addColumn<int>("scale");
        QTest::newRow("black on transparent") << Background::Transparent << 1;
        QTest::newRow("black on white") << Background::White << 1;
        // A small page scaled up smoothly: the line's edge fades over several pixels.
        QTest::newRow("black on transparent, scaled up 4x") << Background::Transparent << 4;
        QTest::newRow("black on white, scaled up 5x") << Background::White << 5;
    }
    // Follows rays from the centre to the line and looks for pixels where white paper would show,
    // then counts what is filled and makes sure that nothing beyond the line is.
    void closedRingFillsItsInsideUpToTheLine()
    {
        QFETCH(Background, background);
        QFETCH(int, scale);
        const QSize size(160, 160);
        const QPointF centre(80, 80);
        const qreal radius = 50;
        const qreal width = 4;
        auto page = [&](Background b) {
            // Draws the ring small and enlarges it. At scale 4 the page is 40 pixels with radius
            // 12.5 and width 1, which comes out at 160, 50 and 4. All rows thus share the same
            // geometry and differ in the softness of the line.
            return scaledUp(ringPage(size / scale, radius / scale, width / scale, 0, b), scale);
        };
        const LineAnalysisPtr analysis = analyze(page(background));

        const RegionFill inside =
            RegionFill::compute(*analysis, QPoint(80, 80), LineAnalysis::kDefaultGapClosing);
        QVERIFY(!inside.isEmpty());
        const QImage layer = layerOf(inside, size);
        // The user sees the page's lines over the fill over white paper. Along
        // every ray from the centre, no pixel up to the line's darkest may be
        // lighter than the fill with the line over it: that would be paper
        // showing through between the fill and the line.
        const QImage lines = page(Background::Transparent);
        // A ray each quarter of a degree. At radius 50 two neighbours are about 0.22 pixels apart,
        // so the line is looked at all the way round.
        for (int k = 0; k < 1440; ++k) {
            const QPointF direction(std::cos(k * M_PI / 720), std::sin(k * M_PI / 720));
            QList<QPoint> ray;
            // Steps of 0.2 meet the same pixel several times in a row, so a pixel is added just
            // when it differs from the last. The end lies past the line's outer edge: 62 pixels
            // out at scale 4.
            for (qreal t = 0; t < radius + width + 2 * scale; t += 0.2) {
                const QPointF at = centre + t * direction;
                const QPoint pixel(int(std::floor(at.x())), int(std::floor(at.y())));
                if (ray.isEmpty() || ray.last() != pixel)
                    ray.append(pixel);
            }
            // The darkest pixel along the ray: the first of the line's core,
            // or where the line's ink first falls again.
            qsizetype darkest = 0;
            while (darkest + 1 < ray.size()) {
                const int ink = analysis->inkAt(ray[darkest].x(), ray[darkest].y());
                const int next = analysis->inkAt(ray[darkest + 1].x(), ray[darkest + 1].y());
                // Ink that falls ends the walk only from kLineInk upwards, so a faint unevenness
                // before the line is not taken for its darkest place. If neither condition is met,
                // the walk ends at the ray's last pixel.
                if (ink >= RegionFill::kCoreInk || (ink >= LineAnalysis::kLineInk && next < ink))
                    break;
                ++darkest;
            }
            for (qsizetype i = 0; i <= darkest; ++i) {
                const QPoint p = ray[i];
                const QRgb line = lines.pixel(p);
                // Stacks what the user sees from below: white paper, the fill, and the line on
                // top. The line comes from the transparent page, as an opaque white background
                // would cover the fill.
                const QRgb seen = over(line, over(layer.pixel(p), qRgb(255, 255, 255)));
                // One step of grey, 256 units, is allowed for the rounding in over.
                if (lightness(seen) > lightness(over(line, kFill)) + 256)
                    QFAIL(
                        qPrintable(QStringLiteral("light pixel at %1,%2, %3 pixels before the line's darkest")
                                       .arg(p.x())
                                       .arg(p.y())
                                       .arg(darkest - i)));
            }
        }
        int covered = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const qreal r = distance(QPointF(x + 0.5, y + 0.5), centre);
                // The comparison adds 1 or 0. Partly covered pixels do not count, so a fill with
                // soft edges could not reach the number below unnoticed.
                covered += r < radius && qAlpha(layer.pixel(x, y)) == 255;
                // Leaves room for half the line and for its softened edge: 53 pixels from the
                // centre at scale 1, 57 at scale 5.
                if (r > radius + width / 2 + scale)
                    QCOMPARE(qAlpha(layer.pixel(x, y)), 0);
            }
        }
        QVERIFY(covered > 7000); // the disc of radius 50 is about 7850 pixels

        // Clicked outside, the fill takes the outside and leaves the inside.
        const RegionFill outside =
            RegionFill::compute(*analysis, QPoint(3, 3), LineAnalysis::kDefaultGapClosing);
        // The corner opposite the click, reached only by going round the ring.
        QVERIFY(contains(outside, QPoint(156, 156)));
        QVERIFY(!contains(outside, QPoint(80, 80)));
        // (80, 34) is about 46 pixels from the centre, just within the line's inner edge at 48:
        // the outer fill must not come through the line.
        QVERIFY(!contains(outside, QPoint(80, 80 - int(radius) + 4)));
    }

    void gapsCloseUpToTheSetting_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("leaks");
        // Each gap is tried at a setting of exactly its size, the hardest one that must still
        // close, and at 30, far above it.
        for (int gap = 1; gap <= 12; ++gap) {
            QTest::addRow("gap %d, setting %d", gap, gap) << gap << gap << false;
            QTest::addRow("gap %d, setting 30", gap) << gap << 30 << false;
        }
        QTest::newRow("gap 3, default setting") << 3 << LineAnalysis::kDefaultGapClosing << false;
        QTest::newRow("gap 10, default setting") << 10 << LineAnalysis::kDefaultGapClosing << false;
        // A setting of 0 closes nothing, so even a single missing pixel lets the fill out.
        QTest::newRow("gap 1, no gap closing") << 1 << 0 << true;
        QTest::newRow("gap 6, setting 2") << 6 << 2 << true;
        QTest::newRow("gap 12, setting 4") << 12 << 4 << true;
        QTest::newRow("gap 12, setting 8") << 12 << 8 << true;
    }
    // Fills from the centre of a cut ring and counts the filled pixels well inside and well
    // outside the line, to tell a closed gap from a leak.
    void gapsCloseUpToTheSetting()
    {
        QFETCH(int, gap);
        QFETCH(int, setting);
        QFETCH(bool, leaks);
        const QSize size(220, 220);
        const QPointF centre(110, 110);
        const qreal radius = 60;
        const QImage page = ringPage(size, radius, 3, gap, Background::Transparent);
        const LineAnalysisPtr analysis = analyze(page);
        const RegionFill fill = RegionFill::compute(*analysis, QPoint(110, 110), setting);

        int outside = 0;
        int inside = 0;
        for (const QRect &r : fill.rects()) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const qreal d = distance(QPointF(x + 0.5, y + 0.5), centre);
                    // Pixels within 3 of the line's middle count for neither side, so the exact
                    // edge of the fill has no say here.
                    outside += d > radius + 3;
                    inside += d < radius - 3;
                }
            }
        }
        // A disc of radius 57 has about 10200 pixels. A fill that stopped well short of the ring
        // fails here, whether or not it leaks.
        QVERIFY2(inside > 9000, qPrintable(QString::number(inside)));
        if (leaks)
            QVERIFY2(outside > 10000, qPrintable(QString::number(outside)));
        else
            QCOMPARE(outside, 0);
    }

    void thinWedgeKeepsItsSharpCorner()
    {
        // A wedge of about 11 degrees: thickening its lines by half the gap
        // setting would cut off its first 70 pixels or so.
        const QSize size(240, 120);
        QImage page = blankPage(size, Background::White);
        const QPointF apex(10, 60), upper(230, 39), lower(230, 81);
        {
            // The block ends the painter, so the lines are on the page before it is analysed.
            std::unique_ptr<QPainter> p(linePainter(page, 2));
            p->drawPolygon(QPolygonF({apex, upper, lower}));
        }
        const LineAnalysisPtr analysis = analyze(page);
        const RegionFill fill =
            RegionFill::compute(*analysis, QPoint(200, 60), LineAnalysis::kDefaultGapClosing);
        QVERIFY(!fill.isEmpty());
        QPainterPath wedge;
        wedge.addPolygon(QPolygonF({apex, upper, lower}));
        int free = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Pixels with their centre outside the wedge and pixels of the line are left out;
                // each of the rest must be in the fill, right up to the apex.
                if (!wedge.contains(QPointF(x + 0.5, y + 0.5)) || analysis->isLine(x, y))
                    continue;
                ++free;
                if (!contains(fill, QPoint(x, y)))
                    QFAIL(qPrintable(QStringLiteral("free pixel %1,%2 of the wedge left out").arg(x).arg(y)));
            }
        }
        // Makes sure the loop had something to check. The wedge covers 220 * 42 / 2 = 4620 pixels
        // with its lines, so a page taken mostly for line would fail here.
        QVERIFY(free > 2500);
    }

    // Gap closing keeps the narrow parts of a region: a first fill reaches
    // into every tip and leg up to the lines, and a fill over one made with
    // no gap closing covers all of it, at every angle.
    void narrowPartsStayWithTheirRegion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qreal>("lineWidth");
        QTest::addColumn<int>("gapClosing");
        // The largest gap closing is the harder case: tips and legs are then much narrower than
        // the gaps being closed.
        for (int gapClosing : {LineAnalysis::kDefaultGapClosing, LineAnalysis::kMaxGapClosing}) {
            QTest::addRow("long thin wedge, gap closing %d", gapClosing) << "wedge" << 2.0 << gapClosing;
            QTest::addRow("leaf, thick lines, gap closing %d", gapClosing) << "leaf" << 6.0 << gapClosing;
            QTest::addRow("leg as wide as the gap, gap closing %d", gapClosing) << "leg" << 3.0 << gapClosing;
            QTest::addRow("leaf with a gap by its tip, gap closing %d", gapClosing)
                << "leaf with a gap" << 4.0 << gapClosing;
        }
    }
    // Makes two fills from one click, red without gap closing and green with it. The green one
    // must reach all free pixels, cover the red where it can be seen, and stay within the outline,
    // at twelve angles.
    void narrowPartsStayWithTheirRegion()
    {
        QFETCH(QString, kind);
        QFETCH(qreal, lineWidth);
        QFETCH(int, gapClosing);
        const QRgb red = qRgb(255, 0, 0);
        const QRgb green = qRgb(0, 160, 0);
        for (int degrees = 0; degrees < 180; degrees += 15) {
            const NarrowShape shape = narrowShape(kind, lineWidth, gapClosing, degrees);
            const QSize size = shape.page.size();
            const LineAnalysisPtr analysis = analyze(shape.page);
            const QPoint click = shape.click.toPoint();
            // A gap closing of 0 gives the region as the lines alone bound it, the measure for
            // what the closing one must cover.
            const RegionFill open = RegionFill::compute(*analysis, click, 0);
            const RegionFill closed = RegionFill::compute(*analysis, click, gapClosing);
            const auto first = std::make_shared<const FillDrawable>(open, QColor::fromRgb(red));
            const auto second = std::make_shared<const FillDrawable>(closed, QColor::fromRgb(green));
            const QImage layer = layerOf({second}, size);
            // Green over red: any red left in this picture is a place that the second fill did not
            // reach.
            const QImage refilled = layerOf({first, second}, size);
            // Out: beyond the lines' outer edge. The gap itself is neither in nor out.
            QPainterPathStroker stroker;
            // The band reaches 2 pixels beyond the line's outer edge. For a line of 6 it is 10
            // wide, 5 to each side of the outline, while the line itself takes 3.
            stroker.setWidth(lineWidth + 4);
            const QPainterPath band = stroker.createStroke(shape.outline);
            // False for shapes without a gap. At a gap it sets aside a circle of 6 pixels, since
            // it is open which side those pixels belong to.
            auto byTheGap = [&](QPointF p) { return shape.gap && distance(p, *shape.gap) < 6; };

            int inside = 0, stayedRed = 0, left = 0, leaked = 0, openLeaked = 0;
            QPoint firstRed, firstLeft;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    const QPoint p(x, y);
                    const QPointF centre(x + 0.5, y + 0.5);
                    if (!shape.outline.contains(centre)) {
                        if (!band.contains(centre)) {
                            leaked += qAlpha(layer.pixel(p)) != 0;
                            // Counts both fills together, but the check on leaked demands that
                            // green adds nothing here, so what is counted comes from the red fill.
                            // It must be over 10000 where the outline has a gap, and not where it
                            // is whole.
                            openLeaked += qAlpha(refilled.pixel(p)) != 0;
                        }
                        continue;
                    }
                    if (byTheGap(centre))
                        continue;
                    ++inside;
                    // Where the lines' core does not hide it, no earlier colour is seen.
                    if (analysis->inkAt(x, y) < RegionFill::kCoreInk && refilled.pixel(p) == red &&
                        stayedRed++ == 0)
                        firstRed = p;
                    // The increment comes last in the condition, so it runs just for pixels that
                    // fail, and only the first of them is noted for the message.
                    if (!analysis->isLine(x, y) && qAlpha(layer.pixel(p)) != 255 && left++ == 0)
                        firstLeft = p;
                }
            }
            const QString at = QStringLiteral("at %1 degrees: ").arg(degrees);
            // Guards the checks below, which would pass with nothing counted if the shape were
            // missing from the page.
            QVERIFY2(inside > 2000, qPrintable(at + QString::number(inside)));
            QVERIFY2(stayedRed == 0,
                     qPrintable(at + QStringLiteral("%1 pixels of the earlier fill left, the first at %2,%3")
                                         .arg(stayedRed)
                                         .arg(firstRed.x())
                                         .arg(firstRed.y())));
            QVERIFY2(left == 0,
                     qPrintable(at + QStringLiteral("%1 free pixels left white, the first at %2,%3")
                                         .arg(left)
                                         .arg(firstLeft.x())
                                         .arg(firstLeft.y())));
            QVERIFY2(leaked == 0, qPrintable(at + QStringLiteral("%1 pixels filled outside").arg(leaked)));
            // The gap is a real one: with no gap closing the fill runs out through it.
            QCOMPARE(openLeaked > 10000, shape.gap.has_value());
        }
    }

    void thousandsOfTinyRegionsFillOneByOne()
    {
        // 64 x 64 cells of 8 pixels, each with about 6 x 6 free pixels: far
        // smaller than the gap setting, yet each is its own region.
        const int cell = 8;
        const int cells = 64;
        // 8 * 64 + 1 = 513 pixels a side, the extra one for the closing line at the far edge.
        QImage page = blankPage(QSize(cell * cells + 1, cell * cells + 1), Background::Transparent);
        {
            std::unique_ptr<QPainter> p(linePainter(page, 1.5));
            for (int i = 0; i <= cells; ++i) {
                // The half pixel puts the line's middle on a pixel's middle: a line of 1.5 covers
                // that pixel fully and a quarter of each neighbour. A loop up to and including
                // cells draws the last border too.
                p->drawLine(QPointF(i * cell + 0.5, 0), QPointF(i * cell + 0.5, cell * cells + 1));
                p->drawLine(QPointF(0, i * cell + 0.5), QPointF(cell * cells + 1, i * cell + 0.5));
            }
        }
        // One analysis serves all 4096 fills.
        const LineAnalysisPtr analysis = analyze(page);
        for (int cy = 0; cy < cells; ++cy) {
            for (int cx = 0; cx < cells; ++cx) {
                // The cell together with the lines on all four sides, 9 x 9 pixels, so its centre
                // is 4 pixels in. The fill may go under its own lines but not into the next cell.
                const QRect own(cx * cell, cy * cell, cell + 1, cell + 1);
                const QPoint centre = own.center();
                const RegionFill fill =
                    RegionFill::compute(*analysis, centre, LineAnalysis::kDefaultGapClosing);
                if (!contains(fill, centre) || !own.contains(fill.bounds()))
                    QFAIL(qPrintable(QStringLiteral("cell %1,%2: bounds %3,%4 %5x%6")
                                         .arg(cx)
                                         .arg(cy)
                                         .arg(fill.bounds().x())
                                         .arg(fill.bounds().y())
                                         .arg(fill.bounds().width())
                                         .arg(fill.bounds().height())));
                // At least 5 x 5 of the roughly 6 x 6 free pixels, so a fill of little more than
                // the clicked pixel does not pass.
                QVERIFY(fill.regionPixelCount() >= 25);
            }
        }
    }

    void pageFormatsGiveTheSameRegions_data()
    {
        QTest::addColumn<QImage>("page");
        // Both rings have a gap of 4, below the setting of 10 used in the test, so the closing of
        // gaps is compared across the formats as well.
        const QImage transparent = ringPage(QSize(120, 120), 40, 3, 4, Background::Transparent);
        const QImage white = ringPage(QSize(120, 120), 40, 3, 4, Background::White);
        QTest::newRow("black on white, premultiplied") << white;
        // RGB32 and grayscale have no alpha, so the line must be found from darkness alone; on the
        // transparent pages it differs from the background in alpha alone.
        QTest::newRow("black on white, rgb32") << white.convertToFormat(QImage::Format_RGB32);
        QTest::newRow("black on white, grayscale") << white.convertToFormat(QImage::Format_Grayscale8);
        QTest::newRow("black on transparent, argb32") << transparent.convertToFormat(QImage::Format_ARGB32);
        QTest::newRow("black on transparent, rgba8888")
            << transparent.convertToFormat(QImage::Format_RGBA8888);
    }
    void pageFormatsGiveTheSameRegions()
    {
        QFETCH(QImage, page);
        const QImage reference = ringPage(QSize(120, 120), 40, 3, 4, Background::Transparent);
        const RegionFill expected = RegionFill::compute(*analyze(reference), QPoint(60, 60), 10);
        const RegionFill fill = RegionFill::compute(*analyze(page), QPoint(60, 60), 10);
        QVERIFY(!fill.isEmpty());
        // Equality down to the rectangles: a line one pixel thicker in one format would already
        // show.
        QCOMPARE(fill.rects(), expected.rects());
    }

    void faintThinLinesStillBound()
    {
        // A thin grey line of a small page, scaled up smoothly to document
        // size, is nowhere half dark; it still bounds its region.
        QImage small = blankPage(QSize(100, 100), Background::White);
        {
            // Grey 130 is 125 steps below white, so the line is less than half dark even before
            // the scaling softens it.
            std::unique_ptr<QPainter> p(linePainter(small, 1));
            p->setPen(QPen(QColor(130, 130, 130), 1));
            p->drawEllipse(QPointF(50, 50), 30, 30);
        }
        const LineAnalysisPtr analysis = analyze(scaledUp(small, 3));
        int darkest = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 300; ++x)
                darkest = std::max(darkest, analysis->inkAt(x, y));
        }
        // Confirms that the page is as faint as the test needs; with a darker line the checks
        // below would prove nothing about faint ones.
        QVERIFY(darkest < 128);
        const RegionFill inside =
            RegionFill::compute(*analysis, QPoint(150, 150), LineAnalysis::kDefaultGapClosing);
        // Enlarged, the circle has radius 90 about (150, 150). This point is 70 from the centre,
        // near the line but inside it.
        QVERIFY(contains(inside, QPoint(150, 80)));
        QVERIFY(!contains(inside, QPoint(10, 10)));
    }

    void nothingToFillOnALineOrOffThePage()
    {
        const QImage page = ringPage(QSize(120, 120), 40, 4, 0, Background::White);
        const LineAnalysisPtr analysis = analyze(page);
        // 60 + 40 = 100 puts this click on the middle of the line.
        QVERIFY(RegionFill::compute(*analysis, QPoint(100, 60), 10).isEmpty()); // on the ring
        QVERIFY(RegionFill::compute(*analysis, QPoint(-1, 60), 10).isEmpty());
        // Row 120 is the first below a page of 120 rows, as x = -1 is the first column to its
        // left.
        QVERIFY(RegionFill::compute(*analysis, QPoint(60, 120), 10).isEmpty());
        QVERIFY(LineAnalysis::analyze(QImage()) == nullptr);
    }

    // The worker must give one analysis, equal in effect to the direct one: both are compared by
    // the regions they lead to.
    void analysisRunsOnAWorkerAndCanBeCancelled()
    {
        const QImage page = ringPage(QSize(300, 300), 100, 3, 0, Background::White);
        QFuture<LineAnalysisPtr> future = LineAnalysis::analyzeAsync(page);
        future.waitForFinished();
        QCOMPARE(future.resultCount(), 1);
        const LineAnalysisPtr analysis = future.result();
        QVERIFY(analysis);
        QCOMPARE(analysis->size(), page.size());
        QCOMPARE(RegionFill::compute(*analysis, QPoint(150, 150), 10).rects(),
                 RegionFill::compute(*analyze(page), QPoint(150, 150), 10).rects());

        // The callback asks to stop from the first call, and a stopped analysis gives null instead
        // of a partial one.
        QVERIFY(LineAnalysis::analyze(page, [] { return true; }) == nullptr);
    }

    void fillDrawablePaintsItsPixels_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("devicePixelRatio");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("page pixels") << 1.0 << 1.0 << kFill;
        QTest::newRow("translucent") << 1.0 << 1.0 << qRgba(200, 40, 40, 0x80);
        QTest::newRow("zoomed 3x") << 3.0 << 1.0 << kFill;
        QTest::newRow("zoomed 2.6x") << 2.6 << 1.0 << kFill;
        QTest::newRow("device pixel ratio 2") << 1.0 << 2.0 << kFill;
        QTest::newRow("zoomed 1.5x, ratio 2") << 1.5 << 2.0 << qRgba(200, 40, 40, 0x80);
    }
    // Draws the fill at several zooms and pixel ratios and works out for each device pixel which
    // page pixel it must show. The colours have to match exactly, so smoothing between pixels
    // would fail.
    void fillDrawablePaintsItsPixels()
    {
        QFETCH(qreal, scale);
        QFETCH(qreal, devicePixelRatio);
        QFETCH(QRgb, color);
        const QImage page = ringPage(QSize(100, 100), 30, 3, 0, Background::Transparent);
        const RegionFill fill = RegionFill::compute(*analyze(page), QPoint(50, 50), 10);
        // Holds one pixel for each page pixel within the region's bounds, and serves as the
        // expected picture.
        const QImage raster = fill.toImage(QColor::fromRgba(color));
        QCOMPARE(raster.size(), fill.bounds().size());

        // Device pixels for one page pixel: zoom 1.5 at ratio 2 gives 3, and so a layer of 300 x
        // 300.
        const qreal factor = scale * devicePixelRatio;
        QImage layer(QSize(100, 100) * factor, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter begins, which then applies the ratio by itself; the code below
        // adds the zoom alone.
        layer.setDevicePixelRatio(devicePixelRatio);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.scale(scale, scale);
            FillDrawable(fill, QColor::fromRgba(color)).draw(p, QSizeF(100, 100));
        }
        // Every device pixel shows the page pixel under its centre.
        for (int y = 0; y < layer.height(); ++y) {
            for (int x = 0; x < layer.width(); ++x) {
                // At 2.6x, device pixel 13 has its centre at 13.5, and 13.5 / 2.6 = 5.19 falls in
                // page pixel 5.
                const QPoint source(int(std::floor((x + 0.5) / factor)), int(std::floor((y + 0.5) / factor)));
                const QPoint inRaster = source - fill.bounds().topLeft();
                // Outside the region's bounds nothing is painted, so the layer's transparent 0
                // must remain.
                const QRgb expected = raster.rect().contains(inRaster) ? raster.pixel(inRaster) : 0u;
                if (layer.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("device pixel %1,%2: %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(layer.pixel(x, y), 8, 16)
                                         .arg(expected, 8, 16)));
            }
        }
    }

    void aFillSavedAsAMaskComesBackTheSame()
    {
        const QImage page = ringPage(QSize(200, 200), 70, 3, 6, Background::Transparent);
        const RegionFill fill = RegionFill::compute(*analyze(page), QPoint(100, 100), 10);
        // Filled pixels become white and transparent ones, whose colour is zero, become black: a
        // mask the size of the region's bounds.
        const QImage mask = fill.toImage(Qt::white).convertToFormat(QImage::Format_Grayscale8);
        // The mask knows nothing of its place on the page, so the corner has to be given along
        // with it.
        const RegionFill restored = RegionFill::fromMask(mask, fill.bounds().topLeft());
        QCOMPARE(restored.rects(), fill.rects());
        QCOMPARE(restored.bounds(), fill.bounds());
        QCOMPARE(restored.pixelCount(), fill.pixelCount());
        QVERIFY(RegionFill::fromMask(QImage(), QPoint()).isEmpty());
    }

    void erasingClearsAFillAndALaterFillCoversIt()
    {
        const QSize size(100, 100);
        const QImage page = ringPage(size, 40, 3, 0, Background::Transparent);
        const LineAnalysisPtr analysis = analyze(page);
        const RegionFill region = RegionFill::compute(*analysis, QPoint(50, 50), 10);
        const auto red = std::make_shared<const FillDrawable>(region, QColor(Qt::red));
        // Clears a band from y 45 to 55. The centre lies in it, while (50, 30), checked below, is
        // well above it and keeps its red.
        const auto erase = std::make_shared<const EraseDrawable>(QList<QPointF>{{20, 50}, {80, 50}}, 10);
        const auto blue = std::make_shared<const FillDrawable>(region, QColor(Qt::blue));

        const QImage erased = layerOf({red, erase}, size);
        QCOMPARE(qAlpha(erased.pixel(50, 50)), 0);
        QCOMPARE(erased.pixel(50, 30), QColor(Qt::red).rgba());

        // A new fill of the region after the erase covers it all again, in
        // its own colour.
        const QImage refilled = layerOf({red, erase, blue}, size);
        // Compared with a picture of the blue fill alone: neither the erased band nor a rim of red
        // may remain.
        QCOMPARE(refilled, layerOf(region, size, QColor(Qt::blue).rgba()));
    }

    // Adding a fill must make exactly one step to undo, and redo must bring back the same object.
    void fillIsOneHistoryEntry()
    {
        const QSize size(100, 100);
        const QImage page = ringPage(size, 40, 3, 0, Background::Transparent);
        const RegionFill region = RegionFill::compute(*analyze(page), QPoint(50, 50), 10);
        const auto fill = std::make_shared<const FillDrawable>(region, QColor(Qt::red));
        const QImage filled = layerOf(region, size, QColor(Qt::red).rgba());

        PainterController controller{PainterControllerValue(PainterSettings::create(), {})};
        controller.addDrawables({fill});
        QCOMPARE(layerOf(controller.drawables(), size), filled);
        controller.undo();
        QVERIFY(controller.drawables().isEmpty());
        // With one undo the history is empty; a fill entered as two steps would leave something
        // here.
        QVERIFY(!controller.canUndo());
        controller.redo();
        QCOMPARE(controller.drawables(), DrawableList{fill});
        QCOMPARE(layerOf(controller.drawables(), size), filled);

        // An erase gesture over it, undone: the fill is back as it was.
        controller.groupDrawables();
        // With false the stroke makes no entry of its own but joins the grouping before it, so the
        // single undo below takes back both and the fill stands ungrouped again.
        controller.addDrawables(
            {std::make_shared<const EraseDrawable>(QList<QPointF>{{10, 50}, {90, 50}}, 20)}, false);
        QCOMPARE(qAlpha(layerOf(controller.drawables(), size).pixel(50, 50)), 0);
        controller.undo();
        QCOMPARE(controller.drawables(), DrawableList{fill});
        QCOMPARE(layerOf(controller.drawables(), size), filled);
    }

    // Clicks before the analysis are held with the colour and gap closing of
    // their moment; what becomes of them depends on how the wait ends.
    void fillToolHoldsClicksForItsAnalysis_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("filled");
        QTest::newRow("the analysis arrives") << "arrives" << true;
        QTest::newRow("the analysis fails") << "fails" << false;
        QTest::newRow("the analysis is cancelled") << "cancelled" << false;
        QTest::newRow("another tool is chosen first") << "tool" << false;
        QTest::newRow("a later analysis replaces it") << "replaced" << true;
    }
    // Clicks once while the analysis is pending, then ends the wait in the way the row names. All
    // endings must turn the waiting off once; two of them also draw the fill.
    void fillToolHoldsClicksForItsAnalysis()
    {
        QFETCH(QString, ending);
        QFETCH(bool, filled);
        const QSize size(100, 100);
        const LineAnalysisPtr ring = analyze(ringPage(size, 40, 3, 0, Background::Transparent));
        PainterController controller{PainterControllerValue(PainterSettings::create(), {})};
        controller.setFreeStyleMode(FreeStyleMode::fill);
        controller.setFreeStyleColor(QColor(Qt::red));
        FillTool tool(&controller);
        QSignalSpy waiting(&tool, &FillTool::waitingChanged);

        // Promises finished by hand let the test decide when each analysis arrives, and in which
        // order.
        QPromise<LineAnalysisPtr> first;
        QPromise<LineAnalysisPtr> later;
        first.start();
        later.start();
        tool.setPendingAnalysis(first.future());
        // True though nothing is drawn yet: the click is taken and held, which also sends the
        // first waitingChanged.
        QVERIFY(tool.fillAt(QPointF(50, 50)));
        QVERIFY(tool.isWaiting());
        QCOMPARE(waiting.count(), 1);
        // The fill must still come out red, the colour at the time of the click; the check of
        // pixel (50, 50) below relies on it.
        controller.setFreeStyleColor(QColor(Qt::blue)); // after the click
        QVERIFY(controller.drawables().isEmpty());

        if (ending == "arrives") {
            first.addResult(ring);
            first.finish();
        } else if (ending == "fails") {
            // Finishing without a result is how a failed analysis looks to the tool.
            first.finish();
        } else if (ending == "cancelled") {
            first.future().cancel();
            first.finish();
        } else if (ending == "tool") {
            // Leaving the fill tool drops the held click at once, before the analysis has arrived.
            // The result added afterwards must not bring the click back.
            controller.setFreeStyleMode(FreeStyleMode::draw);
            QVERIFY(!tool.isWaiting());
            first.addResult(ring);
            first.finish();
        } else if (ending == "replaced") {
            // The page's size changed: the earlier analysis no longer counts.
            tool.setPendingAnalysis(later.future());
            // A blank page has no lines, so if this analysis were used the fill would cover the
            // whole page and show at (2, 2), which is checked below.
            first.addResult(analyze(blankPage(size, Background::White)));
            first.finish();
            // Gives the event loop 20 ms, in which news of the earlier future could arrive and
            // wrongly end the wait.
            QTest::qWait(20);
            QVERIFY(tool.isWaiting());
            later.addResult(ring);
            later.finish();
        }
        // The end of a future reaches the tool through the event loop, so the test has to keep it
        // running and try again until then.
        QTRY_VERIFY(!tool.isWaiting());
        // On and off once each: replacing the pending analysis must not send a signal in between.
        QCOMPARE(waiting.count(), 2);
        QCOMPARE(waiting.last().at(0).toBool(), false);
        QCOMPARE(controller.drawables().size(), filled ? 1 : 0);
        if (filled) {
            QCOMPARE(tool.analysis(), ring);
            QCOMPARE(qRgb(255, 0, 0), layerOf(controller.drawables(), size).pixel(50, 50));
            QCOMPARE(qAlpha(layerOf(controller.drawables(), size).pixel(2, 2)), 0);
        } else if (ending != "tool") {
            // No analysis: later clicks fill nothing, and are not held.
            QVERIFY(!tool.fillAt(QPointF(50, 50)));
            // With no analysis pending, holding a click would leave the tool waiting for something
            // that never comes.
            QVERIFY(!tool.isWaiting());
        }
    }

    void mapCountriesDoNotLeak()
    {
        const QString path = QStringLiteral("/usr/share/tuxpaint/starters/worldmap_europe.png");
        QImage map(path);
        if (map.isNull())
            QSKIP("the map page is not installed");
        // At document resolution (long side 2048), as the coloring screen has it.
        const qreal k = 2048.0 / map.width();
        // Scaled so that the width is 2048; the places below are given in pixels of the original
        // picture and multiplied by the same k.
        QImage page(map.size() * k, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        {
            QPainter p(&page);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(page.rect(), map);
        }
        const LineAnalysisPtr analysis = analyze(page);
        // Places on the map's own pixels: three countries, the sea at both
        // ends of the Mediterranean, the Atlantic.
        auto at = [k](int x, int y) { return QPoint(int(x * k), int(y * k)); };
        const QList<QPoint> countries = {at(100, 280), at(165, 225), at(230, 200)};
        const QPoint mediterranean = at(250, 300), eastMediterranean = at(300, 320), atlantic = at(30, 200);
        for (const QPoint &country : countries) {
            const RegionFill fill = RegionFill::compute(*analysis, country, LineAnalysis::kDefaultGapClosing);
            QVERIFY(contains(fill, country));
            // The lower limit catches a fill stuck in a speck, the upper one a fill that ran into
            // its neighbours or the sea.
            QVERIFY2(fill.pixelCount() > 10000 && fill.pixelCount() < 100000,
                     qPrintable(QString::number(fill.pixelCount())));
            // Each country is also left out of the others' fills; the first half of the condition
            // passes over the country itself.
            for (const QPoint &other : countries + QList<QPoint>{mediterranean, atlantic})
                QVERIFY(other == country || !contains(fill, other));
        }
        const RegionFill sea =
            RegionFill::compute(*analysis, mediterranean, LineAnalysis::kDefaultGapClosing);
        // Joins two distant points of one sea, so gap closing must not cut the water apart at its
        // narrow places.
        QVERIFY(contains(sea, eastMediterranean));
        // The same borders seen from the water: a large fill that still takes in none of the three
        // countries.
        for (const QPoint &water : {mediterranean, atlantic}) {
            const RegionFill fill = RegionFill::compute(*analysis, water, LineAnalysis::kDefaultGapClosing);
            QVERIFY2(fill.pixelCount() > 100000, qPrintable(QString::number(fill.pixelCount())));
            for (const QPoint &country : countries)
                QVERIFY(!contains(fill, country));
        }
    }
};

// Runs with a core application and no display. Painting into a QImage needs nothing more, and the
// waits above still get their event loop.
QTEST_GUILESS_MAIN(TestFill)
#include "tst_fill.moc"
