#pragma once
#include "painter/controllers/events/painter_event.h"

// Sent when the selected object drawable is deselected.
class SelectedObjectDrawableRemovedEvent : public PainterEvent {
public:
    // The one shared instance.
    static std::shared_ptr<const SelectedObjectDrawableRemovedEvent> instance();
};
