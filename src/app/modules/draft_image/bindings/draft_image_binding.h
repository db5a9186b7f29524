/*
 * Declares the binding that registers the drafts screen's controller.
 */
#pragma once
#include "framework/controller.h"

class DraftImageBinding : public Binding {
public:
    void dependencies() override;
};
