/*
 * Hands one drawable to the receiver of a notification through shared ownership, so the drawable
 * lives at least as long as the notification that carries it.
 */
#pragma once
#include "painter/controllers/drawables/drawable.h"
#include "painter/controllers/notifications/notification.h"

// A notification about one drawable of kind T.
template <typename T = Drawable>
class DrawableNotification : public QuilloPainterNotification {
public:
    explicit DrawableNotification(std::shared_ptr<const T> drawable) : m_drawable(std::move(drawable)) {}
    const std::shared_ptr<const T> &drawable() const { return m_drawable; }

private:
    std::shared_ptr<const T> m_drawable;
};
