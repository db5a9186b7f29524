/*
 * Appends the stored drawables after those present, and takes them out again by pointer on undo.
 */
#include "painter/controllers/actions/add_drawables_action.h"
#include "painter/controllers/painter_controller.h"

void AddDrawablesAction::performImpl(PainterController &controller)
{
    const PainterControllerValue &value = controller.value();
    controller.setValue(value.copyWith(nullptr, value.drawables() + m_drawables));
}

void AddDrawablesAction::unperformImpl(PainterController &controller)
{
    const PainterControllerValue &value = controller.value();
    DrawableList drawables = value.drawables();
    for (auto it = m_drawables.crbegin(); it != m_drawables.crend(); ++it) {
        // The last match is removed, so with [a, b, a] and a stored [a] the earlier a stays; a
        // drawable no longer present is skipped.
        const qsizetype index = drawables.lastIndexOf(*it);
        if (index >= 0)
            drawables.removeAt(index);
    }
    controller.setValue(value.copyWith(nullptr, drawables));
}
