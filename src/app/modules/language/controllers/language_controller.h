#pragma once
#include "framework/controller.h"

class LanguageController : public Controller {
    Q_OBJECT
public:
    LanguageController() = default;
};
