/*
 * Declares the binding whose one override registers what the screen needs.
 */
#pragma once
#include "framework/controller.h"

class MadeForYouBinding : public Binding {
public:
    void dependencies() override;
};
