#pragma once
// The free-style convenience accessors (freeStyleMode, freeStyleColor,
// freeStyleStrokeWidth, drawables) are members of PainterController; their
// definitions live in painter_controller_helper_extension.cpp.
#include "painter/controllers/painter_controller.h"
