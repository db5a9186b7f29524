// How drawables and the Painter put pixels on a canvas.
#include "painter/controllers/drawables/background/image_background_drawable.h"
#include "painter/controllers/drawables/grouped_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/extensions/image_provider_ui_image_getter_extension.h"
#include "painter/views/painters/painter.h"
#include <QBuffer>
#include <QPainter>
#include <QtTest>

namespace {

// One point makes a dot, more points a polyline. The hidden flag, pressures and brush are left at
// the constructor's defaults, and pressureNarrowsTheStroke() relies on this matching a pen at full
// pressure.
DrawablePtr line(QList<QPointF> points, QRgb color, qreal width = 10)
{
    // QColor's constructor from a QRgb drops the alpha, so fromRgba() is needed for colours such
    // as 0x800000FF to stay translucent.
    return std::make_shared<const FreeStyleDrawable>(std::move(points), width, QColor::fromRgba(color));
}

// `pressures` pairs with `points` by index; left empty, the tests expect the stroke at its full
// width. The `false` passed on is the hidden flag.
DrawablePtr brushed(QList<QPointF> points, FreeStyleBrush brush, QList<qreal> pressures = {},
                    QRgb color = 0xFF0000FF, qreal width = 16)
{
    return std::make_shared<const FreeStyleDrawable>(std::move(points), width, QColor::fromRgba(color), false,
                                                     pressures, brush);
}

// The drawables painted through `transform` onto a transparent canvas.
QImage paintThrough(const DrawableList &drawables, const QTransform &transform, QSize size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the untouched parts of the
    // canvas would compare as noise.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setTransform(transform);
    Painter(drawables).paint(painter, QSizeF(size));
    painter.end();
    // pixel() returns what a premultiplied image stores, unchanged. After this conversion a
    // half-transparent blue reads 0x800000FF instead of 0x80000080 and can be compared with the
    // colour given to the stroke.
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

DrawablePtr erase(QList<QPointF> points, qreal width = 20)
{
    return std::make_shared<const EraseDrawable>(std::move(points), width);
}

BackgroundDrawablePtr solidBackground(QRgb color)
{
    // Two by two pixels are enough, since the background is stretched over the painted area and
    // one colour stays one colour. A call makes a new object even for the same colour, which the
    // identity tests depend on.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(color));
    return ImageBackgroundDrawableGetter::backgroundDrawable(image);
}

// Takes the same steps as paintThrough() without a transform, so canvas pixels and drawing units
// coincide. With a null background the canvas stays transparent where nothing is drawn.
QImage paint(const DrawableList &drawables, const BackgroundDrawablePtr &background = nullptr,
             QSize size = QSize(100, 100))
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    Painter(drawables, background).paint(painter, QSizeF(size));
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

int countOpaque(const QImage &image)
{
    int n = 0;
    // For an opaque stroke, alpha above 127 means that at least half the pixel is covered. Edge
    // pixels are thus rounded in or out, and the count comes close to the area.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 127;
    return n;
}

} // namespace

// QtTest runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// named like it. Pixel (x, y) covers the square from (x, y) to (x + 1, y + 1), so distances are
// best taken from its centre: (50, 38) lies 11.5 above a dot at (50, 50).
class TestPainting : public QObject {
    Q_OBJECT
private slots:
    void onePointIsADiscOfTheStrokeWidth()
    {
        const QImage image = paint({line({{50, 50}}, 0xFFFF0000, 20)});
        QCOMPARE(image.pixel(50, 50), 0xFFFF0000u);
        QCOMPARE(image.pixel(50, 42), 0xFFFF0000u);
        QCOMPARE(image.pixel(57, 50), 0xFFFF0000u);
        QCOMPARE(qAlpha(image.pixel(50, 38)), 0); // outside the radius of 10
        QCOMPARE(qAlpha(image.pixel(58, 58)), 0); // the corner of the square around it
        const int area = countOpaque(image);
        // The limits let through 295 to 333 pixels. A square of the same width would count 400, so
        // they tell the shapes apart and still leave room for the edge.
        QVERIFY2(qAbs(area - 314) < 20, qPrintable(QString::number(area))); // pi * 10^2
    }

    void segmentHasRoundEnds()
    {
        const QImage image = paint({line({{30, 50}, {70, 50}}, 0xFF0000FF, 20)});
        QCOMPARE(image.pixel(50, 50), 0xFF0000FFu);
        QCOMPARE(image.pixel(22, 50), 0xFF0000FFu); // inside the cap, beyond the end point
        // The pixel's centre is 8.5 left of and 7.5 above the end point, about 11.3 away: beyond
        // the radius of 10, yet inside a square cap, which would reach x = 20 and y = 40.
        QCOMPARE(qAlpha(image.pixel(21, 42)), 0);   // a square cap would cover this
        QCOMPARE(qAlpha(image.pixel(50, 62)), 0);
    }

    void eraseClearsStrokesButNotTheBackground()
    {
        // The stroke covers y from 45 to 55 and the eraser x from 40 to 60, so the three pixels
        // below are stroke only, both, and eraser only.
        const QImage image = paint({line({{10, 50}, {90, 50}}, 0xFFFF0000), erase({{50, 20}, {50, 80}})},
                                   solidBackground(0xFF00FF00));
        QCOMPARE(image.pixel(20, 50), 0xFFFF0000u); // stroke where nothing erased it
        QCOMPARE(image.pixel(50, 50), 0xFF00FF00u); // erased: background shows
        QCOMPARE(image.pixel(50, 30), 0xFF00FF00u); // erase over background only: unchanged
        // The transparent dot adds no colour but puts a drawable after the erase. The picture must
        // not depend on whether the erase comes last.
        QCOMPARE(image, paint({line({{10, 50}, {90, 50}}, 0xFFFF0000), erase({{50, 20}, {50, 80}}),
                               line({{0, 0}}, 0x00000000, 0.1)},
                              solidBackground(0xFF00FF00)));
    }

    void eraseOverBackgroundOnlyChangesNothing()
    {
        const BackgroundDrawablePtr bg = solidBackground(0xFF336699);
        QCOMPARE(paint({erase({{10, 10}, {90, 90}})}, bg), paint({}, bg));
    }

    void strokeAfterAnEraseIsWhole()
    {
        // Order matters: an erase takes away only what was painted before it. It covers x from 40
        // to 60 and the blue stroke 45 to 55, so x = 58 is erased and not painted again.
        const QImage image = paint({line({{10, 50}, {90, 50}}, 0xFFFF0000), erase({{50, 10}, {50, 90}}),
                                    line({{50, 10}, {50, 90}}, 0xFF0000FF)});
        QCOMPARE(image.pixel(50, 50), 0xFF0000FFu);
        QCOMPARE(image.pixel(50, 20), 0xFF0000FFu);
        QCOMPARE(qAlpha(image.pixel(58, 50)), 0); // the red stroke is still erased beside it
        QCOMPARE(image.pixel(20, 50), 0xFFFF0000u);
    }

    void translucentSelfOverlapIsNotDarker()
    {
        // The stroke goes right, comes back over itself and crosses itself.
        const QImage image =
            paint({line({{10, 50}, {90, 50}, {50, 50}, {50, 10}, {50, 90}}, 0x800000FF, 10)});
        const QRgb single = image.pixel(20, 50);
        // Painted segment by segment, a second coat would raise the alpha from 128 to about 192.
        // The stroke has to act as one shape filled once.
        QCOMPARE(qAlpha(single), 0x80);
        QCOMPARE(image.pixel(70, 50), single); // covered twice
        QCOMPARE(image.pixel(50, 50), single); // covered three times
        QCOMPARE(image.pixel(50, 20), single);
    }

    void pressureNarrowsTheStroke()
    {
        // From a light touch on the left to a full press on the right.
        QList<QPointF> points;
        QList<qreal> pressures;
        for (int x = 10; x <= 90; x += 5) {
            points.append(QPointF(x, 50));
            // The pressure is 0.05 at x = 10, 0.525 at x = 50 and 1 at x = 90.
            pressures.append(0.05 + 0.95 * (x - 10) / 80.0);
        }
        const QImage image = paint({brushed(points, FreeStyleBrush::pen, pressures, 0xFF0000FF, 30)});
        auto height = [&](int x) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                n += qAlpha(image.pixel(x, y)) > 127;
            return n;
        };
        QVERIFY2(qAbs(height(90) - 30) <= 1, qPrintable(QString::number(height(90))));
        // The pressure at x = 12 is about 0.07, which in strict proportion would leave 2 of the 30
        // pixels. The range of 9 to 15 requires a light touch to keep a good part of the width.
        QVERIFY2(height(12) >= 9 && height(12) <= 15, qPrintable(QString::number(height(12))));
        // Full pressure all along is the plain pen, pixel for pixel.
        const QList<QPointF> flat{{10, 50}, {90, 50}};
        QCOMPARE(paint({brushed(flat, FreeStyleBrush::pen, {1.0, 1.0}, 0xFF0000FF, 30)}),
                 paint({line(flat, 0xFF0000FF, 30)}));
    }

    void brushesLayDownColourTheirWay_data()
    {
        QTest::addColumn<int>("brushNo");
        QTest::addColumn<int>("maxAlpha");   // the most one stroke covers
        QTest::addColumn<int>("halfHeight"); // half its height at a full press (width 16)
        QTest::newRow("pen") << int(FreeStyleBrush::pen) << 255 << 8;
        // Half alpha at most, and about 26 pixels high from a width of 16; the pencil below comes
        // out at about 8.
        QTest::newRow("marker") << int(FreeStyleBrush::marker) << 128 << 13;
        QTest::newRow("crayon") << int(FreeStyleBrush::crayon) << 255 << 8;
        QTest::newRow("pencil") << int(FreeStyleBrush::pencil) << 255 << 4;
    }

    void brushesLayDownColourTheirWay()
    {
        QFETCH(int, brushNo);
        const auto brush = FreeStyleBrush(brushNo);
        QFETCH(int, maxAlpha);
        QFETCH(int, halfHeight);
        // Right, back over itself and across: one coat however often covered.
        const QList<QPointF> points{{10, 50}, {90, 50}, {50, 50}, {50, 10}, {50, 90}};
        // `once` crosses and retraces itself, `single` is its horizontal part alone, and `twice`
        // lays two equal strokes over each other. Comparing them separates overlap within a
        // stroke, which must not show, from overlap between strokes, which may.
        const QImage once = paint({brushed(points, brush)});
        const QImage single = paint({brushed({{10, 50}, {90, 50}}, brush)});
        const QImage twice = paint({brushed(points, brush), brushed(points, brush)});
        int most = 0;
        qint64 onceSum = 0, twiceSum = 0, count = 0;
        QSet<int> levels;
        for (int x = 20; x <= 40; ++x) {
            // Two pixels are left out at the top and bottom so that the anti-aliased edge does not
            // count as grain. For the pen this samples y from 44 to 56, for the pencil 48 to 52.
            for (int y = 50 - halfHeight + 2; y <= 50 + halfHeight - 2; ++y) {
                most = qMax(most, qAlpha(once.pixel(x, y)));
                onceSum += qAlpha(once.pixel(x, y));
                twiceSum += qAlpha(twice.pixel(x, y));
                levels.insert(qAlpha(once.pixel(x, y)));
                ++count;
                // Right of the cross the stroke covers itself twice: still one coat.
                QCOMPARE(once.pixel(x + 45, y), single.pixel(x + 45, y));
            }
        }
        const bool grainy = brush == FreeStyleBrush::crayon || brush == FreeStyleBrush::pencil;
        // Grain takes some colour off even the fullest spots.
        QVERIFY2(most <= maxAlpha + 1 && most >= maxAlpha - (grainy ? 40 : 1), qPrintable(QString::number(most)));
        // A second stroke darkens (fills the grain in) unless the first was opaque.
        if (levels.size() > 1 || most < 255)
            QVERIFY(twiceSum > onceSum + count * 20);
        else
            QCOMPARE(twiceSum, onceSum);
        // Only the grainy brushes leave gaps in the colour.
        QCOMPARE(levels.size() > 8, grainy);
        // The height of the stroke away from the cross.
        int height = 0;
        // Column 30 is left of the vertical part. Any alpha above 0 counts, so faint edge pixels
        // add to the height, hence the tolerance of 3.
        for (int y = 0; y < 100; ++y)
            height += qAlpha(twice.pixel(30, y)) > 0;
        QVERIFY2(qAbs(height - 2 * halfHeight) <= 3, qPrintable(QString::number(height)));
    }

    void pencilPressedLightlyIsLighter()
    {
        const QList<QPointF> points{{10, 50}, {90, 50}};
        const QImage light = paint({brushed(points, FreeStyleBrush::pencil, {0.1, 0.1})});
        const QImage firm = paint({brushed(points, FreeStyleBrush::pencil, {1.0, 1.0})});
        qint64 lightSum = 0, firmSum = 0;
        // The row is summed because the grain makes single pixels vary too much to compare.
        for (int x = 20; x <= 80; ++x) {
            lightSum += qAlpha(light.pixel(x, 50));
            firmSum += qAlpha(firm.pixel(x, 50));
        }
        QVERIFY2(lightSum * 2 < firmSum, qPrintable(QString("%1 %2").arg(lightSum).arg(firmSum)));
    }

    void crayonGrainStaysOnThePage()
    {
        // The grain belongs to the page: panned, the same page pixels get the
        // same colour; zoomed in twice, each page pixel's four device pixels
        // inside the stroke have it too.
        const DrawableList crayon{brushed({{10, 50}, {90, 50}}, FreeStyleBrush::crayon, {}, 0xFF0000FF, 20)};
        const QImage plain = paintThrough(crayon, QTransform(), QSize(100, 100));
        // Page pixel (x, y) lands on (x + 13, y + 7), which is why this canvas is larger than the
        // plain one.
        const QImage panned = paintThrough(crayon, QTransform::fromTranslate(13, 7), QSize(120, 120));
        const QImage zoomed = paintThrough(crayon, QTransform::fromScale(2, 2), QSize(200, 200));
        QSet<QRgb> seen;
        // The stroke covers y from 40 to 60. Rows 44 to 56 stay clear of its edge, where zooming
        // changes how much of a pixel is covered.
        for (int y = 44; y <= 56; ++y) {
            for (int x = 20; x <= 80; ++x) {
                const QRgb here = plain.pixel(x, y);
                seen.insert(here);
                QCOMPARE(panned.pixel(x + 13, y + 7), here);
                for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
                    QCOMPARE(zoomed.pixel(2 * x + d.x(), 2 * y + d.y()), here);
            }
        }
        // A flat colour would pass all the comparisons above, so make sure that there was grain to
        // compare.
        QVERIFY(seen.size() > 8);
    }

    void groupPaintsAsItsMembers()
    {
        // The erase between the two strokes is the member that matters: inside the group it must
        // clear the first line and spare the second, as it does in a plain list.
        const DrawableList members{line({{10, 10}, {90, 90}}, 0x80FF0000), erase({{10, 90}, {90, 10}}, 12),
                                   line({{50, 10}, {50, 90}}, 0xFF00FF00, 6)};
        const DrawablePtr last = line({{10, 50}, {90, 50}}, 0xFF0000FF);
        QCOMPARE(paint({std::make_shared<const GroupedDrawable>(members), last}), paint(members + DrawableList{last}));
    }

    void eraseDotClearsADisc()
    {
        // The eraser's radius is 5 and the stroke's half width 15, so y = 58 is beyond the disc
        // but still inside the stroke.
        const QImage image = paint({line({{10, 50}, {90, 50}}, 0xFFFF0000, 30), erase({{50, 50}}, 10)});
        QCOMPARE(qAlpha(image.pixel(50, 50)), 0);
        QCOMPARE(qAlpha(image.pixel(50, 53)), 0);
        QCOMPARE(image.pixel(50, 58), 0xFFFF0000u);
    }

    void hiddenDrawablesAreSkipped()
    {
        // The fourth argument is the hidden flag; without it this would be a red disc 30 pixels
        // wide.
        const DrawablePtr hidden =
            std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{50, 50}}, 30, QColor(Qt::red), true);
        QCOMPARE(countOpaque(paint({hidden})), 0);
    }

    void backgroundIsStretchedToTheArea()
    {
        QImage picture(100, 50, QImage::Format_ARGB32);
        QPainter p(&picture);
        p.fillRect(0, 0, 50, 25, Qt::red);
        p.fillRect(50, 0, 50, 25, Qt::green);
        p.fillRect(0, 25, 50, 25, Qt::blue);
        p.fillRect(50, 25, 50, 25, Qt::yellow);
        p.end();
        const QImage image =
            paint({}, ImageBackgroundDrawableGetter::backgroundDrawable(picture), QSize(300, 300));
        // Three times across, six times down: the quadrants meet at (150, 150).
        QCOMPARE(image.pixel(1, 1), qRgb(255, 0, 0));
        // The samples keep three pixels away from the seams, so colours blended there by scaling
        // do not matter.
        QCOMPARE(image.pixel(147, 147), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(153, 147), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(147, 153), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(298, 298), qRgb(255, 255, 0));
    }

    void lastDrawableGivenApartIsTheSameDrawing()
    {
        const DrawablePtr a = line({{1, 1}}, 0xFF000000), b = line({{12, 12}}, 0xFFFF0000),
                          c = line({{3, 3}}, 0xFF000000);
        const BackgroundDrawablePtr bg = solidBackground(0xFFFFFFFF);
        const Painter whole({a, b}, bg);
        // This constructor takes the last drawable separately from the list before it. It has to
        // count as one more list entry in drawables(), commonPrefix() and shouldRepaint().
        const Painter apart(DrawableList{a}, b, bg);
        QCOMPARE(apart.drawables(), whole.drawables());
        QVERIFY(!apart.shouldRepaint(&whole));
        QVERIFY(!whole.shouldRepaint(&apart));
        QCOMPARE(apart.commonPrefix(whole), 2);
        // Here {a, c} meets {a, b}: one shared drawable, then a difference. With {b, a} below the
        // first entries already differ, so the result is 0 although both hold the same drawables.
        QCOMPARE(Painter(DrawableList{a}, c, bg).commonPrefix(whole), 1);
        QCOMPARE(Painter(DrawableList{a, b}, c, bg).commonPrefix(whole), 2);
        QCOMPARE(Painter(DrawableList{b}, a, bg).commonPrefix(whole), 0);
        QVERIFY(Painter(DrawableList{a}, c, bg).shouldRepaint(&whole));
        // The same pixels either way, the last one drawn too.
        QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        // The dots, 10 wide at (1, 1) and (12, 12), do not overlap, so leaving either out would
        // change the picture.
        apart.paint(painter, QSizeF(20, 20));
        painter.end();
        QCOMPARE(canvas.convertToFormat(QImage::Format_ARGB32), paint({a, b}, bg, QSize(20, 20)));
    }

    void shouldRepaintComparesByIdentity()
    {
        const DrawablePtr a = line({{1, 1}}, 0xFF000000), b = line({{2, 2}}, 0xFF000000);
        const BackgroundDrawablePtr bg = solidBackground(0xFFFFFFFF);
        const Painter old({a, b}, bg);
        QVERIFY(Painter({a, b}, bg).shouldRepaint(nullptr));
        QVERIFY(!Painter(DrawableList{a, b}, bg).shouldRepaint(&old));
        // The new line has the same point and colour as `b` but is another object, and that alone
        // calls for a repaint. The background below is treated in the same way.
        QVERIFY(Painter({a, line({{2, 2}}, 0xFF000000)}, bg).shouldRepaint(&old));
        QVERIFY(Painter({a, b}, solidBackground(0xFFFFFFFF)).shouldRepaint(&old));
        QVERIFY(Painter({a}, bg).shouldRepaint(&old));
    }

    void decodesAPictureSourceOffTheUiThread()
    {
        QImage picture(30, 20, QImage::Format_ARGB32);
        picture.fill(Qt::magenta);
        QByteArray png;
        // The buffer writes straight into `png`, so the encoded bytes are there once save()
        // returns.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));

        QFuture<QImage> future = ImageProviderUiImageGetter::image(png);
        future.waitForFinished();
        const QImage decoded = future.result();
        QCOMPARE(decoded.size(), QSize(30, 20));
        QCOMPARE(decoded.pixel(5, 5), QColor(Qt::magenta).rgba());
        const auto background = ImageBackgroundDrawableGetter::backgroundDrawable(decoded);
        QVERIFY(!background->hidden());
        // Two calls with the same image give two objects, so a caller has to keep the background
        // it made if shouldRepaint() is to see no change.
        QVERIFY(background != ImageBackgroundDrawableGetter::backgroundDrawable(decoded));

        QFuture<QImage> broken = ImageProviderUiImageGetter::image(QByteArray("not a picture"));
        // A failed decode does not surface in the call to image(); the exception is kept in the
        // future and thrown here, where it is waited for.
        QVERIFY_THROWS_EXCEPTION(ImageDecodeError, broken.waitForFinished());
    }

    void paintsOnAHighDensityCanvas()
    {
        // The layer follows the device's pixel ratio: a stroke keeps its place.
        QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
        // With a ratio of 2 the painter sees 100 by 100 units on 200 by 200 pixels. The dot at
        // (50, 50) with radius 10 therefore has its centre at pixel (100, 100) and a radius of 20
        // pixels.
        canvas.setDevicePixelRatio(2);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        Painter({line({{50, 50}}, 0xFFFF0000, 20)}).paint(painter, QSizeF(100, 100));
        painter.end();
        // The canvas was not converted, so pixel() gives premultiplied values and the expected
        // colour is premultiplied too.
        QCOMPARE(canvas.pixel(100, 100), qPremultiply(0xFFFF0000u));
        QCOMPARE(canvas.pixel(100, 84), qPremultiply(0xFFFF0000u));
        QCOMPARE(qAlpha(canvas.pixel(100, 76)), 0);
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it.
QTEST_MAIN(TestPainting)
#include "tst_painting.moc"
