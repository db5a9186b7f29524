/*
 * Declares the binding that registers the controller of one book.
 */
#pragma once
#include "framework/controller.h"

class ColoringBookDetailBinding : public Binding {
public:
    void dependencies() override;
};
