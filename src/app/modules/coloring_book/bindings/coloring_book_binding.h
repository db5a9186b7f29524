/*
 * Declares the binding that registers the coloring books list's controller.
 */
#pragma once
#include "framework/controller.h"

class ColoringBookBinding : public Binding {
public:
    void dependencies() override;
};
