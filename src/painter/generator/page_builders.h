#pragma once
// The builders of each kind of page, behind PageGenerator: each draws its
// page into a drawing of the generator's page size from its own random
// source, and marks the regions it closes.
#include "painter/generator/line_drawing.h"
#include "painter/generator/page_random.h"
#include "painter/generator/page_spec.h"

namespace PageBuilders {
void mandala(LineDrawing &drawing, PageRandom &random, PageLevel level);
void pattern(LineDrawing &drawing, PageRandom &random, PageLevel level);
void shapes(LineDrawing &drawing, PageRandom &random, PageLevel level);
} // namespace PageBuilders
