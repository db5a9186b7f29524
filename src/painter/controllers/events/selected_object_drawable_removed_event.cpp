/*
 * Hands out one immutable event, created on the first call and shared by later callers.
 */
#include "painter/controllers/events/selected_object_drawable_removed_event.h"

std::shared_ptr<const SelectedObjectDrawableRemovedEvent> SelectedObjectDrawableRemovedEvent::instance()
{
    static const auto event = std::make_shared<const SelectedObjectDrawableRemovedEvent>();
    return event;
}
