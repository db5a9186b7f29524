/*
 * Declares the binding that registers the newest pages' controller.
 */
#pragma once
#include "framework/controller.h"

class NewestImageBinding : public Binding {
public:
    void dependencies() override;
};
