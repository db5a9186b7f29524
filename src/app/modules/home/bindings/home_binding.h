/*
 * Declares the binding that registers the home screen's controllers.
 */
#pragma once
#include "framework/controller.h"

class HomeBinding : public Binding {
public:
    void dependencies() override;
};
