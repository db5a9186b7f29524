/*
 * Declares the binding that registers the controller of stored pages.
 */
#pragma once
#include "framework/controller.h"

class MyPagesBinding : public Binding {
public:
    void dependencies() override;
};
