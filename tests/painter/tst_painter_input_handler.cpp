// The painter view's input: real mouse, pen, touch and gesture events turned
// into intents, and a pen through the real view checked by its pixels.
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/views/input/painter_input_handler.h"
#include "painter/views/widgets/quillo_painter.h"
#include <QtTest>
#include <functional>

namespace {

// Takes its events through the handler and keeps the intents.
class Probe : public QWidget {
public:
    // The handler keeps state between events, such as a pointer that is down, so a probe belongs
    // to one script only.
    PainterInputHandler handler;
    // Passed to the handler with every event and never cleared here, so after a script it holds
    // all intents in the order they arose.
    QList<InputIntent> intents;

    Probe()
    {
        // Without this attribute Qt does not deliver touch events to a widget, and the pinch row
        // would see no intents.
        setAttribute(Qt::WA_AcceptTouchEvents);
        resize(300, 300);
    }

protected:
    // Overrides event() instead of the separate mouse and tablet handlers, because native gestures
    // have no handler of their own in QWidget and one entry point keeps the arrival order. What
    // the handler does not take goes on to QWidget.
    bool event(QEvent *event) override { return handler.handle(event, intents) || QWidget::event(event); }
};

// Turns an intent into text, so a row can state its expectation as plain strings and a failed
// comparison prints something readable. Numbers use the short format: a pressure of 1.0 prints as
// "p1" and 0.25 as "p0.25".
QString describe(const InputIntent &intent)
{
    const QString at = QStringLiteral("%1,%2").arg(intent.position.x()).arg(intent.position.y());
    // Has no default branch, so a compiler that checks enum switches can point out a new kind that
    // has no text yet.
    switch (intent.kind) {
    // Only the start of a stroke prints the eraser flag, so a row expects "eraser" once and not on
    // the extend lines that follow.
    case InputIntent::Kind::BeginStroke:
        return QStringLiteral("begin %1 p%2%3")
            .arg(at)
            .arg(intent.pressure)
            .arg(intent.eraser ? " eraser" : "");
    case InputIntent::Kind::ExtendStroke:
        return QStringLiteral("extend %1 p%2").arg(at).arg(intent.pressure);
    case InputIntent::Kind::EndStroke:
        return QStringLiteral("end");
    case InputIntent::Kind::Tap:
        return QStringLiteral("tap %1").arg(at);
    case InputIntent::Kind::PickColour:
        return QStringLiteral("pick %1").arg(at);
    // For a pan the position is a distance, not a place: a pen going from (50, 50) to (60, 45)
    // prints "pan 10,-5".
    case InputIntent::Kind::PanBy:
        return QStringLiteral("pan %1").arg(at);
    case InputIntent::Kind::ZoomBy:
        return QStringLiteral("zoom %1 x%2").arg(at).arg(intent.factor);
    case InputIntent::Kind::PinchBegin:
        return QStringLiteral("pinch-begin %1").arg(at);
    case InputIntent::Kind::Pinch:
        return QStringLiteral("pinch %1 x%2").arg(at).arg(intent.factor);
    }
    return {};
}

QStringList describe(const QList<InputIntent> &intents)
{
    QStringList lines;
    for (const InputIntent &intent : intents)
        lines.append(describe(intent));
    return lines;
}

// A pen and its eraser end, as a tablet driver reports them: two devices.
QPointingDevice *penDevice(QPointingDevice::PointerType type)
{
    // Created on first use and kept for the whole run, so events of one tool come from the same
    // device in all rows.
    static QPointingDevice *pen = nullptr, *eraser = nullptr;
    // A reference to the chosen pointer, so the creation below fills the right slot. The two
    // devices share the system id 77 and differ in pointer type and unique id, 11 for the pen and
    // 12 for the eraser.
    QPointingDevice *&device = type == QPointingDevice::PointerType::Eraser ? eraser : pen;
    if (!device)
        device = new QPointingDevice(
            type == QPointingDevice::PointerType::Eraser ? "eraser" : "pen", 77,
            QInputDevice::DeviceType::Stylus, type,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt,
            1, 3, {},
            QPointingDeviceUniqueId::fromNumericId(type == QPointingDevice::PointerType::Eraser ? 12 : 11));
    return device;
}

QPointingDevice *touchDevice()
{
    // One for the run: Qt keeps the devices it was told of.
    static QPointingDevice *const device = QTest::createTouchDevice();
    return device;
}

// By default this is a real mouse. To imitate the copy of a pen event, a caller passes a
// synthesized source and, if wanted, the pen as the device.
void mouse(QWidget *to, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = {}, Qt::MouseEventSource source = Qt::MouseEventNotSynthesized,
           const QPointingDevice *device = QPointingDevice::primaryPointingDevice())
{
    QMouseEvent event(type, at, at, to->mapToGlobal(at), button, buttons, modifiers, source, device);
    // Delivered at once and straight to the widget, so the intents are there when the call
    // returns. It also means that nothing is synthesized: a double-click or a mouse copy exists
    // only if the script sends it.
    QCoreApplication::sendEvent(to, &event);
}

// The buttons are those held after the event. A move with no button is therefore a hovering pen,
// and a release passes none.
void pen(QWidget *to, QEvent::Type type, QPointF at, qreal pressure, Qt::MouseButtons buttons,
         QPointingDevice::PointerType end = QPointingDevice::PointerType::Pen)
{
    // Qt names the button that caused the event here. A move is caused by none, a press or release
    // by the tip, which counts as the left button.
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, penDevice(end), at, to->mapToGlobal(at), pressure, 10, -20, 0, 0, 0, {}, button,
                       buttons);
    QCoreApplication::sendEvent(to, &event);
}

// The shortest drag that has all three phases; the release happens where the move ended, so it
// brings no new position.
void drag(QWidget *to, QPointF from, QPointF via)
{
    mouse(to, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(to, QEvent::MouseMove, via, Qt::NoButton, Qt::LeftButton);
    mouse(to, QEvent::MouseButtonRelease, via, Qt::LeftButton, Qt::NoButton);
}

using Script = std::function<void(QWidget *)>;

} // namespace

// Makes the script type known to Qt's meta-type system, which carries the values of the test
// columns. The macro specialises a global template, so it has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Script)

class TestPainterInputHandler : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this with eventsBecomeIntents by the _data suffix and runs that test once for
    // each row. A row streams its values in column order and with the exact column types; a
    // mismatch stops the run.
    void eventsBecomeIntents_data()
    {
        QTest::addColumn<FreeStyleMode>("mode");
        QTest::addColumn<Script>("script");
        QTest::addColumn<QStringList>("expected");
        using enum QEvent::Type;
        const auto Pen = QPointingDevice::PointerType::Pen;
        const auto Eraser = QPointingDevice::PointerType::Eraser;

        // A mouse reports no pressure, so its points get the full value 1.
        QTest::newRow("mouse drag: full pressure") << FreeStyleMode::draw << Script([](QWidget *w) {
            drag(w, {10, 10}, {20, 25});
        }) << QStringList{"begin 10,10 p1", "extend 20,25 p1", "end"};
        QTest::newRow("pen: its pressure on every point, bounded")
            << FreeStyleMode::draw << Script([](QWidget *w) {
                   pen(w, TabletPress, {10, 10}, 0.25, Qt::LeftButton);
                   pen(w, TabletMove, {12, 10}, 0.5, Qt::LeftButton);
                   // Values outside 0 to 1 are bounded: 1.75 becomes 1 and the -0.5 after it
                   // becomes 0.
                   pen(w, TabletMove, {14, 10}, 1.75, Qt::LeftButton);
                   pen(w, TabletMove, {16, 10}, -0.5, Qt::LeftButton);
                   // Comparisons with NaN are false, so bounding alone would let it through into
                   // the stroke. The expected result is full pressure, as for a mouse.
                   pen(w, TabletMove, {18, 10}, qQNaN(), Qt::LeftButton);
                   // The release has pressure 0 but adds no point, otherwise each pen stroke would
                   // end in an extra point without width.
                   pen(w, TabletRelease, {18, 10}, 0, Qt::NoButton);
               })
            << QStringList{"begin 10,10 p0.25", "extend 12,10 p0.5", "extend 14,10 p1",
                           "extend 16,10 p0",   "extend 18,10 p1",   "end"};
        // The mode is still draw; the eraser comes from the device's pointer type, and the flag on
        // the first intent is what marks the stroke.
        QTest::newRow("pen's eraser end erases") << FreeStyleMode::draw << Script([Eraser](QWidget *w) {
            pen(w, TabletPress, {30, 30}, 0.5, Qt::LeftButton, Eraser);
            pen(w, TabletMove, {40, 30}, 0.5, Qt::LeftButton, Eraser);
            pen(w, TabletRelease, {40, 30}, 0, Qt::NoButton, Eraser);
        }) << QStringList{"begin 30,30 p0.5 eraser", "extend 40,30 p0.5", "end"};
        QTest::newRow("hovering pen never draws") << FreeStyleMode::draw << Script([Pen](QWidget *w) {
            pen(w, TabletMove, {5, 5}, 0, Qt::NoButton, Pen);
            pen(w, TabletMove, {50, 50}, 0, Qt::NoButton, Pen);
            pen(w, TabletPress, {60, 60}, 0.75, Qt::LeftButton, Pen);
            // Lifted without a release: hovering again.
            pen(w, TabletMove, {65, 65}, 0, Qt::NoButton, Pen);
            // The stroke was already ended by the hovering move to (65, 65), which adds no point
            // of its own. This late release must not end it a second time, so six events give just
            // two intents.
            pen(w, TabletRelease, {60, 60}, 0, Qt::NoButton, Pen);
            pen(w, TabletMove, {70, 70}, 0, Qt::NoButton, Pen);
        }) << QStringList{"begin 60,60 p0.75", "end"};
        QTest::newRow("mouse copies of a pen are dropped, a real mouse still draws")
            << FreeStyleMode::draw << Script([](QWidget *w) {
                   pen(w, TabletPress, {10, 10}, 0.5, Qt::LeftButton);
                   // This copy and the two below repeat the pen's positions. Letting them through
                   // would begin a second stroke or double the points with full pressure.
                   mouse(w, MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton, {},
                         Qt::MouseEventSynthesizedBySystem);
                   pen(w, TabletMove, {20, 10}, 0.5, Qt::LeftButton);
                   // A different kind of copy: synthesized by Qt and carrying the pen as its
                   // device, where the other two come from the system with the default pointing
                   // device.
                   mouse(w, MouseMove, {20, 10}, Qt::NoButton, Qt::LeftButton, {},
                         Qt::MouseEventSynthesizedByQt, penDevice(QPointingDevice::PointerType::Pen));
                   pen(w, TabletRelease, {20, 10}, 0, Qt::NoButton);
                   mouse(w, MouseButtonRelease, {20, 10}, Qt::LeftButton, Qt::NoButton, {},
                         Qt::MouseEventSynthesizedBySystem);
                   // Follows the pen's release directly, so the handler cannot simply ignore the
                   // mouse once a pen was seen; it has to tell copies from real events.
                   drag(w, {100, 100}, {110, 100});
               })
            << QStringList{"begin 10,10 p0.5", "extend 20,10 p0.5", "end",
                           "begin 100,100 p1", "extend 110,100 p1", "end"};
        QTest::newRow("double-click: the second press draws again")
            << FreeStyleMode::draw << Script([](QWidget *w) {
                   mouse(w, MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
                   mouse(w, MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
                   // Qt sends a double-click in place of the second press, not in addition to it.
                   // If it were not taken as a press, the second of two quick dots would be lost.
                   mouse(w, MouseButtonDblClick, {10, 10}, Qt::LeftButton, Qt::LeftButton);
                   mouse(w, MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
               })
            << QStringList{"begin 10,10 p1", "end", "begin 10,10 p1", "end"};
        // The same four events as in the row above, but in fill mode the double-click must not
        // count as another press, because a second tap would fill twice.
        QTest::newRow("double-click fills once") << FreeStyleMode::fill << Script([](QWidget *w) {
            mouse(w, MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
            mouse(w, MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
            mouse(w, MouseButtonDblClick, {10, 10}, Qt::LeftButton, Qt::LeftButton);
            mouse(w, MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
        }) << QStringList{"tap 10,10"};
        // Alt takes precedence over the draw mode. The second press must become neither another
        // pick nor a stroke.
        QTest::newRow("Alt+double-click picks once and never draws")
            << FreeStyleMode::draw << Script([](QWidget *w) {
                   mouse(w, MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
                   mouse(w, MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
                   mouse(w, MouseButtonDblClick, {10, 10}, Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
                   mouse(w, MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
               })
            << QStringList{"pick 10,10"};
        QTest::newRow("two fingers landing together pinch and never draw")
            << FreeStyleMode::draw << Script([](QWidget *w) {
                   // Each touchEvent() statement sends its points as one event when the temporary
                   // object is destroyed, so both fingers land together. The centre is (80 + 120)
                   // / 2 = 100 and the distance 40.
                   QTest::touchEvent(w, touchDevice()).press(0, QPoint(80, 100)).press(1, QPoint(120, 100));
                   // The fingers are now 80 apart around the same centre, which gives the factor
                   // 80 / 40 = 2. Lifting them afterwards produces no intent.
                   QTest::touchEvent(w, touchDevice()).move(0, QPoint(60, 100)).move(1, QPoint(140, 100));
                   QTest::touchEvent(w, touchDevice())
                       .release(0, QPoint(60, 100))
                       .release(1, QPoint(140, 100));
               })
            << QStringList{"pinch-begin 100,100", "pinch 100,100 x2"};
        QTest::newRow("pen in mode none pans, the pan follows the pen")
            << FreeStyleMode::none << Script([](QWidget *w) {
                   pen(w, TabletPress, {50, 50}, 0.5, Qt::LeftButton);
                   pen(w, TabletMove, {60, 45}, 0.5, Qt::LeftButton);
                   // Each pan is measured from the previous position: 70 - 60 gives 10 and y does
                   // not change. Measured from the press it would be "20,-5", and the view would
                   // run ahead of the pen.
                   pen(w, TabletMove, {70, 45}, 0.5, Qt::LeftButton);
                   pen(w, TabletRelease, {70, 45}, 0, Qt::NoButton);
               })
            << QStringList{"pan 10,-5", "pan 10,0"};
        QTest::newRow("native zoom gesture and Ctrl+wheel zoom, a plain wheel does nothing")
            << FreeStyleMode::draw << Script([](QWidget *w) {
                   // The gesture's value is the change in scale, so 0.25 becomes the factor 1 +
                   // 0.25 = 1.25, anchored at the gesture's position.
                   QNativeGestureEvent gesture(
                       Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(40, 50),
                       QPointF(40, 50), w->mapToGlobal(QPointF(40, 50)), 0.25, QPointF());
                   QCoreApplication::sendEvent(w, &gesture);
                   // The plain wheel goes first and must leave no trace; the same turn with Ctrl
                   // then gives the only wheel intent of the row.
                   for (Qt::KeyboardModifiers modifiers :
                        {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
                       QWheelEvent wheel(QPointF(10, 20), w->mapToGlobal(QPointF(10, 20)), QPoint(),
                                         QPoint(0, 120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
                       QCoreApplication::sendEvent(w, &wheel);
                   }
               })
            << QStringList{"zoom 40,50 x1.25", "zoom 10,20 x1.2"};
    }
    void eventsBecomeIntents()
    {
        QFETCH(FreeStyleMode, mode);
        QFETCH(Script, script);
        QFETCH(QStringList, expected);
        Probe probe;
        // Set before any event arrives, so no gesture is open and the mode change has nothing to
        // report.
        QVERIFY(probe.handler.setMode(mode).isEmpty());
        probe.show();
        // Touch events are delivered through the widget's window, which has to exist and be on
        // screen before the script runs.
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        script(&probe);
        // Compares the whole list, so an extra intent fails a row just as a missing or misplaced
        // one does.
        QCOMPARE(describe(probe.intents), expected);
        // Every gesture is over: no pointer is down.
        QVERIFY(!probe.handler.pointerDown());
        QVERIFY(!probe.handler.strokeInProgress());
    }

    // A pen through the real view: its hover leaves nothing, its stroke
    // keeps its pressures, the mouse copies of it draw nothing more, and
    // its eraser end erases.
    void penDrawsOnceAndErasesInTheView()
    {
        PainterController controller{PainterControllerValue(PainterSettings::create(), {})};
        // The colour checks below expect an exact match on the middle of the stroke; a very thin
        // line could leave a blended edge colour there.
        controller.setFreeStyleStrokeWidth(10);
        QuilloPainter view(&controller);
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy settled(&view, &QuilloPainter::strokeSettled);
        // The reference for a blank spot, read before any input. It lies on the line the pen
        // hovers along next, so the same pixel later shows whether hovering left a mark.
        const QRgb empty = view.grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(100, 150);

        pen(&view, QEvent::TabletMove, {20, 150}, 0, Qt::NoButton);
        pen(&view, QEvent::TabletMove, {180, 150}, 0, Qt::NoButton);
        pen(&view, QEvent::TabletPress, {20, 50}, 0.25, Qt::LeftButton);
        mouse(&view, QEvent::MouseButtonPress, {20, 50}, Qt::LeftButton, Qt::LeftButton, {},
              Qt::MouseEventSynthesizedBySystem);
        pen(&view, QEvent::TabletMove, {100, 50}, 0.5, Qt::LeftButton);
        mouse(&view, QEvent::MouseMove, {100, 50}, Qt::NoButton, Qt::LeftButton, {},
              Qt::MouseEventSynthesizedBySystem);
        pen(&view, QEvent::TabletMove, {180, 50}, 1.0, Qt::LeftButton);
        // The stroke is still open here although the last point is in; only the release may settle
        // it.
        QVERIFY(view.inputInProgress());
        QCOMPARE(settled.size(), 0);
        pen(&view, QEvent::TabletRelease, {180, 50}, 0, Qt::NoButton);
        mouse(&view, QEvent::MouseButtonRelease, {180, 50}, Qt::LeftButton, Qt::NoButton, {},
              Qt::MouseEventSynthesizedBySystem);
        // Counted after the mouse copy of the release as well, so that copy must not settle
        // anything again.
        QCOMPARE(settled.size(), 1);
        QCOMPARE(settled.at(0).at(0).toBool(), false);
        QVERIFY(!view.inputInProgress());

        QCOMPARE(controller.drawables().size(), 1);
        const auto stroke = std::dynamic_pointer_cast<const FreeStyleDrawable>(controller.drawables().at(0));
        QVERIFY(stroke);
        const std::span<const float> pressures = stroke->pressures();
        // Three points, although the mouse copies visited two of the same places; a copy let
        // through would add values of 1. The pressures 0.25, 0.5 and 1.0 are exact in binary, so
        // comparing floats for equality is sound.
        QCOMPARE(QList<float>(pressures.begin(), pressures.end()), (QList<float>{0.25f, 0.5f, 1.0f}));

        QImage image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb colour = controller.freeStyleColor().rgba();
        QCOMPARE(image.pixel(100, 50), colour);
        // Hovered over, never touched.
        QCOMPARE(image.pixel(100, 150), empty);

        // The eraser end over the right half.
        pen(&view, QEvent::TabletPress, {120, 50}, 1.0, Qt::LeftButton, QPointingDevice::PointerType::Eraser);
        // The eraser runs from x = 120 to 195, past the stroke's end at 180. The pixel read at x =
        // 60 is outside its path and the one at 160 inside.
        pen(&view, QEvent::TabletMove, {195, 50}, 1.0, Qt::LeftButton, QPointingDevice::PointerType::Eraser);
        pen(&view, QEvent::TabletRelease, {195, 50}, 0, Qt::NoButton, QPointingDevice::PointerType::Eraser);
        image = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.pixel(60, 50), colour);
        // The erased spot has to show the blank view again, not merely another colour. This relies
        // on the background being the same here as at (100, 150), where the reference was read.
        QCOMPARE(image.pixel(160, 50), empty);
        // The pen's mode is still draw: the eraser end does not switch it.
        QVERIFY(controller.freeStyleMode() == FreeStyleMode::draw);
    }
};

// Supplies main() with an application object, which the widgets above need. The moc file is
// included because the test class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestPainterInputHandler)
#include "tst_painter_input_handler.moc"
