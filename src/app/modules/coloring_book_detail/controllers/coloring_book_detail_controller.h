#pragma once
#include "framework/controller.h"

class ColoringBookDetailController : public Controller {
    Q_OBJECT
public:
    ColoringBookDetailController() = default;
};
