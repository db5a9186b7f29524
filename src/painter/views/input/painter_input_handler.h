#pragma once
#include "painter/controllers/settings/free_style_settings.h"
#include <QList>
#include <QPointF>
#include <optional>

class QEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QPointingDevice;
class QTabletEvent;
class QTouchEvent;
class QWheelEvent;

// Identifies one pointer: the device it comes from and its id on that device
// (touch points have their own ids; a mouse or a pen has one).
struct PointerKey {
    const QPointingDevice *device = nullptr;
    int id = 0;
    bool operator==(const PointerKey &other) const = default;
};

// What the user asks of the painter view, in view coordinates.
struct InputIntent {
    enum class Kind {
        BeginStroke,  // at `position` with `pressure`; `eraser`: the pen's eraser end
        ExtendStroke, // to `position` with `pressure`
        EndStroke,
        Tap,        // fill at `position`
        PickColour, // take the drawn colour under `position`
        PanBy,      // by `position` view pixels
        ZoomBy,     // by `factor` keeping the point under `position` in place
        PinchBegin, // two fingers went down around `position`
        Pinch,      // `factor` times the zoom at the pinch's start, its centre now at `position`
    };
    Kind kind = Kind::EndStroke;
    QPointF position;
    qreal pressure = 1.0;
    qreal factor = 1.0;
    bool eraser = false;

    bool operator==(const InputIntent &other) const = default;
};

// Turns the painter view's pointer events (mouse, tablet pen, touch, pinch,
// wheel and native zoom gestures) into intents. It owns every gesture's
// state: one pointer strokes or pans at a time, the others are dropped.
//
// One press, whatever the device: Alt+press picks a colour; in mode fill a
// press fills (for touch: a lone finger lifted where it went down), in mode
// none it pans (when zooming is on), otherwise it starts a stroke with any
// button. The second press of a double-click is a press like the first,
// except that it never fills or picks a second time (a translucent fill
// applied twice would darken). A pen only draws while it touches (hovering
// never draws); once the pen's own events are taken, the mouse events the
// system makes from it are dropped so that it does not draw twice. Two
// fingers pinch; two fingers that land together never start a stroke. The
// middle button, and any press while panning is held, pans in every mode.
class PainterInputHandler {
public:
    // The mode decides what a press does. Switching to none ends a stroke
    // in progress (as its release would); leaving none ends a pan.
    QList<InputIntent> setMode(FreeStyleMode mode);
    FreeStyleMode mode() const { return m_mode; }
    void setZoomEnabled(bool enabled) { m_zoomEnabled = enabled; }
    // While held (the space bar), a press pans in every mode instead of
    // drawing, filling or picking, as the middle button always does.
    void setPanHeld(bool held) { m_panHeld = held; }
    bool panHeld() const { return m_panHeld; }

    // Takes pointer input: appends its intents and returns true; false for
    // any other event, left as it was.
    bool handle(QEvent *event, QList<InputIntent> &intents);
    // Every gesture ends (the view is hidden, the pointer taken away).
    QList<InputIntent> cancel();

    bool strokeInProgress() const { return m_stroke.has_value(); }
    // A mouse button, a pen or a finger is down on the view.
    bool pointerDown() const { return m_mouseDown || m_penDown || m_touchDown; }

private:
    struct Press {
        PointerKey key;
        QPointF position;
        qreal pressure = 1.0;
        bool eraser = false;
        bool primary = true; // the left button (or a pen or a finger)
        bool repeat = false; // the second press of a double-click
        bool alt = false;
        bool pan = false; // the middle button, or any press while panning is held
    };
    void press(const Press &press, QList<InputIntent> &intents);
    void startPan(const Press &press);
    void move(const PointerKey &key, QPointF position, qreal pressure, QList<InputIntent> &intents);
    void release(const PointerKey &key, QList<InputIntent> &intents);
    void endStroke(QList<InputIntent> &intents);
    void handleMouse(QMouseEvent *event, QList<InputIntent> &intents);
    void handleTablet(QTabletEvent *event, QList<InputIntent> &intents);
    void handleTouch(QTouchEvent *event, QList<InputIntent> &intents);
    void handleWheel(QWheelEvent *event, QList<InputIntent> &intents);
    void handleNativeGesture(QNativeGestureEvent *event, QList<InputIntent> &intents);
    // A tap's intent: a pick with Alt, a fill in mode fill.
    std::optional<InputIntent> tapIntent(QPointF position, bool alt) const;

    FreeStyleMode m_mode = FreeStyleMode::draw;
    bool m_zoomEnabled = true;
    bool m_panHeld = false;

    std::optional<PointerKey> m_stroke;
    std::optional<PointerKey> m_pan;
    QPointF m_panLast;
    // A finger down in fill mode, which fills if it lifts where it went down.
    struct FillTap {
        PointerKey pointer;
        QPointF start;
    };
    std::optional<FillTap> m_fillTap;
    bool m_pinching = false;
    int m_pinchIds[2] = {-1, -1};
    qreal m_pinchStartDistance = 0;

    bool m_mouseDown = false;
    bool m_penDown = false;
    bool m_touchDown = false;
    // Pen events were taken: the mouse events made from them are dropped.
    bool m_tabletSeen = false;
};
