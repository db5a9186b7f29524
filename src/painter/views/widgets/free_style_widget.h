#pragma once
#include "painter/controllers/drawables/path/path_drawable.h"
#include <QPointF>
#include <functional>

class PainterController;
class QPointingDevice;
class QuilloPainterNotification;

// Identifies one pointer: the device it comes from and its id on that device
// (touch points have their own ids; a mouse or a pen has one).
struct PointerKey {
    const QPointingDevice *device = nullptr;
    int id = 0;
    bool operator==(const PointerKey &other) const = default;
};

// Follows one pointer at a time from down to up. A second pointer that goes
// down while one is tracked is dropped. No movement threshold: a press that
// never moves still produces down and up.
class DragGestureDetector {
public:
    struct Callbacks {
        std::function<void(QPointF)> onDown;
        std::function<void(QPointF)> onUpdate;
        std::function<void()> onUp;
    };

    explicit DragGestureDetector(Callbacks callbacks) : m_callbacks(std::move(callbacks)) {}

    bool isTracking() const { return m_tracking; }
    bool isTracking(const PointerKey &pointer) const { return m_tracking && pointer == m_pointer; }

    // Returns whether the pointer is now tracked.
    bool addPointer(const PointerKey &pointer, QPointF position);
    bool handleMove(const PointerKey &pointer, QPointF position);
    bool handleUp(const PointerKey &pointer);
    // The pointer was taken away (cancelled, input switched off): the gesture
    // ends as a release would end it, and the detector is free again.
    void cancel();

private:
    Callbacks m_callbacks;
    PointerKey m_pointer;
    bool m_tracking = false;
};

// Turns the tracked pointer's drag into a free-style or erase stroke through
// the controller's undoable operations: one history entry per gesture. Points
// are stored in painter coordinates; `globalToLocal` converts view positions,
// `widthScale` gives the painter units per view pixel at the press (the
// settings' width is what the stroke measures on screen as it is drawn).
class FreeStyleWidgetState {
public:
    FreeStyleWidgetState(PainterController *controller, std::function<QPointF(QPointF)> globalToLocal,
                         std::function<bool(const QuilloPainterNotification &)> notify,
                         std::function<double()> widthScale = {});

    void setController(PainterController *controller) { m_controller = controller; }
    const std::shared_ptr<const PathDrawable> &currentDrawable() const { return m_currentDrawable; }
    DragGestureDetector &detector() { return m_detector; }

    void handleHorizontalDragDown(QPointF position);
    void handleHorizontalDragUpdate(QPointF position);
    void handleHorizontalDragUp();

private:
    PainterController *m_controller;
    std::function<QPointF(QPointF)> m_globalToLocal;
    std::function<bool(const QuilloPainterNotification &)> m_notify;
    std::function<double()> m_widthScale;
    std::shared_ptr<const PathDrawable> m_currentDrawable;
    DragGestureDetector m_detector;
};
