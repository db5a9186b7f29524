#include "painter/views/widgets/stroke_builder.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/notifications/drawable_created_notification.h"
#include "painter/controllers/painter_controller.h"

StrokeBuilder::StrokeBuilder(PainterController *controller, std::function<QPointF(QPointF)> globalToLocal,
                             std::function<bool(const QuilloPainterNotification &)> notify,
                             std::function<double()> widthScale)
    : m_controller(controller), m_globalToLocal(std::move(globalToLocal)), m_notify(std::move(notify)),
      m_widthScale(std::move(widthScale))
{
}

void StrokeBuilder::handleDragDown(QPointF position, qreal pressure, bool eraser, ClipMaskPtr clip)
{
    if (m_currentDrawable || !m_controller)
        return;
    // Colour and width are taken once, here: later changes of the settings
    // do not touch the stroke in progress.
    const FreeStyleSettings settings = m_controller->freeStyleSettings();
    const QPointF point = m_globalToLocal(position);
    const double width = settings.strokeWidth * (m_widthScale ? m_widthScale() : 1.0);
    const QList<qreal> pressures{pressure};
    std::shared_ptr<const PathDrawable> drawable;
    m_clip.reset();
    switch (eraser && settings.mode == FreeStyleMode::draw ? FreeStyleMode::erase : settings.mode) {
    case FreeStyleMode::draw:
        drawable = std::make_shared<const FreeStyleDrawable>(QList<QPointF>{point}, width, settings.color,
                                                             false, pressures, settings.brush);
        m_clip = std::move(clip);
        m_currentShown = shown(drawable);
        m_controller->addDrawables({m_currentShown});
        break;
    case FreeStyleMode::erase:
        // A stroke of its own in the list: it clears what was drawn before
        // it (the painter draws the list in order into one layer) and
        // nothing drawn later.
        drawable = std::make_shared<const EraseDrawable>(QList<QPointF>{point}, width, false, pressures);
        m_currentShown = drawable;
        m_controller->addDrawables({drawable});
        break;
    case FreeStyleMode::none:
    case FreeStyleMode::fill:
        break;
    }
    m_currentDrawable = drawable;
}

DrawablePtr StrokeBuilder::shown(const std::shared_ptr<const PathDrawable> &stroke) const
{
    if (!m_clip)
        return stroke;
    return std::make_shared<const ClippedDrawable>(stroke, m_clip);
}

void StrokeBuilder::handleDragUpdate(QPointF position, qreal pressure)
{
    if (!m_currentDrawable || !m_controller)
        return;
    // The current points followed by the new one, in a drawable of the same
    // kind with the same width and colour. The versions of a stroke share
    // their points, so this costs the same however long the stroke is.
    const std::shared_ptr<const PathDrawable> next =
        m_currentDrawable->extended(m_globalToLocal(position), pressure);

    const DrawablePtr nextShown = shown(next);
    m_controller->replaceDrawable(m_currentShown, nextShown, false);
    // Kept even when the replacement did not happen: the stroke just stops
    // growing in the drawing.
    m_currentDrawable = next;
    m_currentShown = nextShown;
}

void StrokeBuilder::handleDragUp()
{
    if (m_currentDrawable && m_notify)
        m_notify(DrawableCreatedNotification<PathDrawable>(m_currentDrawable));
    m_currentDrawable.reset();
    m_currentShown.reset();
    m_clip.reset();
}
