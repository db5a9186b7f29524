#pragma once
// The engine's category (lcPainter) is declared with every other one.
#include "logging/log_categories.h"
