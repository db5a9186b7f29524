// The painter view: input through simulated pointer events, zoom and pan,
// the overlay child, and the cached stroke layer against a full repaint.
#include "painter/controllers/drawables/background/image_background_drawable.h"
#include "painter/controllers/drawables/clipped_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/fill/line_analysis.h"
#include "painter/journal/drawable_codec.h"
#include "painter/views/painters/painter.h"
#include "painter/views/widgets/painter_controller_widget.h"
#include "painter/views/widgets/quillo_painter.h"
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QtTest>

namespace {

// The points of a stroke as a list, for comparisons.
QList<QPointF> pointsOf(const PathDrawable &path)
{
    const std::span<const QPointF> points = path.points();
    return QList<QPointF>(points.begin(), points.end());
}

// The largest difference of any colour channel between two pictures of one
// size, inside `area` or outside it.
int maxDifference(const QImage &a, const QImage &b, const QRect &area, bool inside)
{
    // Stays 0 when the compared pixels are all equal, or when none were compared. `b` must be at
    // least as large as `a`, since the loops run over the size of `a`.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // With `inside` true this skips the pixels outside `area`, with false those inside it.
            // Two calls together cover the whole picture.
            if (area.contains(x, y) != inside)
                continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                              qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// Records the areas a widget repaints.
class PaintRecorder : public QObject {
public:
    // Grows until a test clears it. Each entry is the bounding rectangle of one paint event's
    // region.
    QList<QRect> rects;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent *>(event)->rect());
        // Returning false lets the widget handle the event as usual, so recording does not stop it
        // from painting.
        return false;
    }
};

// The colour, fully opaque, of a stroke drawn with unchanged settings. Tests also look for it in
// pictures to tell whether a pixel lies fully inside a stroke.
constexpr QRgb kStrokeColor = 0xFF0284C7;
// How far a stroke in progress may be off a full repaint, on its anti-aliased
// edge where segments meet (a colour channel, of 255).
constexpr int kEdgeTolerance = 64;

// Paints an opaque black band over its left half, transparent elsewhere, like
// the lines of a page picture; scales with its size.
class Overlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The band follows the widget's size: 100 by 50 pixels at 200 by 200, and 200 by 100 once
        // the widget is 400 by 400.
        p.fillRect(QRectF(0, 0, width() / 2.0, height() / 4.0), Qt::black);
    }
};

struct Fixture {
    // Declared before the view, which keeps working on it through a pointer and is therefore
    // destroyed first.
    PainterController controller{PainterControllerValue(PainterSettings::create(), {})};
    QuilloPainter view{&controller};

    // Gives the hidden view a known size, on which the positions, pan limits and pixels in the
    // tests rest.
    Fixture() { view.resize(200, 200); }

    // Press at the first point, moves to the others, release at the last. With one point the press
    // and release fall on the same place. The list must not be empty.
    void drag(const QList<QPoint> &points, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&view, button, {}, points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            QTest::mouseMove(&view, points.at(i));
        QTest::mouseRelease(&view, button, {}, points.last());
    }

    // grab() renders the view whether or not it is on screen. Converting to one fixed format makes
    // pixel values and whole pictures comparable.
    QImage image() { return view.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    // Null if the drawable at `i` is of another kind, such as a clipped or an erase stroke. The
    // index must lie inside the list.
    std::shared_ptr<const FreeStyleDrawable> stroke(qsizetype i)
    {
        return std::dynamic_pointer_cast<const FreeStyleDrawable>(controller.drawables().at(i));
    }
};

// A pen and its eraser end, as a tablet driver reports them: two devices.
QPointingDevice *penDevice(QPointingDevice::PointerType type)
{
    // Static, so each end is created once and every later event of that end comes from the same
    // device object.
    static QPointingDevice *pen = nullptr, *eraser = nullptr;
    // A reference to the slot, not a copy of the pointer, so the assignment below is remembered
    // for the next call.
    QPointingDevice *&device = type == QPointingDevice::PointerType::Eraser ? eraser : pen;
    if (!device)
        device = new QPointingDevice(
            type == QPointingDevice::PointerType::Eraser ? "eraser" : "pen", 78,
            QInputDevice::DeviceType::Stylus, type,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, {},
            QPointingDeviceUniqueId::fromNumericId(type == QPointingDevice::PointerType::Eraser ? 22 : 21));
    return device;
}

void pen(QWidget *to, QEvent::Type type, QPointF at, qreal pressure, Qt::MouseButtons buttons,
         QPointingDevice::PointerType end = QPointingDevice::PointerType::Pen)
{
    // `button` is the one that changed with this event, so a move has none. `buttons` is what is
    // held afterwards, which is why callers pass NoButton with a release.
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, penDevice(end), at, to->mapToGlobal(at), pressure, 0, 0, 0, 0, 0, {}, button,
                       buttons);
    // sendEvent delivers the event before it returns and does not take ownership, so the event can
    // live on the stack.
    QCoreApplication::sendEvent(to, &event);
}

// How many rows of column `x` hold some colour.
int paintedHeight(const QImage &image, int x, QRgb empty)
{
    // Counts every row that differs from `empty`, including faint anti-aliased edge rows. The
    // result can be slightly more than the stroke's width.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += image.pixel(x, y) != empty;
    return n;
}

// A page of the view's size with a black ring (centre 100,100, radius 50,
// 4 px line), and the points along y = 100 inside and outside it.
QImage ringPage()
{
    // The 4 px line on radius 50 covers distances 48 to 52 from the centre. Along y = 100, a point
    // at x = 100 is inside the ring, 150 is on the line and 190 is outside.
    QImage page(200, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    p.drawEllipse(QPointF(100, 100), 50, 50);
    return page;
}

bool outsideRing(int x, int y)
{
    // Measured from the pixel's centre. The limit of 53 lies one pixel beyond the line's outer
    // edge at 52, so its soft edge is not counted: along y = 100, x = 152 is 52.5 away and left
    // out, x = 153 is 53.5 away and counted.
    return QLineF(QPointF(100, 100), QPointF(x + 0.5, y + 0.5)).length() > 53;
}

// Pixels off the ring that differ between two pictures.
int changedOutsideRing(const QImage &a, const QImage &b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += outsideRing(x, y) && a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

void sendWheel(QWidget *widget, QPoint pos, int delta, Qt::KeyboardModifiers modifiers)
{
    // The pixel delta is empty, so only the angle delta counts. A value of 120 is one notch of an
    // ordinary wheel, and in these tests a positive one with Ctrl zooms in.
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestQuilloPainter : public QObject {
    Q_OBJECT
private slots:
    void pressWithoutMoveLeavesADot()
    {
        Fixture f;
        // Taken before anything is drawn, as the bare view's colour comes from the platform's
        // palette and cannot be written as a constant.
        const QRgb empty = f.image().pixel(50, 50);
        f.drag({QPoint(50, 50)});
        QCOMPARE(f.controller.drawables().size(), 1);
        QCOMPARE(f.controller.performedActions().size(), size_t(1));
        const auto dot = f.stroke(0);
        QVERIFY(dot);
        QCOMPARE(pointsOf(*dot), QList<QPointF>{QPointF(50, 50)});
        QCOMPARE(dot->strokeWidth(), 5.0);
        QCOMPARE(dot->color().rgba(), kStrokeColor);

        const QImage image = f.image();
        // The dot reaches 2.5 px from (50, 50). The centres of pixels (49, 49) and (48, 50) lie
        // about 0.7 and 1.6 px away and are covered, while (50, 54) is about 4.5 px away.
        QCOMPARE(image.pixel(49, 49), kStrokeColor);
        QCOMPARE(image.pixel(48, 50), kStrokeColor);
        QCOMPARE(image.pixel(50, 54), empty);
    }

    void anyButtonDrawsAndTheMouseIsOnePointer()
    {
        Fixture f;
        QTest::mousePress(&f.view, Qt::RightButton, {}, QPoint(10, 10));
        QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(20, 20)); // same pointer: no new stroke
        QTest::mouseMove(&f.view, QPoint(30, 30));
        QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(30, 30)); // right still held
        QTest::mouseMove(&f.view, QPoint(40, 40));
        QTest::mouseRelease(&f.view, Qt::RightButton, {}, QPoint(40, 40));
        QCOMPARE(f.controller.drawables().size(), 1);
        // Only the first press and the two moves gave points. The second press left none at (20,
        // 20), and releasing one of two held buttons did not end the stroke, or (40, 40) would not
        // be in it.
        QCOMPARE(pointsOf(*f.stroke(0)), (QList<QPointF>{{10, 10}, {30, 30}, {40, 40}}));
    }

    void settingsAreTakenAtThePress()
    {
        Fixture f;
        QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(10, 10));
        // Changed between press and move, so the stroke in progress must keep its old colour and
        // width. The next press is the first to use the new ones.
        f.controller.setFreeStyleColor(Qt::green);
        f.controller.setFreeStyleStrokeWidth(30);
        QTest::mouseMove(&f.view, QPoint(60, 10));
        QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(60, 10));
        QCOMPARE(f.stroke(0)->color().rgba(), kStrokeColor);
        QCOMPARE(f.stroke(0)->strokeWidth(), 5.0);
        f.drag({QPoint(10, 100)});
        QCOMPARE(f.stroke(1)->color(), QColor(Qt::green));
        QCOMPARE(f.stroke(1)->strokeWidth(), 30.0);
        // Two strokes make two entries, so the two settings changes in between left none.
        QCOMPARE(f.controller.performedActions().size(), size_t(2));
    }

    void dragWhileZoomedLandsUnderThePointer()
    {
        Fixture f;
        f.view.zoomBy(2.0, QPointF(100, 100));
        // Zooming by 2 about (100, 100) puts painter point p at 2p - 100 on screen, which leaves
        // (100, 100) where it was.
        QCOMPARE(f.controller.transformation(), QTransform(2, 0, 0, 2, -100, -100));
        f.drag({QPoint(60, 60), QPoint(140, 140)});
        // The way back is (s + 100) / 2, so 60 becomes 80 and 140 becomes 120.
        QCOMPARE(pointsOf(*f.stroke(0)), (QList<QPointF>{{80, 80}, {120, 120}}));

        // On screen the stroke is under the pointer and as wide as the
        // settings say while drawn: stored as half the width in painter units.
        QCOMPARE(f.stroke(0)->strokeWidth(), 2.5);
        const QImage image = f.image();
        QCOMPARE(image.pixel(100, 100), kStrokeColor);
        QCOMPARE(image.pixel(101, 99), kStrokeColor);  // ~1.4 px off the line: inside 2.5 px
        QVERIFY(image.pixel(103, 97) != kStrokeColor); // ~4.2 px off: outside
        f.view.resetZoom();
        // Without the zoom the stored width of 2.5 is also the width on screen, so the stroke
        // reaches only 1.25 px to each side of the diagonal.
        QCOMPARE(f.image().pixel(100, 100), kStrokeColor);
        QVERIFY(f.image().pixel(102, 98) != kStrokeColor); // 2.8 px off: outside 1.25 px
    }

    void noneModePansAndDoesNotDraw()
    {
        Fixture f;
        f.controller.setFreeStyleMode(FreeStyleMode::none);
        f.drag({QPoint(100, 100), QPoint(50, 50)});
        QVERIFY(f.controller.transformation().isIdentity()); // unzoomed: nothing to pan
        // At zoom 2 the content is 400 px wide in a view of 200, so the offset can run from 0 down
        // to -200 on each axis.
        f.view.zoomBy(2.0, QPointF(0, 0));
        f.drag({QPoint(100, 100), QPoint(60, 80)});
        QCOMPARE(f.controller.transformation(), QTransform(2, 0, 0, 2, -40, -20));
        // Never past the edges.
        f.drag({QPoint(10, 10), QPoint(190, 190)});
        QCOMPARE(f.controller.transformation(), QTransform(2, 0, 0, 2, 0, 0));
        // Moving by -690 stops at -200, which is 200 - 2 * 200, where the far edges meet those of
        // the view.
        f.drag({QPoint(190, 190), QPoint(-500, -500)});
        QCOMPARE(f.controller.transformation(), QTransform(2, 0, 0, 2, -200, -200));
        QVERIFY(f.controller.drawables().isEmpty());
        // Panning changes the controller's transformation but is not an undoable step.
        QVERIFY(!f.controller.canUndo());
    }

    void ctrlWheelZoomsAboutThePointer()
    {
        Fixture f;
        // Without Ctrl the wheel must leave the zoom alone.
        sendWheel(&f.view, QPoint(50, 50), 120, Qt::NoModifier);
        QVERIFY(f.controller.transformation().isIdentity());
        sendWheel(&f.view, QPoint(50, 50), 120, Qt::ControlModifier);
        QCOMPARE(f.view.zoom(), 1.2);
        // The painter point under the pointer is the same before and after the zoom, which is what
        // zooming about the pointer means.
        QCOMPARE(f.view.toPainterCoordinates(QPointF(50, 50)), QPointF(50, 50));
        for (int i = 0; i < 20; ++i)
            sendWheel(&f.view, QPoint(50, 50), 120, Qt::ControlModifier);
        // The further 20 notches ask for more than the limit, so the zoom stops at exactly 5.0.
        QCOMPARE(f.view.zoom(), 5.0);
        for (int i = 0; i < 20; ++i)
            sendWheel(&f.view, QPoint(50, 50), -120, Qt::ControlModifier);
        // Back at the lower limit the offset must be gone too. A check of the zoom factor alone
        // would not notice content left shifted.
        QVERIFY(f.controller.transformation().isIdentity());
    }

    void switchingToNoneMidStrokeEndsIt()
    {
        Fixture f;
        QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(&f.view, QPoint(20, 20));
        // Ends the stroke at once with the points it has. The move to (30, 30) and the release
        // that follow belong to no stroke.
        f.controller.setFreeStyleMode(FreeStyleMode::none);
        QTest::mouseMove(&f.view, QPoint(30, 30));
        QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(pointsOf(*f.stroke(0)), (QList<QPointF>{{10, 10}, {20, 20}}));
        f.controller.setFreeStyleMode(FreeStyleMode::draw);
        f.drag({QPoint(50, 50), QPoint(60, 60)});
        QCOMPARE(f.controller.drawables().size(), 2);
        // The stroke cut short is a complete entry of its own, so drawing again adds a second one
        // instead of continuing it.
        QCOMPARE(f.controller.performedActions().size(), size_t(2));
    }

    void secondTouchPointNeitherStartsNorExtendsAStroke()
    {
        Fixture f;
        QPointingDevice *device = QTest::createTouchDevice();
        // Simulated touches go through the widget's native window, so the view has to be exposed
        // before they can arrive.
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // touchEvent() returns a temporary that sends its event when it is destroyed at the end of
        // the statement. Each line is therefore one event, and points chained on a line arrive
        // together.
        QTest::touchEvent(&f.view, device).press(0, QPoint(20, 20));
        QTest::touchEvent(&f.view, device).move(0, QPoint(30, 30));
        // The first finger is reported as still down without moving, so the second press arrives
        // during the first finger's stroke.
        QTest::touchEvent(&f.view, device).stationary(0).press(1, QPoint(150, 150));
        QTest::touchEvent(&f.view, device).move(0, QPoint(40, 40)).move(1, QPoint(160, 160));
        QTest::touchEvent(&f.view, device).stationary(0).release(1, QPoint(160, 160));
        QTest::touchEvent(&f.view, device).release(0, QPoint(40, 40));
        QCOMPARE(f.controller.drawables().size(), 1);
        // Only finger 0 is in the stroke. Nothing of finger 1 near (150, 150) was added, and
        // lifting it did not end the stroke.
        QCOMPARE(pointsOf(*f.stroke(0)), (QList<QPointF>{{20, 20}, {30, 30}, {40, 40}}));
        QCOMPARE(f.controller.performedActions().size(), size_t(1));

        // A cancelled touch ends the stroke; the next touch draws anew.
        QTest::touchEvent(&f.view, device).press(3, QPoint(100, 100));
        // The cancel event carries no points, and finger 3 is never released. If the view still
        // waited for that finger, the press of finger 4 would not start a stroke.
        QTouchEvent cancel(QEvent::TouchCancel, device);
        QCoreApplication::sendEvent(&f.view, &cancel);
        QTest::touchEvent(&f.view, device).press(4, QPoint(120, 120));
        QTest::touchEvent(&f.view, device).release(4, QPoint(120, 120));
        // The first stroke, the dot of the cancelled touch and the dot of finger 4.
        QCOMPARE(f.controller.drawables().size(), 3);
    }

    void pinchZooms()
    {
        Fixture f;
        QPointingDevice *device = QTest::createTouchDevice();
        f.controller.setFreeStyleMode(FreeStyleMode::none);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QTest::touchEvent(&f.view, device).press(0, QPoint(80, 100)).press(1, QPoint(120, 100));
        QTest::touchEvent(&f.view, device).move(0, QPoint(60, 100)).move(1, QPoint(140, 100));
        // The fingers move from 40 px apart to 80, so the zoom doubles. Their middle stays at
        // (100, 100), and so does the painter point under it.
        QCOMPARE(f.view.zoom(), 2.0);
        QCOMPARE(f.view.toPainterCoordinates(QPointF(100, 100)), QPointF(100, 100));
        QTest::touchEvent(&f.view, device).release(0, QPoint(60, 100)).release(1, QPoint(140, 100));
        QVERIFY(f.controller.drawables().isEmpty());
    }

    void panGesturesPanInEveryModeWithoutDrawing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("space");
        QTest::newRow("space draw") << int(FreeStyleMode::draw) << Qt::LeftButton << true;
        QTest::newRow("space erase") << int(FreeStyleMode::erase) << Qt::LeftButton << true;
        QTest::newRow("space fill") << int(FreeStyleMode::fill) << Qt::LeftButton << true;
        QTest::newRow("middle draw") << int(FreeStyleMode::draw) << Qt::MiddleButton << false;
        QTest::newRow("middle fill") << int(FreeStyleMode::fill) << Qt::MiddleButton << false;
    }

    void panGesturesPanInEveryModeWithoutDrawing()
    {
        QFETCH(int, mode);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, space);
        Fixture f;
        f.controller.setFreeStyleMode(FreeStyleMode(mode));
        // Unzoomed there is nothing to pan. Zooming about the origin leaves an offset of 0, so the
        // offset after the drag equals the distance dragged.
        f.view.zoomBy(2.0, QPointF(0, 0));
        if (space)
            QTest::keyPress(&f.view, Qt::Key_Space);
        f.drag({QPoint(100, 100), QPoint(80, 90), QPoint(60, 80)}, button);
        // The two moves of (-20, -10) add up to (-40, -20), the same as the direct way from (100,
        // 100) to (60, 80).
        QCOMPARE(f.controller.transformation(), QTransform(2, 0, 0, 2, -40, -20));
        QVERIFY(f.controller.drawables().isEmpty());
        QVERIFY(!f.controller.canUndo());
        // The list of drawables is not enough to check: a stroke started and then dropped could
        // still be left on the picture.
        const QImage shown = f.image();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QVERIFY(shown.pixel(x, y) != kStrokeColor);

        // Let go of the space bar: the same drag draws again.
        if (space)
            QTest::keyRelease(&f.view, Qt::Key_Space);
        // The erase and fill rows would draw no stroke in their own mode, so each row goes back to
        // draw mode for this check.
        f.controller.setFreeStyleMode(FreeStyleMode::draw);
        f.drag({QPoint(100, 100), QPoint(60, 80)});
        QCOMPARE(f.controller.drawables().size(), 1);
        // (80, 90) is halfway between the two ends. Strokes land under the pointer at any zoom and
        // offset, so this holds although the view is still panned.
        QCOMPARE(f.image().pixel(80, 90), kStrokeColor);
    }

    void keyboardZoomFitsShowsActualSizeAndStepsAboutTheCentre()
    {
        ScaleSettings scale;
        scale.maxShownScale = 8.0;
        PainterController controller{
            PainterControllerValue(PainterSettings::create()->copyWith(std::nullopt, std::nullopt,
                                                                       std::nullopt, std::nullopt, scale),
                                   {})};
        QuilloPainter view{&controller};
        view.resize(200, 200);
        view.setDocumentSize(QSizeF(400, 400)); // fitted at 50 %
        view.setZoomLabelEnabled(true);
        // The shown scale is the fit scale times the zoom: at zoom 1 it is the fit itself, 200 /
        // 400 = 0.5.
        QCOMPARE(view.shownScale(), 0.5);
        QVERIFY(view.zoomLabel()->isHidden());

        // Zoomed off the page's centre first, so that "about the centre" is
        // not the page's middle by chance.
        view.zoomBy(2.0, QPointF(0, 0));
        const QPointF centre(100, 100);
        const QPointF atCentre = view.toPainterCoordinates(centre);
        // Fitted at 0.5 and zoomed by 2, one page unit is one pixel with no offset, so the view's
        // centre shows page point (100, 100) and not the page's middle at (200, 200).
        QCOMPARE(atCentre, QPointF(100, 100));
        view.zoomIn();
        // A step multiplies by 1.25, and the step out divides by it again, so the zoom comes back
        // to exactly 2.0.
        QCOMPARE(view.zoom(), 2.5);
        QCOMPARE(view.toPainterCoordinates(centre), atCentre);
        view.zoomOut();
        QCOMPARE(view.zoom(), 2.0);
        QCOMPARE(view.toPainterCoordinates(centre), atCentre);

        // The percentage shows over the page, then goes away by itself.
        QVERIFY(!view.zoomLabel()->isHidden());
        QCOMPARE(view.zoomLabel()->text(), QString("100 %"));
        // QTRY_VERIFY keeps the event loop running until the label is hidden or its time runs out.
        // A plain QVERIFY would check before the label's delay could pass.
        QTRY_VERIFY(view.zoomLabel()->isHidden());

        view.fitToWindow();
        QCOMPARE(view.shownScale(), 0.5);
        QCOMPARE(view.zoomLabel()->text(), QString("50 %"));
        view.showActualSize();
        QCOMPARE(view.shownScale(), 1.0);
        // Coming from the fitted page, whose middle is at the view's centre, showing the actual
        // size keeps page point (200, 200) there.
        QCOMPARE(view.toPainterCoordinates(centre), QPointF(200, 200));
        // Thirty steps of 1.25 from 1.0 go far past the limit, so the shown scale must stop at the
        // 8.0 set above.
        for (int i = 0; i < 30; ++i)
            view.zoomIn();
        QCOMPARE(view.shownScale(), 8.0);
        QCOMPARE(view.zoomLabel()->text(), QString("800 %"));
        // Never below the fit, even for a page smaller than the window.
        view.setDocumentSize(QSizeF(100, 100));
        view.showActualSize();
        // A page of 100 in a view of 200 is fitted at 2.0. The actual size of 1.0 would be smaller
        // than the fit, so the scale stays at 2.0.
        QCOMPARE(view.shownScale(), 2.0);
    }

    void insideTheLinesStrokeColoursOnlyTheShapeItStartedIn()
    {
        Fixture f;
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // The finished analysis is handed over directly, so the stroke can begin without waiting
        // for the lines.
        f.view.fillTool()->setAnalysis(LineAnalysis::analyze(ringPage()));
        f.controller.setFreeStyleStrokeWidth(10);
        f.controller.setInsideLines(true);
        const QImage empty = f.image();

        // From the middle across the ring's line and on outside, and back.
        const QList<QPoint> scribble{{100, 100}, {130, 100}, {160, 104}, {190, 100}, {160, 96}, {120, 96}};
        QTest::mousePress(&f.view, Qt::LeftButton, {}, scribble.first());
        for (qsizetype i = 1; i < scribble.size(); ++i)
            QTest::mouseMove(&f.view, scribble.at(i));
        // Taken before the release, so the clipping is checked on the stroke in progress as well
        // as on the finished one.
        const QImage growing = f.image(); // grown segment by segment in the layer cache
        QTest::mouseRelease(&f.view, Qt::LeftButton, {}, scribble.last());
        const QImage done = f.image();
        for (const QImage &shown : {growing, done}) {
            QCOMPARE(changedOutsideRing(shown, empty), 0);
            // Along y = 100 these pixels lie under the stroke, which is 10 px wide, and end short
            // of the line's inner edge at x = 148. The clip must not eat into the shape it started
            // in.
            for (int x = 101; x <= 145; ++x)
                QCOMPARE(shown.pixel(x, 100), kStrokeColor);
        }
        QCOMPARE(f.controller.drawables().size(), 1);
        // The stroke is stored together with its clip, so it can be painted again without the
        // page's analysis.
        QVERIFY(std::dynamic_pointer_cast<const ClippedDrawable>(f.controller.drawables().first()));

        // What the journal writes reads back as the same pixels.
        QByteArray record;
        DrawableCodec::write(*f.controller.drawables().first(), record);
        qsizetype pos = 0;
        const DrawablePtr restored = DrawableCodec::read(record, pos);
        // read() moves `pos` past what it has read. Ending at the size of the record shows that
        // the whole of it was used.
        QCOMPARE(pos, record.size());
        // This second controller and its view are given no line analysis, so the clipping seen
        // here can only come from the record.
        PainterController again{PainterControllerValue(PainterSettings::create(), {restored})};
        QuilloPainter againView{&again};
        againView.resize(200, 200);
        QCOMPARE(againView.grab().toImage().convertToFormat(QImage::Format_ARGB32), done);

        f.controller.undo();
        QCOMPARE(f.image(), empty);

        // The same scribble with the toggle off crosses the line.
        f.controller.setInsideLines(false);
        f.drag(scribble);
        // Outside the ring the scribble runs from about x = 153 to 190 at 10 px wide, which is
        // some hundreds of pixels. A limit of 100 leaves plenty of room for edge differences.
        QVERIFY(changedOutsideRing(f.image(), empty) > 100);
    }

    void insideTheLinesWaitsForThePageLinesAndNeverDrawsUnclipped()
    {
        Fixture f;
        f.controller.setInsideLines(true);
        const QImage empty = f.image();
        // Off a line, with no analysis coming: nothing to hold the stroke to.
        f.drag({QPoint(100, 100), QPoint(190, 100)});
        QVERIFY(f.controller.drawables().isEmpty());

        QSignalSpy arrived(f.view.fillTool(), &FillTool::analysisChanged);
        f.view.fillTool()->setPendingAnalysis(LineAnalysis::analyzeAsync(ringPage()));
        // Drops anything that was emitted while the pending analysis was being set, so that the
        // spy holds only what follows.
        arrived.clear();
        // Drawn while the lines are still being looked for. The stroke is refused rather than
        // drawn unclipped, and the view shows the wait through its cursor.
        f.drag({QPoint(100, 100), QPoint(190, 100)});
        QVERIFY(f.controller.drawables().isEmpty());
        QVERIFY(f.view.waitingForLines());
        QCOMPARE(f.view.cursor().shape(), Qt::BusyCursor);
        // Runs the event loop until the signal comes, and gives false if it does not come in time.
        QVERIFY(arrived.wait());
        QVERIFY(!f.view.waitingForLines());
        QVERIFY(f.view.cursor().shape() != Qt::BusyCursor);
        // A stroke from on the line itself has no shape to colour.
        f.drag({QPoint(150, 100), QPoint(190, 100)});
        // Also shows that the drag refused during the wait was not kept and drawn once the lines
        // arrived.
        QVERIFY(f.controller.drawables().isEmpty());
        f.drag({QPoint(100, 100), QPoint(190, 100)});
        QCOMPARE(f.controller.drawables().size(), 1);
        QCOMPARE(changedOutsideRing(f.image(), empty), 0);
    }

    void childIsLaidOverTheStrokesAndRendered()
    {
        QWidget window;
        // A plain white ground, so that the parts where neither child nor stroke paints have a
        // known colour.
        window.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        auto *overlay = new Overlay;
        auto *view = new QuilloPainter(&controller, overlay, &window);
        // The controller is found from a widget inside the painter view. The window lies outside
        // the view, so asking from there throws.
        QCOMPARE(PainterControllerWidget::of(overlay), &controller);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, PainterControllerWidget::of(&window));
        view->setGeometry(0, 0, 200, 200);
        window.resize(200, 200);

        // Input over the child reaches the painter.
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        // At this width the stroke along y = 20 covers rows 10 to 30, well inside the black band's
        // height of 50.
        controller.setFreeStyleStrokeWidth(20);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(view, QPoint(180, 20));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(180, 20));

        // Rendered without a window on screen: the band covers the stroke on
        // the left, the stroke shows where the child is transparent.
        QVERIFY(!window.isVisible());
        QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // (40, 20) lies under both band and stroke and must be black. (160, 20) is right of the
        // band and shows the stroke, and (160, 100) is touched by neither.
        QCOMPARE(image.pixel(40, 20), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(160, 20), QColor::fromRgba(kStrokeColor).rgb());
        QCOMPARE(image.pixel(160, 100), qRgb(255, 255, 255));

        // Zoomed, the child scales and moves with the strokes.
        view->zoomBy(2.0, QPointF(0, 0));
        QCOMPARE(overlay->geometry(), QRect(0, 0, 400, 400));
        image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The band now reaches down to y = 100, so row 90 is black and row 110 is not. Before the
        // zoom it ended at 50.
        QCOMPARE(image.pixel(150, 90), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(150, 110), qRgb(255, 255, 255));
    }

    void backgroundIsNotShownInTheView()
    {
        // The stroke layer has no size of its own, so the background stretched
        // to it covers nothing: what lies behind the view shows through.
        Fixture f;
        const QImage before = f.image();
        QImage picture(10, 10, QImage::Format_ARGB32);
        // Opaque red, so the pictures would differ if even a part of the background were painted.
        picture.fill(Qt::red);
        f.controller.setBackground(ImageBackgroundDrawableGetter::backgroundDrawable(picture));
        QCOMPARE(f.image(), before);
    }

    void tabletPressureWidensTheStroke()
    {
        Fixture f;
        f.view.resize(300, 160);
        f.controller.setFreeStyleStrokeWidth(24);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        const QRgb empty = f.image().pixel(5, 5);
        // Hovering draws nothing.
        for (int x = 20; x <= 280; x += 20)
            pen(&f.view, QEvent::TabletMove, QPointF(x, 120), 0, Qt::NoButton);
        QCOMPARE(f.controller.drawables().size(), 0);

        // A light touch on the left pressing harder to the right, as a fast
        // tablet sends it: many moves before the view gets to paint.
        PaintRecorder recorder;
        f.view.installEventFilter(&recorder);
        pen(&f.view, QEvent::TabletPress, QPointF(20, 60), 0.1, Qt::LeftButton);
        // 130 moves with the pressure rising evenly from 0.1 at x = 20 to 1.0 at x = 280. They are
        // sent without returning to the event loop, so requested repaints can gather into one.
        for (int x = 22; x <= 280; x += 2)
            pen(&f.view, QEvent::TabletMove, QPointF(x, 60), 0.1 + 0.9 * (x - 20) / 260.0, Qt::LeftButton);
        pen(&f.view, QEvent::TabletRelease, QPointF(280, 60), 0, Qt::NoButton);
        QTRY_VERIFY(!recorder.rects.isEmpty());
        QCoreApplication::processEvents();
        // The moves were painted together, not one repaint each.
        QVERIFY2(recorder.rects.size() <= 3, qPrintable(QString::number(recorder.rects.size())));
        f.view.removeEventFilter(&recorder);

        QCOMPARE(f.controller.drawables().size(), 1);
        // The stroke has kept the pressures of its points and is not treated as one of even, full
        // pressure.
        QVERIFY(!f.stroke(0)->fullPressure());
        const QImage image = f.image();
        const int light = paintedHeight(image, 24, empty);
        const int full = paintedHeight(image, 276, empty);
        // At x = 276 the pressure is about 0.99, so the stroke has nearly the full width of 24.
        // The 2 px allow for that and for the soft edges.
        QVERIFY2(qAbs(full - 24) <= 2, qPrintable(QString::number(full)));
        // At x = 24 the pressure is about 0.11. In proportion the stroke would be under 3 px wide,
        // so the range checked here means that a light touch still gives a clearly visible line.
        QVERIFY2(light >= 8 && light <= 15, qPrintable(QString::number(light)));
        QCOMPARE(paintedHeight(image, 150, empty) > light, true);
        QCOMPARE(paintedHeight(image, 150, empty) < full, true);

        // The eraser end erases while used; the pen draws again after.
        pen(&f.view, QEvent::TabletPress, QPointF(150, 30), 1.0, Qt::LeftButton,
            QPointingDevice::PointerType::Eraser);
        pen(&f.view, QEvent::TabletMove, QPointF(150, 90), 1.0, Qt::LeftButton,
            QPointingDevice::PointerType::Eraser);
        pen(&f.view, QEvent::TabletRelease, QPointF(150, 90), 0, Qt::NoButton,
            QPointingDevice::PointerType::Eraser);
        // The eraser crossed the stroke at (150, 60), where the bare view shows again. At (100,
        // 60), away from its path, the stroke is still there.
        QCOMPARE(f.image().pixel(150, 60), empty);
        QVERIFY(f.image().pixel(100, 60) != empty);
        // The eraser end must not leave the controller in erase mode, so the pen that follows
        // draws without a change of settings.
        QVERIFY(f.controller.freeStyleMode() == FreeStyleMode::draw);
        pen(&f.view, QEvent::TabletPress, QPointF(150, 130), 1.0, Qt::LeftButton);
        pen(&f.view, QEvent::TabletRelease, QPointF(150, 130), 0, Qt::NoButton);
        QVERIFY(f.image().pixel(150, 130) != empty);
        QVERIFY(std::dynamic_pointer_cast<const FreeStyleDrawable>(f.controller.drawables().last()));
    }

    void brushStrokeLooksAlikeEverywhere_data()
    {
        QTest::addColumn<int>("brushNo");
        QTest::newRow("pen") << int(FreeStyleBrush::pen);
        QTest::newRow("marker") << int(FreeStyleBrush::marker);
        QTest::newRow("crayon") << int(FreeStyleBrush::crayon);
        QTest::newRow("pencil") << int(FreeStyleBrush::pencil);
    }

    // A tablet stroke of each brush, finished: the cached view, a full
    // repaint, the drawing rendered as a saved picture is, and the drawing
    // read back from the recovery journal all have the same pixels.
    void brushStrokeLooksAlikeEverywhere()
    {
        QFETCH(int, brushNo);
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        controller.setFreeStyleStrokeWidth(14);
        // Slightly translucent, so that a part painted twice by mistake would come out darker and
        // break the comparisons.
        controller.setFreeStyleColor(QColor::fromRgba(0xE0AA3311));
        QuilloPainter cached(&controller), full(&controller);
        // Both views show the same controller. This one repaints everything each time and serves
        // as the reference for the cached one.
        full.setLayerCachingEnabled(false);
        for (QuilloPainter *view : {&cached, &full})
            view->resize(200, 160);
        cached.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cached));
        const QImage empty = cached.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // A pen stroke below, then the brush across it and back over itself.
        pen(&cached, QEvent::TabletPress, QPointF(20, 120), 1.0, Qt::LeftButton);
        pen(&cached, QEvent::TabletMove, QPointF(180, 110), 0.8, Qt::LeftButton);
        pen(&cached, QEvent::TabletRelease, QPointF(180, 110), 0, Qt::NoButton);
        controller.setFreeStyleBrush(FreeStyleBrush(brushNo));
        pen(&cached, QEvent::TabletPress, QPointF(20, 30), 0.15, Qt::LeftButton);
        for (int i = 1; i <= 40; ++i) {
            // The path goes down from (20, 30) to (100, 90) at i = 20, then up to (180, 50), as y
            // gains 3 per step at first and loses 2 afterwards. The pressure rises from 0.15 to
            // 0.95.
            const QPointF at(20 + i * 4, 30 + i * 3 - (i > 20 ? (i - 20) * 5 : 0));
            pen(&cached, QEvent::TabletMove, at, 0.15 + 0.02 * i, Qt::LeftButton);
            // Lets the view paint after every tenth move, so the stroke grows on screen in several
            // parts instead of being painted in one go at the end.
            if (i % 10 == 0)
                QCoreApplication::processEvents();
        }
        pen(&cached, QEvent::TabletRelease, QPointF(180, 50), 0, Qt::NoButton);
        QCoreApplication::processEvents();
        QCOMPARE(controller.drawables().size(), 2);
        const auto stroke = std::dynamic_pointer_cast<const FreeStyleDrawable>(controller.drawables().last());
        QVERIFY(stroke);
        QCOMPARE(int(stroke->brush()), brushNo);

        const QImage shown = cached.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(shown != empty);
        QCOMPARE(shown, full.grab().toImage().convertToFormat(QImage::Format_RGB32));

        auto render = [](const DrawableList &drawables) {
            QImage layer = Painter::createLayer(QSize(200, 160), 1.0);
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            Painter::paintDrawables(p, drawables, QSizeF(200, 160));
            return layer;
        };
        const QImage picture = render(controller.drawables());
        // The rendered picture is transparent where nothing is drawn, so it has to be laid over
        // the bare view before it can be compared with the screen.
        QImage over = empty.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The painter is a temporary that ends with this statement, so `over` is no longer being
        // painted on when it is read below.
        QPainter(&over).drawImage(0, 0, picture);
        QCOMPARE(over.convertToFormat(QImage::Format_RGB32), shown);

        QByteArray bytes;
        for (const DrawablePtr &drawable : controller.drawables())
            DrawableCodec::write(*drawable, bytes);
        DrawableList restored;
        // The records stand one after the other with no count in front. Each read moves `pos` to
        // the next one, and the loop ends with the bytes.
        for (qsizetype pos = 0; pos < bytes.size();)
            restored.append(DrawableCodec::read(bytes, pos));
        QCOMPARE(render(restored), picture);
    }

    void cachedLayerMatchesAFullRepaint_data()
    {
        QTest::addColumn<QString>("script");
        // d: draw mode, e: erase mode, s: stroke, u: undo, r: redo, z: zoom, t: translucent colour
        QTest::newRow("draw") << "dsss";
        QTest::newRow("erase") << "dssesdss";
        // As an example, this draws two strokes and an erase stroke, undoes the last two, redoes
        // both, adds another erase stroke and undoes two again.
        QTest::newRow("undo and redo") << "dssesuurrsuu";
        QTest::newRow("long undo and redo runs") << "tsssssssesssuuuuuuuuurrrsuuuuuuuuuuuurrrrr";
        QTest::newRow("translucent") << "tssesds";
        QTest::newRow("zoomed") << "dsszsess";
        // m: marker, c: crayon, p: pencil, n: pen
        QTest::newRow("marker") << "dmsssesd";
        QTest::newRow("crayon") << "dcsszsess";
        QTest::newRow("pencil") << "dpssesds";
        QTest::newRow("brushes mixed") << "tmscspsnsuur";
    }

    void cachedLayerMatchesAFullRepaint()
    {
        QFETCH(QString, script);
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        controller.setFreeStyleStrokeWidth(9);
        QuilloPainter cached(&controller), full(&controller);
        full.setLayerCachingEnabled(false);
        for (QuilloPainter *view : {&cached, &full})
            view->resize(160, 120);
        cached.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cached));
        PaintRecorder recorder;
        cached.installEventFilter(&recorder);
        int partialRepaints = 0;
        int moves = 0;

        int strokeNo = 0;
        int checks = 0;
        // QCOMPARE and QVERIFY return only from this lambda. After a failed check the test counts
        // as failed, but the script goes on and `checks` is not raised for that step.
        auto compare = [&](const char *step, bool inProgress = false) {
            // What the shown view has on screen after its (partial) repaints,
            // against the reference repainting everything. A stroke in
            // progress comes from its coverage mask, whose anti-aliased edge
            // may differ slightly where segments meet; everything else, and
            // every stroke once finished, is the same pixel for pixel.
            QCoreApplication::processEvents();
            // A second round handles events that were only posted during the first, so that the
            // repaints are done before the screen is read.
            QCoreApplication::processEvents();
            // This reads what the earlier partial repaints left on screen, whereas grab() below
            // has the view render itself anew. An area that was not repainted shows up only here.
            const QImage shown =
                cached.screen()->grabWindow(cached.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage reference = full.grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage rendered = cached.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), reference.size());
            if (inProgress) {
                const auto stroke =
                    std::dynamic_pointer_cast<const PathDrawable>(controller.drawables().last());
                QVERIFY(stroke);
                // Outside the stroke's own area even a stroke in progress allows no difference.
                // The tolerance applies only inside this rectangle.
                const QRect area =
                    StrokeLayerCache::deviceRect(stroke->boundingRect(), controller.transformation(), 1.0);
                for (const QImage &image : {shown, rendered}) {
                    QCOMPARE(maxDifference(image, reference, area, false), 0);
                    const int edge = maxDifference(image, reference, area, true);
                    QVERIFY2(edge <= kEdgeTolerance, qPrintable(QString("%1: %2").arg(step).arg(edge)));
                }
            } else {
                QCOMPARE(rendered, reference);
                QVERIFY2(shown == reference, step);
            }
            ++checks;
        };
        for (const QChar c : script) {
            switch (c.unicode()) {
            case 'd':
                controller.setFreeStyleMode(FreeStyleMode::draw);
                break;
            case 'e':
                controller.setFreeStyleMode(FreeStyleMode::erase);
                break;
            case 't':
                controller.setFreeStyleColor(QColor::fromRgba(0x9033AA11));
                break;
            case 'm':
                controller.setFreeStyleBrush(FreeStyleBrush::marker);
                break;
            case 'c':
                controller.setFreeStyleBrush(FreeStyleBrush::crayon);
                break;
            case 'p':
                controller.setFreeStyleBrush(FreeStyleBrush::pencil);
                break;
            case 'n':
                controller.setFreeStyleBrush(FreeStyleBrush::pen);
                break;
            case 'u':
                controller.undo();
                break;
            case 'r':
                controller.redo();
                break;
            case 'z':
                // The transformation is held by the controller, so zooming one view moves the
                // reference along with it.
                cached.zoomBy(1.5, QPointF(40, 30));
                break;
            case 's': {
                ++strokeNo;
                // The remainder is taken before 10 is added, so starts stay within x 10 to 129 and
                // y 10 to 99. Stroke 1 starts at (27, 39) and stroke 8 at (26, 62).
                const QPoint start(10 + 17 * strokeNo % 120, 10 + 29 * strokeNo % 90);
                QTest::mousePress(&cached, Qt::LeftButton, {}, start);
                // Checked as if finished: a stroke of one point has no segments that meet, so it
                // must match the reference exactly.
                compare("press");
                for (int i = 1; i <= 6; ++i) {
                    // Leaves only the repaints caused by the next move and by the comparison after
                    // it.
                    recorder.rects.clear();
                    // The offsets jump up and down, (11, 7), (22, 28), (33, 3), (44, 52), (55,
                    // 55), (66, 12), so segments meet at sharp angles and the stroke's area keeps
                    // changing.
                    QTest::mouseMove(&cached, start + QPoint(i * 11 % 70, (i * i * 7) % 60));
                    compare("move", true);
                    // A move repaints the stroke's area, not the whole view.
                    ++moves;
                    // Two paint events are expected: the move's own repaint, then the full one
                    // caused by grab() in the comparison. The move counts as partial if the first
                    // did not cover the whole view.
                    if (recorder.rects.size() == 2 && recorder.rects.first() != cached.rect())
                        ++partialRepaints;
                }
                QTest::mouseRelease(&cached, Qt::LeftButton, {}, start);
                break;
            }
            }
            // Runs after every letter. After 's' the stroke has just been released, so this is the
            // exact comparison of the finished stroke.
            compare(qPrintable(QString(c)));
        }
        // Each letter gives one check and each stroke seven more, for the press and six moves. The
        // script "dsss" thus makes 4 + 21 = 25.
        QVERIFY(checks > script.size());
        // Each move grew the stroke in progress rather than drawing it again.
        QVERIFY2(cached.layerCache().topStrokeGrowths() * 2 >= moves,
                 qPrintable(QString("%1 of %2").arg(cached.layerCache().topStrokeGrowths()).arg(moves)));
        // Half of the moves is enough, since one can rightly need the whole view or have its
        // repaint split. For "dsss" with 18 moves that is at least 9.
        QVERIFY2(partialRepaints * 2 >= moves,
                 qPrintable(QString("%1 of %2").arg(partialRepaints).arg(moves)));
        // The moves of a stroke did not rebuild the cached raster each time.
        QVERIFY2(cached.layerCache().rebuildCount() < checks / 2,
                 qPrintable(QString::number(cached.layerCache().rebuildCount())));
    }

    void longTranslucentScribbleEqualsItsFullRepaint()
    {
        // A child colouring a region: rows back and forth, closer than the
        // stroke is wide, then a pass across them all, in a translucent colour.
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        // Half-transparent blue lowers the red of what lies beneath it, and lowers it again with
        // each further layer. The red channel therefore tells how often a pixel was painted over.
        controller.setFreeStyleColor(QColor::fromRgba(0x800000FF));
        controller.setFreeStyleStrokeWidth(14);
        QuilloPainter cached(&controller), full(&controller);
        full.setLayerCachingEnabled(false);
        for (QuilloPainter *view : {&cached, &full})
            view->resize(240, 200);
        cached.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cached));
        const QImage empty = cached.grab().toImage().convertToFormat(QImage::Format_RGB32);

        QList<QPoint> points;
        // 16 rows of 51 points, 9 px apart at a width of 14, so neighbouring rows overlap by 5 px.
        // Even rows run to the right and odd rows back to the left.
        for (int row = 0; row < 16; ++row)
            for (int step = 0; step <= 50; ++step)
                points.append(QPoint(row % 2 ? 220 - 4 * step : 20 + 4 * step, 20 + 9 * row));
        // The last row ends at (20, 155), so the step to (220, 155) goes back along the whole row
        // before the slanting pass up to (20, 35). With these 41 points the stroke has 857.
        for (int step = 0; step <= 40; ++step)
            points.append(QPoint(220 - 5 * step, 155 - 3 * step));

        QTest::mousePress(&cached, Qt::LeftButton, {}, points.first());
        QCoreApplication::processEvents();
        // Read after the press has been painted, so the first drawing of the stroke is not counted
        // against the moves.
        const int drawsBefore = cached.layerCache().topStrokeDraws();
        for (qsizetype i = 1; i < points.size(); ++i) {
            QTest::mouseMove(&cached, points.at(i));
            QCoreApplication::processEvents();
            // Reading every pixel is slow, so the picture is examined only at each hundredth move.
            if (i % 100 != 0)
                continue;
            // Where the stroke covers the area two or three times it is no
            // darker than where it covers it once.
            const QImage image = cached.grab().toImage().convertToFormat(QImage::Format_RGB32);
            // This pixel lies at (24, 16), 4 px above the first row and well within its half width
            // of 7. The second row starts only at y = 22, so it is covered just once.
            const int once = qRed(image.pixel(points.at(1) + QPoint(0, -4)));
            // Makes sure that the sample really lies on the stroke. On the bare view it would be
            // brighter, and the comparison below would not measure overlaps.
            QVERIFY(once < qRed(empty.pixel(5, 5)));
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    QVERIFY2(qRed(image.pixel(x, y)) >= once,
                             qPrintable(QString("%1,%2 at move %3").arg(x).arg(y).arg(i)));
        }
        // None of the 856 moves drew the stroke again from its beginning. Each one grew it, which
        // keeps the cost of a move from rising with the stroke's length.
        QCOMPARE(cached.layerCache().topStrokeDraws(), drawsBefore);
        QVERIFY(cached.layerCache().topStrokeGrowths() >= points.size() - 1);
        QTest::mouseRelease(&cached, Qt::LeftButton, {}, points.last());
        QCoreApplication::processEvents();
        // Every move is in the stroke as a point of its own, even though the view was busy
        // painting between them.
        QCOMPARE(
            pointsOf(*std::dynamic_pointer_cast<const PathDrawable>(controller.drawables().last())).size(),
            points.size());

        // Finished, it is exactly the full repaint, on screen too.
        const QImage reference = full.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shown =
            cached.screen()->grabWindow(cached.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        // Unlike a stroke in progress, a finished one gets no tolerance at its edges, neither
        // newly rendered nor as it stands on screen.
        QCOMPARE(cached.grab().toImage().convertToFormat(QImage::Format_RGB32), reference);
        QVERIFY(shown == reference);
    }
};

QTEST_MAIN(TestQuilloPainter)
#include "tst_quillo_painter.moc"
