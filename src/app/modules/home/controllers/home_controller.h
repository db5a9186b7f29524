#pragma once
#include "framework/controller.h"

class HomeController : public Controller {
    Q_OBJECT
public:
    HomeController() = default;
};
