/*
 * Defines a settings controller that adds nothing to its base.
 */
#pragma once
#include "framework/controller.h"

class SettingController : public Controller {
    Q_OBJECT
public:
    SettingController() = default;
};
