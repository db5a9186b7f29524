/*
 * Declares the binding that registers the language screen's controller.
 */
#pragma once
#include "framework/controller.h"

class LanguageBinding : public Binding {
public:
    void dependencies() override;
};
