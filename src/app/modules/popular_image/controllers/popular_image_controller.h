#pragma once
#include "framework/controller.h"

class PopularImageController : public Controller {
    Q_OBJECT
public:
    PopularImageController() = default;
};
