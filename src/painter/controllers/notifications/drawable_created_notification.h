#pragma once
#include "painter/controllers/notifications/drawable_notification.h"

// A free-style stroke was finished.
template <typename T = Drawable>
class DrawableCreatedNotification : public DrawableNotification<T> {
public:
    using DrawableNotification<T>::DrawableNotification;
};
