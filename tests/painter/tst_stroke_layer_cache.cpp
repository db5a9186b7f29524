// The painter view's layer cache against a fresh render of the same drawing,
// through long runs of undo and redo and new strokes between them: the same
// pixels at every step, the area said to change covering every pixel that
// did, and the raster built once while the undo patches last (rebuilt, and
// still right, beyond them).
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/painters/painter.h"
#include "painter/views/painters/stroke_layer_cache.h"
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

constexpr QSize kPixels(240, 180);
const QTransform kTransform = QTransform::fromScale(1.5, 1.5).translate(-10, 4);

DrawablePtr randomStroke(QRandomGenerator &random, int i)
{
    QList<QPointF> points;
    QPointF p(random.bounded(160.0), random.bounded(120.0));
    for (int k = 0; k < 12; ++k) {
        points.append(p);
        p += QPointF(random.bounded(18.0) - 9.0, random.bounded(18.0) - 9.0);
    }
    if (i % 7 == 6)
        return std::make_shared<const EraseDrawable>(points, 6 + random.bounded(10.0));
    return std::make_shared<const FreeStyleDrawable>(
        points, 3 + random.bounded(12.0),
        QColor::fromRgba(qRgba(random.bounded(256), random.bounded(256), random.bounded(256), 90 + i % 160)));
}

// A picture laid in at a rectangle off the pixel grid, smoothly scaled.
DrawablePtr picture()
{
    QImage image(8, 6, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(30 * x, 40 * y, 200, 255));
    return std::make_shared<const ImageDrawable>(image, QRectF(40.3, 30.6, 33.7, 21.2));
}

QImage freshLayer(const PainterControllerValue &value)
{
    QImage layer = Painter::createLayer(kPixels, 1.0);
    QPainter painter(&layer);
    painter.setTransform(kTransform);
    Painter::paintDrawables(painter, value.drawables(), QSizeF(kPixels));
    return layer;
}

// Pixels that differ between two layers, outside `area`.
int changedOutside(const QImage &before, const QImage &after, const QRect &area)
{
    int n = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            n += !area.contains(x, y) && before.pixel(x, y) != after.pixel(x, y);
    return n;
}

} // namespace

class TestStrokeLayerCache : public QObject {
    Q_OBJECT
private slots:
    void undoAndRedoRunsMatchAFreshRender_data()
    {
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<bool>("builtOnce");
        QTest::newRow("within the patch budget") << StrokeLayerCache::defaultPatchBudget << true;
        // Patches for a few strokes only.
        QTest::newRow("beyond it") << qint64(40'000) << false;
    }

    void undoAndRedoRunsMatchAFreshRender()
    {
        QFETCH(qint64, budget);
        QFETCH(bool, builtOnce);
        QRandomGenerator random(5);
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        for (int i = 0; i < 60; ++i)
            controller.addDrawables({i == 20 ? picture() : randomStroke(random, i)});

        StrokeLayerCache cache;
        cache.setPatchBudget(budget);
        QImage shown;
        int steps = 0;
        auto check = [&](const char *step) {
            const PainterControllerValue &value = controller.value();
            QRect changed;
            const QImage &layer = cache.layer(value.settledDrawables(), value.lastDrawable(), nullptr,
                                              kTransform, QSizeF(kPixels), kPixels, 1.0, &changed);
            const QString where = QStringLiteral("%1 at step %2").arg(QLatin1String(step)).arg(steps);
            QVERIFY2(layer == freshLayer(value), qPrintable(where));
            if (!shown.isNull())
                QVERIFY2(changedOutside(shown, layer, changed) == 0, qPrintable(where));
            shown = layer.copy();
            ++steps;
        };
        check("start");
        // u: undo, r: redo, s: a new stroke (the redo history goes).
        const QString script =
            QStringLiteral("uuuuuuuuuuuurrrrruuusuuuurruuuuuuuuuuuuuuuuuuuuuurrrrrrrrrrrrrrrrrrrrrr"
                           "suuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu");
        for (const QChar c : script) {
            if (c == u'u')
                controller.undo();
            else if (c == u'r')
                controller.redo();
            else
                controller.addDrawables({randomStroke(random, steps)});
            const char step[] = {char(c.unicode()), '\0'};
            check(step);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(controller.value().drawableCount() < 20);
        if (builtOnce)
            QCOMPARE(cache.rebuildCount(), 1);
        else
            QVERIFY(cache.rebuildCount() > 1);
        QVERIFY(cache.patchBytes() <= budget);
    }
};

QTEST_MAIN(TestStrokeLayerCache)
#include "tst_stroke_layer_cache.moc"
