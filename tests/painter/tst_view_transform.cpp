// Where the document shows in the painter view: fit, zoom, pan, clamping and
// the mapping both ways, as a plain value (no widget).
#include "painter/view/view_transform.h"
#include <QtTest>

namespace {

// Far enough apart, inside and outside the page.
const QList<QPointF> kDocumentPoints{{0, 0}, {1, 1}, {37.25, 91.5}, {99.999, 0.001}, {-20, 250}, {1e4, -3e3}};

// Each coordinate is compared on its own with an absolute tolerance. A NaN in either point makes a
// comparison false, so a broken mapping fails the check instead of slipping through.
bool near(QPointF a, QPointF b, qreal tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance;
}

// The page covers the view: nothing of the view shows past the page's
// edges that did not show at zoom 1 (the fitted page's margins).
bool coversFittedPage(const ViewTransform &t)
{
    // With no zoom or pan given, the same view and page sizes yield the unzoomed rectangle,
    // margins included, as the reference.
    const QRectF fitted = ViewTransform(t.viewSize(), t.documentSize()).shownDocumentRect();
    const QRectF shown = t.shownDocumentRect();
    // Slack in view pixels for rounding in the fit, which is often not a finite binary fraction.
    const qreal e = 1e-6;
    return shown.left() <= fitted.left() + e && shown.top() <= fitted.top() + e &&
           shown.right() >= fitted.right() - e && shown.bottom() >= fitted.bottom() - e;
}

} // namespace

class TestViewTransform : public QObject {
    Q_OBJECT

private slots:
    // The fit is the smaller of the two side ratios, and the page is centred in what is left. In
    // the first row 400/100 = 4 and 200/100 = 2 give a fit of 2, a shown page of 200 x 200 and a
    // left margin of (400 - 200) / 2 = 100.
    void mapsBothWays_data()
    {
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QSizeF>("document");
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<QPointF>("pan");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<qreal>("fit");
        QTest::addColumn<QRectF>("shownAtZoom1");
        // pan: the translation in document units, as the controller keeps it.
        QTest::newRow("wide window, square page") << QSizeF(400, 200) << QSizeF(100, 100) << 1.0 << QPointF()
                                                  << 1.0 << 2.0 << QRectF(100, 0, 200, 200);
        // Here the width decides: 300/600 = 0.5 is below 900/800. The page shows 400 high, which
        // leaves (900 - 400) / 2 = 250 above it. The expected rectangle is the unzoomed one, so
        // the row's zoom and pan play no part in it.
        QTest::newRow("tall window, zoomed and panned")
            << QSizeF(300, 900) << QSizeF(600, 800) << 2.5 << QPointF(-300, -400) << 1.0 << 0.5
            << QRectF(0, 250, 300, 400);
        // The pan is the furthest one allowed at zoom 5: -(5 - 1) * 2480 = -9920 and -(5 - 1) *
        // 3508 = -14032.
        QTest::newRow("page of odd size, retina, at the far corner")
            << QSizeF(1280, 777) << QSizeF(2480, 3508) << 5.0 << QPointF(-9920, -14032) << 2.0 << 777.0 / 3508
            << QRectF((1280 - 2480 * (777.0 / 3508)) / 2, 0, 2480 * (777.0 / 3508), 777);
        // An empty document size means a fit of 1 and no margins, so document units and view
        // pixels coincide before the zoom.
        QTest::newRow("no document: the view's pixels, fractional ratio")
            << QSizeF(333, 222) << QSizeF() << 3.0 << QPointF(-111.5, -20.25) << 1.25 << 1.0
            << QRectF(0, 0, 333, 222);
        // The fit is 2/1000 = 0.002, which leaves a page of 2 x 2 pixels and a margin of half a
        // pixel on each side.
        QTest::newRow("tiny window") << QSizeF(3, 2) << QSizeF(1000, 1000) << 1.7 << QPointF(-13, -700) << 3.0
                                     << 0.002 << QRectF(0.5, 0, 2, 2);
    }
    void mapsBothWays()
    {
        QFETCH(QSizeF, view);
        QFETCH(QSizeF, document);
        QFETCH(qreal, zoom);
        QFETCH(QPointF, pan);
        QFETCH(qreal, dpr);
        QFETCH(qreal, fit);
        QFETCH(QRectF, shownAtZoom1);

        // The identity transform comes first, to pin down the fit and the margins that the
        // expected positions below are built from.
        const ViewTransform unzoomed(view, document, QTransform(), dpr);
        QCOMPARE(unzoomed.fitScale(), fit);
        QCOMPARE(unzoomed.shownDocumentRect(), shownAtZoom1);
        QCOMPARE(unzoomed.devicePixelRatio(), dpr);

        // The matrix scales first and then adds the pan, so the pan is not multiplied by the zoom.
        // The ratio is handed over but has no part in the expected positions: view coordinates are
        // logical pixels.
        const ViewTransform t(view, document, QTransform(zoom, 0, 0, zoom, pan.x(), pan.y()), dpr);
        QCOMPARE(t.zoom(), zoom);
        for (const QPointF &p : kDocumentPoints) {
            const QPointF shown = t.toView(p);
            // The fit after the zoom and pan.
            const QPointF expected = shownAtZoom1.topLeft() + (p * zoom + pan) * fit;
            // The tolerance grows with the size of the expected position, since a point such as
            // (1e4, -3e3) at zoom 5 loses more absolute precision than one near the origin.
            QVERIFY2(near(shown, expected, 1e-9 * qMax(1.0, qAbs(expected.x()) + qAbs(expected.y()))),
                     qPrintable(QStringLiteral("(%1, %2)").arg(shown.x()).arg(shown.y())));
            QVERIFY(near(t.toDocument(shown), p, 1e-9));
            // The inverse has to hold in the other order too; here the same numbers are read as a
            // view position.
            QVERIFY(near(t.toView(t.toDocument(p)), p, 1e-9));
        }
    }

    // Whatever is asked, the zoom stays within the limits (never below 1)
    // and the page keeps covering what it covered unzoomed.
    void clampingKeepsThePageOverTheView_data()
    {
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QSizeF>("document");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qreal>("expectedZoom");
        QTest::addColumn<QPointF>("expectedTranslation");
        // At zoom z the pan may run from -(z - 1) * page size to 0 on each axis. For zoom 2 and a
        // side of 100 that is -100 to 0, so (-50, -20) stays.
        QTest::newRow("in range: kept") << QSizeF(200, 200) << QSizeF(100, 100) << 2.0 << QPointF(-50, -20)
                                        << true << 2.0 << QPointF(-50, -20);
        QTest::newRow("panned past the top-left edge")
            << QSizeF(200, 200) << QSizeF(100, 100) << 2.0 << QPointF(30, 10) << true << 2.0 << QPointF(0, 0);
        // The lower bounds are -(3 - 1) * 100 = -200 and -(3 - 1) * 50 = -100.
        QTest::newRow("panned past the bottom-right edge")
            << QSizeF(400, 200) << QSizeF(100, 50) << 3.0 << QPointF(-500, -500) << true << 3.0
            << QPointF(-200, -100);
        // Once the zoom is raised to 1 the pan range shrinks to the single value 0, whatever was
        // asked.
        QTest::newRow("zoomed out below 1") << QSizeF(200, 300) << QSizeF(100, 100) << 0.25
                                            << QPointF(-10, -10) << true << 1.0 << QPointF(0, 0);
        // The zoom is cut to 5 but the pan is not rescaled with it: -100 still lies within -400 to
        // 0.
        QTest::newRow("past the largest zoom") << QSizeF(200, 200) << QSizeF(100, 100) << 9.0
                                               << QPointF(-100, -100) << true << 5.0 << QPointF(-100, -100);
        QTest::newRow("zoom switched off")
            << QSizeF(200, 200) << QSizeF() << 3.0 << QPointF(-50, -50) << false << 1.0 << QPointF(0, 0);
    }
    void clampingKeepsThePageOverTheView()
    {
        QFETCH(QSizeF, view);
        QFETCH(QSizeF, document);
        QFETCH(qreal, scale);
        QFETCH(QPointF, translation);
        QFETCH(bool, enabled);
        QFETCH(qreal, expectedZoom);
        QFETCH(QPointF, expectedTranslation);
        // Apart from the switch the limits keep their defaults, so the row that expects 5 also
        // pins the default largest zoom.
        ScaleSettings limits;
        limits.enabled = enabled;

        const ViewTransform t = ViewTransform(view, document).withZoomPan(scale, translation, limits);
        QCOMPARE(t.zoom(), expectedZoom);
        QCOMPARE(QPointF(t.zoomPan().dx(), t.zoomPan().dy()), expectedTranslation);
        QVERIFY(coversFittedPage(t));
        // Clamped again: nothing moves.
        QCOMPARE(t.clamped(limits), t);

        // A smaller window after that: the zoom stays, the pan is pulled in.
        const ViewTransform resized = ViewTransform(view / 2, document, t.zoomPan()).clamped(limits);
        // Halving the view halves the fit, while zoom and pan are kept apart from it, so the zoom
        // must come out the same.
        QCOMPARE(resized.zoom(), expectedZoom);
        QVERIFY(coversFittedPage(resized));
    }

    // A view wider than the page, or with a margin that a tool panel lies
    // over: the fit keeps clear of the margin; zoomed, the page pans over
    // the whole view where it is larger than the clear area, and stands
    // centred in it where it is smaller.
    void zoomedPageUsesTheWholeView_data()
    {
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<QMarginsF>("margins");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<QRectF>("shown");
        const QMarginsF none;
        const QMarginsF panel(0, 0, 0, 100);
        // A 100 x 200 page; its fit is 4 in every row but the last.
        QTest::newRow("wide view, zoomed past its width: panned to its right edge")
            << QSizeF(1400, 800) << none << 4.0 << QPointF(-1e6, 0) << QRectF(-200, 0, 1600, 3200);
        QTest::newRow("wide view, zoomed short of its width: centred across, panned down")
            << QSizeF(1400, 800) << none << 3.0 << QPointF(-1e6, -100) << QRectF(100, -400, 1200, 2400);
        QTest::newRow("panel margin at fit: the page above it")
            << QSizeF(1400, 900) << panel << 1.0 << QPointF() << QRectF(500, 0, 400, 800);
        QTest::newRow("panel margin, zoomed, panned to the end: the last line beside the margin")
            << QSizeF(1400, 900) << panel << 2.0 << QPointF(0, -1e6) << QRectF(300, -800, 800, 1600);
        QTest::newRow("panel margin, zoomed, panned past the top")
            << QSizeF(1400, 900) << panel << 2.0 << QPointF(0, 1e6) << QRectF(300, 0, 800, 1600);
        QTest::newRow("margins larger than the view: a sliver, no failure")
            << QSizeF(100, 100) << QMarginsF(0, 0, 0, 200) << 1.0 << QPointF() << QRectF(49.75, 0, 0.5, 1);
    }
    void zoomedPageUsesTheWholeView()
    {
        QFETCH(QSizeF, view);
        QFETCH(QMarginsF, margins);
        QFETCH(qreal, scale);
        QFETCH(QPointF, translation);
        QFETCH(QRectF, shown);
        const ScaleSettings limits;
        const ViewTransform fitted(view, QSizeF(100, 200), QTransform(), 1.0, margins);
        const ViewTransform t = fitted.withZoomPan(scale, translation, limits);
        const QRectF actual = t.shownDocumentRect();
        QVERIFY2(near(actual.topLeft(), shown.topLeft(), 1e-9) &&
                     near(actual.bottomRight(), shown.bottomRight(), 1e-9),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(actual.x())
                                .arg(actual.y())
                                .arg(actual.width())
                                .arg(actual.height())));
        QCOMPARE(t.clamped(limits), t);
        for (const QPointF &p : kDocumentPoints)
            QVERIFY(near(t.toDocument(t.toView(p)), p, 1e-6));
    }

    void zoomKeepsTheAnchorAndPanMovesByViewPixels()
    {
        const ScaleSettings limits;
        const ViewTransform start(QSizeF(400, 200), QSizeF(100, 100));
        const QPointF anchor(180, 120);
        const QPointF under = start.toDocument(anchor);
        // Zoomed past the view's width: the page may move anywhere over it.
        const ViewTransform zoomed = start.zoomedBy(3.0, anchor, limits);
        QCOMPARE(zoomed.zoom(), 3.0);
        QVERIFY(near(zoomed.toView(under), anchor, 1e-9));

        // Panned by 30 view pixels to the right: every document point moves
        // 30 view pixels.
        const ViewTransform panned = zoomed.pannedBy(QPointF(30, -10), limits);
        QVERIFY(near(panned.toView(under), anchor + QPointF(30, -10), 1e-9));
        // At the edge, it stops there: at the view's edge, not the fitted
        // page's (which stood 100 px in).
        const ViewTransform atEdge = zoomed.pannedBy(QPointF(5000, 5000), limits);
        QCOMPARE(atEdge.shownDocumentRect().topLeft(), QPointF(0, 0));

        // Zoom disabled or a factor that is no zoom: unchanged.
        ScaleSettings off;
        off.enabled = false;
        QCOMPARE(start.zoomedBy(2.0, anchor, off), start);
        QCOMPARE(start.zoomedBy(0, anchor, limits), start);
        QCOMPARE(start.zoomedBy(qQNaN(), anchor, limits), start);
    }

    // The device rectangle is divided by the ratio, aligned outwards, grown by one logical pixel
    // on each side and cut to the view. In the 2x row x runs from 11/2 = 5.5 to 16/2 = 8, aligned
    // to 5..8 and grown to 4..9, hence x 4 and width 5.
    void deviceRectsBecomeLogicalRects_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QRect>("device");
        QTest::addColumn<QRect>("logical");
        QTest::newRow("1x: a pixel around") << 1.0 << QRect(10, 10, 5, 5) << QRect(9, 9, 7, 7);
        QTest::newRow("2x: halved, then aligned out") << 2.0 << QRect(11, 10, 5, 6) << QRect(4, 4, 5, 5);
        // Across, -20..20 grows to -21..21 and is cut to 0..21. Down, 186.7..253.3 is aligned to
        // 186..254, grown to 185..255 and cut at the view's height of 200, leaving 15 rows.
        QTest::newRow("cut to the view") << 1.5 << QRect(-30, 280, 60, 100) << QRect(0, 185, 21, 15);
    }
    void deviceRectsBecomeLogicalRects()
    {
        QFETCH(qreal, dpr);
        QFETCH(QRect, device);
        QFETCH(QRect, logical);
        // The empty document shows that the result rests on the view size and the ratio alone.
        QCOMPARE(ViewTransform(QSizeF(300, 200), QSizeF(), QTransform(), dpr).deviceToLogical(device),
                 logical);
    }
};

// No application object is created, which is enough for plain values; a test here that needs a
// widget or an event loop would need another main macro.
QTEST_APPLESS_MAIN(TestViewTransform)
#include "tst_view_transform.moc"
