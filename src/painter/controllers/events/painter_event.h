#pragma once
#include <memory>

// Base of the events a painter controller sends on its event channel.
class PainterEvent {
public:
    virtual ~PainterEvent() = default;
};

using PainterEventPtr = std::shared_ptr<const PainterEvent>;
