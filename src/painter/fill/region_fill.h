#pragma once
#include "painter/fill/line_analysis.h"
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <cstdint>

// The pixels of one region of a page, worked out once at the click: the
// region's free pixels plus a few pixels under the edge of its lines, up to
// their darkest pixels, so that no light seam shows between the fill and the
// lines laid over it. The cost follows the region's bounds, not the page's.
//
// The pixels are kept as a grey mask of the fill's bounds, as the fill
// engine works them out and as a journal stores them, and for drawing as
// disjoint rectangles of whole pixels (runs of a row, runs alike in
// consecutive rows joined), made once from the mask.
class RegionFill {
public:
    // How far, in pixels, the fill may reach under a line's edge: a small
    // page scaled up to document size fades its lines over several pixels.
    static constexpr int kEdgeReach = 6;
    // Line pixels this dark (0..255) are a line's core: the fill stops there.
    static constexpr int kCoreInk = 224;
    // Enclosed free areas this small (pixels) are specks inside the lines,
    // covered like the line around them.
    static constexpr int kSpeckArea = 4;

    RegionFill() = default;

    // The region under `at` (page pixels), gaps in its lines up to
    // `gapClosing` pixels closed. Empty when `at` lies on a line or off the page.
    static RegionFill compute(const LineAnalysis &analysis, QPoint at, int gapClosing);

    // The pixels of `mask` (grey, or made so) that are at least half white,
    // its top-left pixel at `topLeft`: a fill saved as mask(), made again.
    static RegionFill fromMask(const QImage &mask, QPoint topLeft);

    bool isEmpty() const { return m_rects.isEmpty(); }
    // Disjoint rectangles of page pixels, top to bottom.
    const QList<QRect> &rects() const { return m_rects; }
    QRect bounds() const { return m_bounds; }
    // The fill's pixels as a grey picture of bounds(): 255 filled, 0 not.
    const QImage &mask() const { return m_mask; }
    // Pixels filled: those of the region and those under its lines' edges.
    std::int64_t pixelCount() const { return m_pixels; }
    std::int64_t regionPixelCount() const { return m_regionPixels; }

    // The fill as a premultiplied picture of bounds() in `color`, transparent
    // elsewhere.
    QImage toImage(QColor color) const;

private:
    // Rectangles, bounds and pixel count of the filled marks of a grid of
    // w x h marks whose first lies at `topLeft`.
    void takeRects(const std::uint8_t *mark, int w, int h, QPoint topLeft);
    // The mask of bounds() out of the same grid of w marks a row.
    void takeMask(const std::uint8_t *mark, int w, QPoint topLeft);

    QList<QRect> m_rects;
    QRect m_bounds;
    QImage m_mask;
    std::int64_t m_pixels = 0;
    std::int64_t m_regionPixels = 0;
};
