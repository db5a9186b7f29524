#pragma once
#include "painter/controllers/drawables/drawable.h"

// Base of what is painted under all drawables.
class BackgroundDrawable : public Drawable {
public:
    using Drawable::Drawable;
};

using BackgroundDrawablePtr = std::shared_ptr<const BackgroundDrawable>;
