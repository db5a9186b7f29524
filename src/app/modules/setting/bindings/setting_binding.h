/*
 * Declares the binding that registers the settings controller on request.
 */
#pragma once
#include "framework/controller.h"

class SettingBinding : public Binding {
public:
    void dependencies() override;
};
