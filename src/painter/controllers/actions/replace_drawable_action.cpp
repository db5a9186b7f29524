/*
 * Swaps one drawable for another by pointer identity; performing and undoing share one helper,
 * called with the pair reversed. Merging folds the successive versions of a growing stroke into
 * the action that first added it, so a whole gesture can end as one history entry.
 */
#include "painter/controllers/actions/replace_drawable_action.h"
#include "painter/controllers/actions/add_drawables_action.h"
#include "painter/controllers/actions/grouped_action.h"
#include "painter/controllers/painter_controller.h"

bool ReplaceDrawableAction::replace(PainterController &controller, const DrawablePtr &from, const DrawablePtr &to)
{
    const PainterControllerValue &value = controller.value();
    const ObjectDrawablePtr selected = value.selectedObjectDrawable();
    const bool wasSelected = selected && selected == from;
    if (from && to && value.lastDrawable() == from) {
        // The stroke in progress, on every pointer move: the drawables
        // before it are shared, not copied.
        controller.setValue(value.withLastDrawable(to, wasSelected ? selected : nullptr));
    } else {
        DrawableList drawables = value.drawables();
        const qsizetype index = drawables.indexOf(from);
        // When `from` is not in the drawing, neither the value nor the selection changes, and the
        // caller gets false.
        if (index < 0)
            return false;
        drawables[index] = to;
        controller.setValue(value.copyWith(nullptr, drawables, PainterControllerValue::keepBackground(),
                                           wasSelected ? selected : nullptr));
    }
    // The selected object has just been swapped out, so the selection is dropped once the new
    // value is in place.
    if (wasSelected)
        controller.deselectObjectDrawable();
    return true;
}

bool ReplaceDrawableAction::performImpl(PainterController &controller)
{
    return replace(controller, m_oldDrawable, m_newDrawable);
}

bool ReplaceDrawableAction::unperformImpl(PainterController &controller)
{
    return replace(controller, m_newDrawable, m_oldDrawable);
}

ControllerActionPtr ReplaceDrawableAction::mergeImpl(const ControllerActionPtr &previousAction)
{
    // A replacement of the stroke just added: the addition of the new stroke.
    if (auto add = std::dynamic_pointer_cast<AddDrawablesAction>(previousAction)) {
        // Adding [a, b] and then replacing b by c becomes adding [a, c]. The replaced drawable
        // must be the last one added; otherwise the two actions are grouped below.
        if (!add->drawables().isEmpty() && add->drawables().last() == m_oldDrawable) {
            DrawableList drawables = add->drawables();
            drawables.last() = m_newDrawable;
            return std::make_shared<AddDrawablesAction>(drawables);
        }
    }
    // Two replacements in a row: one replacement from the first to the last.
    if (auto replace = std::dynamic_pointer_cast<ReplaceDrawableAction>(previousAction)) {
        // a to b, then b to c, becomes a to c. If the first swap did not end at the drawable this
        // one starts from, both are kept in a group.
        if (replace->newDrawable() == m_oldDrawable)
            return std::make_shared<ReplaceDrawableAction>(replace->oldDrawable(), m_newDrawable);
    }
    return GroupedAction::from(previousAction, shared_from_this());
}
