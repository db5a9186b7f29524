#pragma once
// The app's own coloring pages: mandalas (rings of petals, arches, dots,
// leaves and spirals in rotational symmetry), geometric patterns (hexagon
// and star tilings, interlaced bands, curved-tile mazes) and simple shapes
// for young children, each at three levels of detail. A page is made from
// its spec alone: the same spec gives the same drawing, the same SVG bytes
// and the same pictures. Every region its lines are meant to close is
// closed, so the fill needs no gap closing.
//
// Pure computation: safe on any thread.
#include "painter/generator/line_drawing.h"
#include "painter/generator/page_spec.h"

#include <QByteArray>
#include <QImage>

class PageGenerator {
public:
    // The page in design units (the proportions of a catalog page).
    static constexpr QSizeF pageSize{1000, 1400};

    static LineDrawing draw(const PageSpec &spec);

    // The width of a level's lines, in design units.
    static double lineWidth(PageLevel level);
    // The least a region of a level holds: a disc of this diameter, in
    // design units (at level Simple, what a child's finger can hit).
    static double smallestRegion(PageLevel level);
};

// A page made ready to color: its SVG document (what it prints from) and
// its picture at a given size.
struct GeneratedPage {
    PageSpec spec;
    QByteArray svg;
    QImage picture;

    // Draws `spec` and renders its picture with `longSide` pixels on the
    // longer side (none when 0).
    static GeneratedPage make(const PageSpec &spec, int longSide);
};
