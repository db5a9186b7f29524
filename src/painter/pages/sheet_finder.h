#pragma once
#include "painter/pages/grey_plane.h"

#include <QPointF>
#include <QSize>
#include <array>

// Where the sheet of paper lies in a photo of a page on a table.
struct SheetOutline {
    enum class Found {
        // No sheet against a surround: a flat scan, or paper to the edges.
        Nothing,
        // The sheet's outline, but not four straight sides meeting in corners
        // (a corner hidden or out of the picture, a curled edge).
        Paper,
        // The sheet's outline and its four corners.
        Corners,
    };
    Found found = Found::Nothing;
    // Page pixels, clockwise from the top-left as the photo shows them.
    std::array<QPointF, 4> corners{};
    // Per cell of `cell` x `cell` page pixels: 1 on the sheet, kept a little
    // clear of its edge; 0 on the surround. Empty when nothing was found.
    GreyPlane paper;
    int cell = 1;

    bool isPaperAt(int x, int y) const { return paper.at(x / cell, y / cell) != 0; }
};

// Finds the sheet in a photo from a reduced picture of it: the paper is the
// large light area around the middle (its lines closed over) with all it
// encloses, the surround what the picture's border reaches through dark or
// through other light (a table, a page's empty margin around the photo).
// The sheet must meet the surround at a sharp edge and be clearly lighter
// (a soft shadow at a book's binding is no edge). Its four sides are fitted
// to that edge where they are straight and all in the picture.
class SheetFinder {
public:
    // The reduced picture's long side, about.
    static constexpr int kReducedSide = 512;

    // Page pixels per side of a reduced picture's cell.
    static int cellFor(QSize page);

    // `whiteness`: per cell of `cell` page pixels, the mean of its pixels'
    // darkest colour channel (grey paper and white paper are light, a brown
    // table is dark).
    static SheetOutline find(const GreyPlane &whiteness, int cell);
};
