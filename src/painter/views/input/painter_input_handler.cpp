/*
 * Translates mouse, tablet, touch, wheel and native gesture events into view intents, keeping the
 * gesture state that has to last from one event to the next. handle() picks a device routine;
 * those for mouse, pen and touch reduce their input to press(), move() and release(), so the
 * drawing rules are written once. m_stroke and m_pan hold the key of the pointer that owns the
 * gesture, and moves or releases with another key match neither. Pinches and touch fills are
 * decided in handleTouch() instead, since they depend on several fingers or on the lift.
 */
#include "painter/views/input/painter_input_handler.h"
#include "painter/controllers/drawables/path/path_drawable.h"
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QtMath>

namespace {

// How far a finger may slide and still tap, in view pixels.
constexpr qreal kTapSlop = 12;

// Pressure and factor keep their defaults of 1.0 and eraser stays false, so a caller sets just the
// fields its kind uses.
InputIntent intent(InputIntent::Kind kind, QPointF position = {})
{
    InputIntent result;
    result.kind = kind;
    result.position = position;
    return result;
}

// A null device counts as not a pen, so a mouse event without one is not dropped on this test.
bool isPen(const QPointingDevice *device)
{
    if (!device)
        return false;
    switch (device->type()) {
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        return true;
    default:
        return false;
    }
}

} // namespace

// The list holds one EndStroke when the change to none cuts a stroke short, and is empty
// otherwise. Going from draw to erase mid-stroke leaves m_stroke set, so later moves still extend
// it.
QList<InputIntent> PainterInputHandler::setMode(FreeStyleMode mode)
{
    QList<InputIntent> intents;
    if (mode == m_mode)
        return intents;
    m_mode = mode;
    if (mode == FreeStyleMode::none)
        endStroke(intents);
    else
        m_pan.reset();
    return intents;
}

// The mode, the held pan and m_tabletSeen survive, as they belong to no gesture. A pointer still
// down afterwards owns nothing, so its moves neither draw nor pan until it presses again.
QList<InputIntent> PainterInputHandler::cancel()
{
    QList<InputIntent> intents;
    endStroke(intents);
    m_pan.reset();
    m_pinching = false;
    m_fillTap.reset();
    m_mouseDown = m_penDown = m_touchDown = false;
    return intents;
}

// Does nothing without a stroke, so release, cancel and a mode change can all come here and still
// give at most one EndStroke per BeginStroke.
void PainterInputHandler::endStroke(QList<InputIntent> &intents)
{
    if (!m_stroke)
        return;
    m_stroke.reset();
    intents.append(intent(InputIntent::Kind::EndStroke));
}

// Alt is tested first, so it picks a colour in fill mode too. An empty result tells press() to go
// on to stroking or panning.
std::optional<InputIntent> PainterInputHandler::tapIntent(QPointF position, bool alt) const
{
    if (alt)
        return intent(InputIntent::Kind::PickColour, position);
    if (m_mode == FreeStyleMode::fill)
        return intent(InputIntent::Kind::Tap, position);
    return std::nullopt;
}

void PainterInputHandler::press(const Press &press, QList<InputIntent> &intents)
{
    // One fill or pick per double-click.
    if (press.repeat && (press.alt || m_mode == FreeStyleMode::fill))
        return;
    // Tested before the tap and the mode, so on a first press panning wins over Alt and over fill.
    if (press.pan) {
        startPan(press);
        return;
    }
    // A tap needs a primary press with no gesture running: a second finger landing mid-stroke must
    // not fill or pick. Other presses fall through to the switch, where Alt with the right button
    // in draw mode starts a stroke.
    if (press.primary && !m_stroke && !m_pan && !m_pinching) {
        if (const std::optional<InputIntent> tap = tapIntent(press.position, press.alt)) {
            intents.append(*tap);
            return;
        }
    }
    switch (m_mode) {
    case FreeStyleMode::fill:
        return;
    case FreeStyleMode::draw:
    case FreeStyleMode::erase:
        // The first pointer to press keeps the stroke. A later press, even of another button on
        // the same mouse, adds no second BeginStroke.
        if (!m_stroke) {
            m_stroke = press.key;
            InputIntent begin = intent(InputIntent::Kind::BeginStroke, press.position);
            begin.pressure = press.pressure;
            begin.eraser = press.eraser;
            intents.append(begin);
        }
        return;
    case FreeStyleMode::none:
        startPan(press);
        return;
    }
}

// The zoom switch gates panning as well. m_panLast is seeded with the press point, so the first
// PanBy is measured from there.
void PainterInputHandler::startPan(const Press &press)
{
    if (m_zoomEnabled && !m_stroke && !m_pan && !m_pinching) {
        m_pan = press.key;
        m_panLast = press.position;
    }
}

// PanBy carries a step, not a place: a pan pressed at (10, 10) and moved to (14, 12), then (15,
// 12), gives (4, 2), then (1, 0). An empty m_stroke or m_pan equals no key, so a move nobody owns
// gives no intent.
void PainterInputHandler::move(const PointerKey &key, QPointF position, qreal pressure,
                               QList<InputIntent> &intents)
{
    if (m_stroke == key) {
        InputIntent extend = intent(InputIntent::Kind::ExtendStroke, position);
        extend.pressure = pressure;
        intents.append(extend);
    } else if (m_pan == key && !m_pinching) {
        intents.append(intent(InputIntent::Kind::PanBy, position - m_panLast));
        m_panLast = position;
    }
}

void PainterInputHandler::release(const PointerKey &key, QList<InputIntent> &intents)
{
    if (m_stroke == key)
        endStroke(intents);
    if (m_pan == key)
        m_pan.reset();
}

bool PainterInputHandler::handle(QEvent *event, QList<InputIntent> &intents)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        handleMouse(static_cast<QMouseEvent *>(event), intents);
        return true;
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        handleTablet(static_cast<QTabletEvent *>(event), intents);
        return true;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        handleTouch(static_cast<QTouchEvent *>(event), intents);
        return true;
    case QEvent::Wheel:
        handleWheel(static_cast<QWheelEvent *>(event), intents);
        return true;
    case QEvent::NativeGesture:
        handleNativeGesture(static_cast<QNativeGestureEvent *>(event), intents);
        return true;
    case QEvent::UngrabMouse:
        // The mouse was taken away mid-drag: no release will come. The
        // event itself is left to the widget.
        endStroke(intents);
        m_pan.reset();
        m_mouseDown = false;
        return false;
    default:
        return false;
    }
}

void PainterInputHandler::handleMouse(QMouseEvent *event, QList<InputIntent> &intents)
{
    // Accepted before the test below, so a pen's copy counts as consumed although it yields no
    // intent.
    event->accept();
    // A pen whose own events are taken: what the system makes of it for the
    // mouse is a copy.
    if (m_tabletSeen &&
        (event->source() == Qt::MouseEventSynthesizedBySystem || isPen(event->pointingDevice())))
        return;
    // The fixed id keeps the key equal from press to release, and makes all buttons of one mouse a
    // single pointer.
    const PointerKey key{event->pointingDevice(), -1};
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_mouseDown = true;
        press({key, event->position(), 1.0, false, event->button() == Qt::LeftButton,
               event->type() == QEvent::MouseButtonDblClick, bool(event->modifiers() & Qt::AltModifier),
               m_panHeld || event->button() == Qt::MiddleButton},
              intents);
        break;
    case QEvent::MouseMove:
        move(key, event->position(), 1.0, intents);
        break;
    default:
        // The mouse is one pointer: it is up once no button is held.
        if (event->buttons() != Qt::NoButton)
            return;
        // On a release, buttons() leaves out the button just let go. With left and right held,
        // lifting left still reports right, so the stroke goes on until right is up too.
        m_mouseDown = false;
        release(key, intents);
        break;
    }
}

void PainterInputHandler::handleTablet(QTabletEvent *event, QList<InputIntent> &intents)
{
    event->accept();
    // Hovering sets this too, and nothing clears it, so a pen that hovers before its first press
    // already has its mouse copies dropped.
    m_tabletSeen = true;
    const PointerKey key{event->pointingDevice(), -1};
    const qreal pressure = PathDrawable::boundedPressure(event->pressure());
    switch (event->type()) {
    case QEvent::TabletPress:
        m_penDown = true;
        press({key, event->position(), pressure, event->pointerType() == QPointingDevice::PointerType::Eraser,
               event->button() == Qt::LeftButton, false, bool(event->modifiers() & Qt::AltModifier), m_panHeld},
              intents);
        break;
    case QEvent::TabletMove:
        // A pen that does not touch hovers: it never draws.
        if (m_penDown && event->buttons() != Qt::NoButton)
            move(key, event->position(), pressure, intents);
        break;
    default:
        if (event->buttons() != Qt::NoButton)
            return;
        m_penDown = false;
        release(key, intents);
        break;
    }
}

void PainterInputHandler::handleTouch(QTouchEvent *event, QList<InputIntent> &intents)
{
    event->accept();
    // Cancelled fingers get no lift of their own, so all touch state is dropped here. A waiting
    // fill is forgotten without filling, while a stroke still gets its EndStroke.
    if (event->type() == QEvent::TouchCancel) {
        m_fillTap.reset();
        endStroke(intents);
        m_pan.reset();
        m_pinching = false;
        m_touchDown = false;
        return;
    }
    m_touchDown = event->type() != QEvent::TouchEnd;
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Counted before the main loop, because the first of two landing fingers must already know
    // about the second; otherwise it would have begun a stroke by the time the second is reached.
    qsizetype landing = 0;
    for (const QEventPoint &point : event->points())
        landing += point.state() == QEventPoint::Pressed;

    QList<const QEventPoint *> active;
    for (const QEventPoint &point : event->points()) {
        const PointerKey key{event->pointingDevice(), point.id()};
        switch (point.state()) {
        case QEventPoint::Pressed:
            // Alt+touch in fill mode also waits here, and picks on the lift. With panning held the
            // finger goes to press() instead.
            if (m_mode == FreeStyleMode::fill && !m_panHeld) {
                // A fill waits for the finger to lift: a lone tap fills, a
                // second finger (a pinch) or a slide does not.
                m_fillTap = m_fillTap || event->points().size() > 1
                                ? std::nullopt
                                : std::optional(FillTap{key, point.position()});
            } else if (landing > 1 && m_mode != FreeStyleMode::none) {
                // Two fingers landing together pinch: they never draw.
            } else {
                press({key, point.position(), 1.0, false, true, false, alt, m_panHeld}, intents);
            }
            break;
        case QEventPoint::Updated:
            // Measured from the landing point, so a slow drift counts in full. A slide of exactly
            // 12 still taps; beyond that the tap is gone, even if the finger comes back.
            if (m_fillTap && m_fillTap->pointer == key &&
                QLineF(m_fillTap->start, point.position()).length() > kTapSlop)
                m_fillTap.reset();
            move(key, point.position(), 1.0, intents);
            break;
        case QEventPoint::Released:
            // tapIntent() reads the mode and Alt as they are at the lift, so a finger that landed
            // in fill mode but lifts in another gives nothing unless Alt is held.
            if (m_fillTap && m_fillTap->pointer == key) {
                m_fillTap.reset();
                if (const std::optional<InputIntent> tap = tapIntent(point.position(), alt))
                    intents.append(*tap);
            }
            release(key, intents);
            break;
        default:
            break;
        }
        // A resting finger counts as active, since a pinch may move just one of the two.
        if (point.state() != QEventPoint::Released)
            active.append(&point);
    }

    // Two touch points pinch: the zoom follows the change of their distance.
    if (!m_zoomEnabled || active.size() < 2) {
        // The finger left over from a pinch does not pan: m_pan was dropped when the pinch began,
        // and only a new press sets it.
        m_pinching = false;
        return;
    }
    const QPointF a = active.at(0)->position(), b = active.at(1)->position();
    const QPointF center = (a + b) / 2;
    const qreal distance = QLineF(a, b).length();
    // Factors are relative to the start distance: fingers that start 100 apart give 1.5 at 150,
    // then 1.2 at 120. A different pair of ids therefore begins a new pinch, as the old start
    // distance would make the zoom jump.
    if (!m_pinching || m_pinchIds[0] != active.at(0)->id() || m_pinchIds[1] != active.at(1)->id()) {
        m_pinching = true;
        m_pan.reset();
        m_pinchIds[0] = active.at(0)->id();
        m_pinchIds[1] = active.at(1)->id();
        m_pinchStartDistance = distance;
        intents.append(intent(InputIntent::Kind::PinchBegin, center));
        return;
    }
    // Two points on the same spot give a start distance of 0, which cannot be divided by.
    if (m_pinchStartDistance <= 0)
        return;
    InputIntent pinch = intent(InputIntent::Kind::Pinch, center);
    pinch.factor = distance / m_pinchStartDistance;
    intents.append(pinch);
}

void PainterInputHandler::handleWheel(QWheelEvent *event, QList<InputIntent> &intents)
{
    // Ctrl+wheel zooms about the pointer. A plain wheel does nothing on
    // purpose: the drawing does not scroll, and wheel panning would move the
    // picture under a pen about to draw.
    event->accept();
    if (!(event->modifiers() & Qt::ControlModifier) || !m_zoomEnabled)
        return;
    // A standard wheel notch is 120 units; finer devices give fractions. A purely horizontal turn
    // gives 0 and ends here.
    const qreal notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    InputIntent zoom = intent(InputIntent::Kind::ZoomBy, event->position());
    // Powers make opposite turns cancel: two notches up give 1.44, and two down give 1/1.44.
    zoom.factor = qPow(1.2, notches);
    intents.append(zoom);
}

void PainterInputHandler::handleNativeGesture(QNativeGestureEvent *event, QList<InputIntent> &intents)
{
    event->accept();
    if (event->gestureType() != Qt::ZoomNativeGesture || !m_zoomEnabled)
        return;
    InputIntent zoom = intent(InputIntent::Kind::ZoomBy, event->position());
    // The gesture reports a relative change, so 0.05 becomes a factor of 1.05 and a negative value
    // zooms out.
    zoom.factor = 1.0 + event->value();
    intents.append(zoom);
}
