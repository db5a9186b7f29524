#pragma once
#include "painter/controllers/drawables/clipped_drawable.h"
#include "painter/controllers/drawables/path/path_drawable.h"
#include <QPointF>
#include <functional>

class PainterController;
class QuilloPainterNotification;

// Turns a drag into a free-style or erase stroke through the controller's
// undoable operations: one history entry per gesture. Points are stored in
// painter coordinates, each with its pressure; `globalToLocal` converts view positions,
// `widthScale` gives the painter units per view pixel at the press (the
// settings' width is what the stroke measures on screen as it is drawn).
class StrokeBuilder {
public:
    StrokeBuilder(PainterController *controller, std::function<QPointF(QPointF)> globalToLocal,
                         std::function<bool(const QuilloPainterNotification &)> notify,
                         std::function<double()> widthScale = {});

    void setController(PainterController *controller) { m_controller = controller; }
    const std::shared_ptr<const PathDrawable> &currentDrawable() const { return m_currentDrawable; }

    // `eraser`: an erase stroke whatever the mode (a pen's eraser end).
    // `clip`: a drawing stroke is shown only inside it (erasing is not).
    void handleDragDown(QPointF position, qreal pressure = 1.0, bool eraser = false, ClipMaskPtr clip = {});
    void handleDragUpdate(QPointF position, qreal pressure = 1.0);
    void handleDragUp();

private:
    DrawablePtr shown(const std::shared_ptr<const PathDrawable> &stroke) const;

    PainterController *m_controller;
    std::function<QPointF(QPointF)> m_globalToLocal;
    std::function<bool(const QuilloPainterNotification &)> m_notify;
    std::function<double()> m_widthScale;
    std::shared_ptr<const PathDrawable> m_currentDrawable;
    // What the drawing holds for it: the stroke, or the stroke clipped.
    DrawablePtr m_currentShown;
    ClipMaskPtr m_clip;
};
