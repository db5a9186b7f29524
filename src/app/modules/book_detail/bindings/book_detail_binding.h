/*
 * Declares the binding that registers the controller behind BookDetailView.
 */
#pragma once
#include "framework/controller.h"

class BookDetailBinding : public Binding {
public:
    void dependencies() override;
};
