#pragma once
#include "framework/controller.h"

class NewestImageController : public Controller {
    Q_OBJECT
public:
    NewestImageController() = default;
};
