/*
 * Adds the action's drawables at the end of the controller's drawing and takes them out again on
 * undo, each time by handing the controller a new value.
 */
#include "painter/controllers/actions/add_drawables_action.h"
#include "painter/controllers/painter_controller.h"

void AddDrawablesAction::performImpl(PainterController &controller)
{
    controller.setValue(controller.value().withAppended(m_drawables));
}

void AddDrawablesAction::unperformImpl(PainterController &controller)
{
    const PainterControllerValue &value = controller.value();
    // Usually the drawing still ends with them: it is then its own beginning.
    const qsizetype kept = value.drawableCount() - m_drawables.size();
    bool atTheEnd = kept >= 0;
    for (qsizetype i = 0; atTheEnd && i < m_drawables.size(); ++i)
        atTheEnd = value.drawableAt(kept + i) == m_drawables.at(i);
    if (atTheEnd) {
        controller.setValue(value.withFirst(kept));
        return;
    }
    // The drawables are no longer the tail, so each is looked up from the end, last added first;
    // one already gone is skipped.
    DrawableList drawables = value.drawables();
    for (auto it = m_drawables.crbegin(); it != m_drawables.crend(); ++it) {
        const qsizetype index = drawables.lastIndexOf(*it);
        if (index >= 0)
            drawables.removeAt(index);
    }
    controller.setValue(value.copyWith(nullptr, drawables));
}
