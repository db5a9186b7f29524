#pragma once

// Base of the notifications the painter view sends up from its input handling
// to itself; they never leave the view.
class QuilloPainterNotification {
public:
    virtual ~QuilloPainterNotification() = default;
};
