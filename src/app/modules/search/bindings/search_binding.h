/*
 * Declares the binding that makes the search screen's controller available.
 */
#pragma once
#include "framework/controller.h"

class SearchBinding : public Binding {
public:
    void dependencies() override;
};
