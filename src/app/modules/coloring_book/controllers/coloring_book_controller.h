#pragma once
#include "framework/controller.h"

class ColoringBookController : public Controller {
    Q_OBJECT
public:
    ColoringBookController() = default;
};
