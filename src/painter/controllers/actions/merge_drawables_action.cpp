/*
 * Replaces the whole list of drawables with one group that holds them, and on undo puts the
 * group's members back in its place.
 */
#include "painter/controllers/actions/merge_drawables_action.h"
#include "painter/controllers/drawables/grouped_drawable.h"
#include "painter/controllers/painter_controller.h"

void MergeDrawablesAction::performImpl(PainterController &controller)
{
    const PainterControllerValue &value = controller.value();
    const DrawableList grouped{std::make_shared<const GroupedDrawable>(value.drawables())};
    controller.setValue(value.copyWith(nullptr, grouped));
    controller.deselectObjectDrawable();
}

void MergeDrawablesAction::unperformImpl(PainterController &controller)
{
    const PainterControllerValue &value = controller.value();
    DrawableList drawables = value.drawables();
    if (drawables.isEmpty())
        return;
    // Undo looks for the group only at the end of the list, so drawables added later have to be
    // undone first; if the last one is no group, the drawing stays as it is.
    auto group = std::dynamic_pointer_cast<const GroupedDrawable>(drawables.last());
    if (!group)
        return;
    drawables.removeLast();
    drawables.append(group->drawables());
    controller.setValue(value.copyWith(nullptr, drawables));
}
