#pragma once
#include "framework/controller.h"

class DraftImageController : public Controller {
    Q_OBJECT
public:
    DraftImageController() = default;
};
