#pragma once
#include "painter/pages/grey_plane.h"
#include "painter/pages/sheet_finder.h"

#include <QPointF>
#include <QSize>
#include <array>

// A sheet photographed in perspective made a rectangle again: its
// proportions worked out from its four corners (as a camera looking at the
// picture's middle sees a rectangle), snapped to the common paper sizes
// when close, and its pixels warped into a rectangle of those proportions.
class SheetStraightener {
public:
    // Width over height of the sheet whose corners (page pixels, clockwise
    // from the top-left) a photo of `page` size shows.
    static double proportions(const std::array<QPointF, 4> &corners, QSize page);

    // The straightened sheet's size: its proportions, as many pixels across
    // its height as the photo's longer side edge of the sheet, and no more
    // pixels than the photo has.
    static QSize straightSize(const std::array<QPointF, 4> &corners, QSize page);

    // `brightness` of the photo warped into `size`. `outside` (made `size`)
    // marks with 1 the pixels that fall off the photo or off the outline's
    // paper; they are 0 in the warped brightness.
    static GreyPlane warp(const GreyPlane &brightness, const SheetOutline &outline, QSize size,
                          GreyPlane &outside);
};
