/*
 * The binding through which the popular pages' controller gets registered.
 */
#pragma once
#include "framework/controller.h"

class PopularImageBinding : public Binding {
public:
    void dependencies() override;
};
