#pragma once
#include "painter/controllers/drawables/drawable.h"
#include "painter/fill/region_fill.h"
#include <QImage>
#include <QRect>

// The pixels of one region of the page's lines that a stroke is held to: the
// region a fill at the stroke's first point would fill. Immutable, shared by
// every version of the stroke as it grows.
class ClipMask {
public:
    explicit ClipMask(const RegionFill &region);

    const RegionFill &region() const { return m_region; }
    // Page pixels; bounds() of the region.
    QRect bounds() const { return m_region.bounds(); }
    // The region as an alpha picture of bounds(): 255 inside, 0 outside.
    const QImage &alpha() const { return m_alpha; }

    // Paints the region's alpha through `canvas`'s transform, one painter
    // unit per page pixel, the way every clipped stroke is cut (no smoothing:
    // the same device pixels whoever paints it).
    void paint(QPainter &canvas) const;

private:
    const RegionFill m_region;
    QImage m_alpha;
};

using ClipMaskPtr = std::shared_ptr<const ClipMask>;

// Another drawable (a stroke of any brush) shown only inside a clip mask: a
// scribble over a border colours only the shape it started in. The inner
// drawable is painted into a layer of its own, cut to the mask there, then
// laid over the canvas: it is meant for drawables that paint over (not ones
// that clear).
class ClippedDrawable : public Drawable {
public:
    ClippedDrawable(DrawablePtr inner, ClipMaskPtr mask);

    const DrawablePtr &inner() const { return m_inner; }
    const ClipMaskPtr &mask() const { return m_mask; }

    void draw(QPainter &canvas, const QSizeF &size) const override;
    // The inner drawable's, within the mask's rectangle.
    std::optional<QRectF> paintBounds() const override;

private:
    const DrawablePtr m_inner;
    const ClipMaskPtr m_mask;
};
