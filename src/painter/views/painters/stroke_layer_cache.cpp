#include "painter/views/painters/stroke_layer_cache.h"
#include "painter/controllers/drawables/grouped_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/drawables/path/path_drawable.h"
#include "painter/controllers/drawables/path/pixel_blend.h"
#include "painter/views/painters/painter.h"
#include <QPainter>
#include <cstring>

// The two extra pixels on each side take in what lands just outside the exact bounds. An area from
// x 10 to 20 at a ratio of 1.5 maps to 15 to 30 and is widened to 13 to 32.
QRect StrokeLayerCache::deviceRect(const QRectF &painterArea, const QTransform &transform, qreal dpr)
{
    const QRectF mapped = transform.mapRect(painterArea);
    const QRectF device(mapped.topLeft() * dpr, mapped.size() * dpr);
    return device.toAlignedRect().adjusted(-2, -2, 2, 2);
}

std::optional<QRect> StrokeLayerCache::deviceBounds(const Drawable &drawable, const QTransform &transform,
                                                    qreal dpr)
{
    const std::optional<QRectF> bounds = drawable.paintBounds();
    if (!bounds)
        return std::nullopt;
    if (bounds->isNull())
        return QRect();
    return deviceRect(*bounds, transform, dpr);
}

void StrokeLayerCache::clear()
{
    m_committed = QImage();
    m_composite = QImage();
    m_key.clear();
    m_patches.clear();
    m_patchBytes = 0;
    m_previousSettled = {};
    m_previousLast.reset();
    m_leaves.clear();
    m_leafEnd.clear();
    m_background.reset();
    m_topRect = QRect();
    m_topStroke.reset();
    m_topClip.reset();
    m_clipImage = QImage();
    m_clipImageOf.reset();
    m_finishTop = false;
    m_mask = QImage();
    m_maskStroke.reset();
    m_maskRect = QRect();
    m_valid = false;
}

// Draws nothing itself: the flag makes the next layer() call redraw the top stroke whole instead
// of growing it. The result is the area that stroke occupies now, empty when there is none.
QRect StrokeLayerCache::finishTopStroke()
{
    if (!m_topStroke)
        return {};
    m_finishTop = true;
    return m_topRect;
}

void StrokeLayerCache::flatten(const DrawablePtr &drawable)
{
    // A group paints exactly as its members one by one.
    if (!dynamic_cast<const GroupedDrawable *>(drawable.get())) {
        m_leaves.push_back(drawable);
        return;
    }
    GroupedDrawable::forEachLeaf(DrawableList{drawable},
                                 [this](const DrawablePtr &leaf) { m_leaves.push_back(leaf); });
}

// Copies whole 4-byte pixels row by row. Only the source's bounds are checked, so both images must
// have the same size, which layer() ensures before calling.
void StrokeLayerCache::copyFromCommitted(const QRect &rect)
{
    const QRect r = rect & m_committed.rect();
    if (r.isEmpty())
        return;
    const qsizetype offset = qsizetype(r.x()) * 4;
    const size_t bytes = size_t(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(m_composite.scanLine(y) + offset, m_committed.constScanLine(y) + offset, bytes);
}

const QImage &StrokeLayerCache::layer(const DrawableSequence &settled, const DrawablePtr &last,
                                      const BackgroundDrawablePtr &background, const QTransform &transform,
                                      const QSizeF &paintSize, const QSize &pixelSize, qreal dpr,
                                      QRect *changed)
{
    if (m_valid && (transform != m_transform || pixelSize != m_pixelSize || dpr != m_dpr ||
                    paintSize != m_paintSize || background != m_background))
        m_valid = false;

    const qsizetype count = settled.size() + (last ? 1 : 0);
    const qsizetype previousCount = m_previousSettled.size() + (m_previousLast ? 1 : 0);
    auto at = [&](qsizetype i) -> const DrawablePtr & { return i < settled.size() ? settled.at(i) : last; };
    auto previousAt = [&](qsizetype i) -> const DrawablePtr & {
        return i < m_previousSettled.size() ? m_previousSettled.at(i) : m_previousLast;
    };

    // The drawing as a flat sequence; the last top-level stroke is drawn on
    // top of the cached raster rather than into it. The settled part is
    // usually the previous call's own list: equal at once.
    const qsizetype limit = qMin(count, previousCount);
    qsizetype common = qMin(settled.commonPrefix(m_previousSettled), limit);
    if (common == qMin(settled.size(), m_previousSettled.size()))
        while (common < limit && at(common) == previousAt(common))
            ++common;
    m_leafEnd.resize(std::size_t(common));
    m_leaves.resize(common ? m_leafEnd.back() : 0);
    const std::size_t keptLeaves = m_leaves.size();
    for (qsizetype i = common; i < count; ++i) {
        if (!at(i)->hidden())
            flatten(at(i));
        m_leafEnd.push_back(m_leaves.size());
    }
    m_previousSettled = settled;
    m_previousLast = last;

    DrawablePtr top;
    for (qsizetype i = count - 1; i >= 0; --i) {
        const DrawablePtr &drawable = at(i);
        if (!drawable->hidden()) {
            if (!dynamic_cast<const GroupedDrawable *>(drawable.get()))
                top = drawable;
            break;
        }
    }
    std::size_t committedCount = m_leaves.size() - (top ? 1 : 0);

    // m_key was a prefix of the leaves kept from the previous call: only the
    // leaves after those can differ from it. Those the drawing no longer
    // begins with (an undo, a replacement) are taken back out of the raster.
    QRect dirty;
    bool prefix = m_valid;
    bool committedChanged = false;
    if (prefix) {
        std::size_t same = std::min(m_key.size(), m_leaves.size());
        for (std::size_t i = keptLeaves; i < same; ++i) {
            if (m_key[i] != m_leaves[i]) {
                same = i;
                break;
            }
        }
        if (same < m_key.size()) {
            prefix = rollBack(same, &dirty);
            committedChanged = true;
        }
    }
    if (prefix && m_key.size() > committedCount) {
        // The cache already holds the last stroke too (after an undo).
        committedCount = m_leaves.size();
        top = nullptr;
    }

    bool full = false;
    if (!prefix) {
        m_committed = Painter::createLayer(pixelSize, dpr);
        m_key.clear();
        m_patches.clear();
        m_patchBytes = 0;
        m_transform = transform;
        m_pixelSize = pixelSize;
        m_dpr = dpr;
        m_paintSize = paintSize;
        m_background = background;
        m_valid = true;
        full = true;
        ++m_rebuilds;
    }
    if (m_key.size() < committedCount) {
        committedChanged = true;
        const std::size_t from = m_key.size();
        const std::size_t patchedFrom = firstPatched(from, committedCount, transform, dpr);
        QPainter painter(&m_committed);
        painter.setTransform(transform);
        for (std::size_t i = from; i < committedCount; ++i) {
            const DrawablePtr &drawable = m_leaves[i];
            const std::optional<QRect> bounds = deviceBounds(*drawable, transform, dpr);
            if (i >= patchedFrom)
                keepPatch(bounds);
            drawable->draw(painter, paintSize);
            m_key.push_back(drawable);
            if (!full) {
                if (bounds)
                    dirty |= *bounds;
                else
                    full = true;
            }
        }
        // The oldest patches go first: an undo that runs out of them
        // rebuilds the raster once, then has patches again.
        while (m_patchBytes > m_patchBudget && !m_patches.empty()) {
            m_patchBytes -= m_patches.front().bytes();
            m_patches.pop_front();
        }
    }

    if (full || m_composite.size() != m_committed.size()) {
        m_composite = m_committed.copy();
        m_composite.setDevicePixelRatio(dpr);
        dirty = m_composite.rect();
        full = true;
        m_topRect = QRect();
        m_topStroke.reset();
        // Drawn through another transform or size: the masks start again.
        m_maskStroke.reset();
        m_clipImageOf.reset();
    }

    std::shared_ptr<const PathDrawable> stroke;
    ClipMaskPtr clip;
    if (const auto clipped = std::dynamic_pointer_cast<const ClippedDrawable>(top)) {
        stroke = std::dynamic_pointer_cast<const PathDrawable>(clipped->inner());
        clip = clipped->mask();
    } else {
        stroke = std::dynamic_pointer_cast<const PathDrawable>(top);
    }
    // A held brush stroke is drawn whole through its clip on each move: its
    // coverage is composited by the brush, which knows no clip.
    const bool growable = !(clip && stroke && stroke->drawsThroughMask());
    if (!full && !m_finishTop && !committedChanged && stroke && m_topStroke && clip == m_topClip &&
        growable && stroke->continues(*m_topStroke)) {
        // The stroke in progress has grown: only its new segments' area.
        if (stroke->pointCount() > m_topStroke->pointCount())
            dirty |= growTopStroke(stroke, transform, dpr);
        m_topStroke = stroke;
    } else {
        if (!full) {
            dirty |= m_topRect;
            copyFromCommitted(dirty);
        }
        m_topRect = QRect();
        m_topStroke.reset();
        m_finishTop = false;
        if (top) {
            QPainter painter(&m_composite);
            painter.setTransform(transform);
            top->draw(painter, paintSize);
            ++m_topDraws;
            const std::optional<QRect> bounds = deviceBounds(*top, transform, dpr);
            // A stroke of unknown extent: restore the whole layer next time.
            m_topRect = bounds ? (*bounds & m_composite.rect()) : m_composite.rect();
            dirty |= m_topRect;
        }
        m_topStroke = stroke;
        m_topClip = clip;
    }

    if (changed)
        *changed = dirty & m_composite.rect();
    return m_composite;
}

std::size_t StrokeLayerCache::firstPatched(std::size_t from, std::size_t to, const QTransform &transform,
                                           qreal dpr)
{
    // The last leaves whose patches fit the budget, counted from the end.
    qint64 bytes = 0;
    std::size_t first = to;
    while (first > from) {
        const std::optional<QRect> bounds = deviceBounds(*m_leaves[first - 1], transform, dpr);
        const QRect rect = bounds ? (*bounds & m_committed.rect()) : m_committed.rect();
        bytes += qint64(rect.width()) * rect.height() * 4;
        if (bytes > m_patchBudget)
            break;
        --first;
    }
    // Patches serve only as an unbroken run up to the newest leaf.
    if (first > from) {
        m_patches.clear();
        m_patchBytes = 0;
    }
    return first;
}

void StrokeLayerCache::keepPatch(const std::optional<QRect> &bounds)
{
    Patch patch;
    patch.rect = bounds ? (*bounds & m_committed.rect()) : m_committed.rect();
    if (!patch.rect.isEmpty())
        patch.pixels = m_committed.copy(patch.rect);
    m_patchBytes += patch.bytes();
    m_patches.push_back(std::move(patch));
}

bool StrokeLayerCache::rollBack(std::size_t count, QRect *dirty)
{
    // Each patch holds the raster as it was under its leaf before the leaf
    // was drawn: put back newest first, they leave the raster as drawing
    // the first `count` leaves would, pixel for pixel.
    const std::size_t taken = m_key.size() - count;
    if (taken > m_patches.size())
        return false;
    for (std::size_t i = 0; i < taken; ++i) {
        const Patch &patch = m_patches.back();
        const QRect &r = patch.rect;
        const size_t bytes = size_t(r.width()) * 4;
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(m_committed.scanLine(r.top() + y) + qsizetype(r.left()) * 4,
                        patch.pixels.constScanLine(y), bytes);
        *dirty |= r;
        m_patchBytes -= patch.bytes();
        m_patches.pop_back();
        m_key.pop_back();
    }
    return true;
}

// Expects m_topStroke to be the shorter stroke now on the composite; layer() replaces it only
// afterwards. The mask may lag behind it: a stroke first drawn whole with 10 points and grown to
// 12 puts points 0 to 11 into a fresh mask, but only the area of points 9 to 11 is recomposited.
QRect StrokeLayerCache::growTopStroke(const std::shared_ptr<const PathDrawable> &grown,
                                      const QTransform &transform, qreal dpr)
{
    const PathDrawable &stroke = *grown;
    if (m_mask.size() != m_composite.size()) {
        m_mask = QImage(m_composite.size(), QImage::Format_Grayscale8);
        m_mask.setDevicePixelRatio(dpr);
        m_mask.fill(0);
        m_maskStroke.reset();
        m_maskRect = QRect();
    }
    // The points whose segments are new to the mask: from the last point it
    // holds (its cap becomes a join), or all of them for another stroke.
    qsizetype first = 0;
    if (m_maskStroke && stroke.continues(*m_maskStroke)) {
        first = m_maskStroke->pointCount() - 1;
    } else if (!m_maskRect.isEmpty()) {
        // The mask is zero outside m_maskRect, so wiping that rectangle is enough to empty it.
        const qsizetype offset = qsizetype(m_maskRect.x());
        for (int y = m_maskRect.top(); y <= m_maskRect.bottom(); ++y)
            std::memset(m_mask.scanLine(y) + offset, 0, size_t(m_maskRect.width()));
        m_maskRect = QRect();
    }
    const qsizetype last = stroke.pointCount() - 1;
    {
        QPainter painter(&m_mask);
        painter.setTransform(transform);
        // The union of the segments: where they overlap, the larger coverage.
        painter.setCompositionMode(QPainter::CompositionMode_Lighten);
        stroke.drawCoverage(painter, first, last);
    }
    m_maskStroke = grown;
    const QRect covered = deviceRect(stroke.boundingRect(first, last), transform, dpr) & m_mask.rect();
    m_maskRect |= covered;

    // Only the new segments' area changes on the layer.
    const QRect area = deviceRect(stroke.boundingRect(m_topStroke->pointCount() - 1, last), transform, dpr) &
                       m_composite.rect();
    if (area.isEmpty())
        return {};
    // The mask holds the whole stroke, so blending over pixels that already show it would apply
    // the overlap twice. The area goes back to the committed raster first.
    copyFromCommitted(area);
    if (m_topClip)
        clipImage(transform, dpr);
    // The inverted matrix leads from device pixels back to painter coordinates, undoing the
    // transform and the pixel ratio together.
    if (stroke.drawsThroughMask())
        stroke.compositeCoverage(m_composite, m_mask, area,
                                 (transform * QTransform::fromScale(dpr, dpr)).inverted());
    else
        compositeThroughMask(stroke, area);
    m_topRect |= area;
    ++m_topGrowths;
    return area;
}

const QImage &StrokeLayerCache::clipImage(const QTransform &transform, qreal dpr)
{
    // The transform is not compared here: layer() resets m_clipImageOf when it starts the
    // composite afresh, which forces a new clip image.
    if (m_clipImageOf != m_topClip || m_clipImage.size() != m_composite.size()) {
        m_clipImage = QImage(m_composite.size(), QImage::Format_Alpha8);
        m_clipImage.setDevicePixelRatio(dpr);
        m_clipImage.fill(0);
        QPainter painter(&m_clipImage);
        painter.setTransform(transform);
        m_topClip->paint(painter);
        m_clipImageOf = m_topClip;
    }
    return m_clipImage;
}

void StrokeLayerCache::compositeThroughMask(const PathDrawable &stroke, const QRect &rect)
{
    // What stroking with the stroke's pen does to a pixel it covers by m:
    // source-over of the colour at coverage m, or clearing by m.
    const bool clears = dynamic_cast<const EraseDrawable *>(&stroke) != nullptr;
    const auto *paint = dynamic_cast<const FreeStyleDrawable *>(&stroke);
    // Premultiplied to match the layer's pixel format, so that the sums below need no division by
    // alpha.
    const uint colour = paint ? qPremultiply(paint->color().rgba()) : 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const uchar *coverage = m_mask.constScanLine(y);
        const uchar *clip = m_topClip ? m_clipImage.constScanLine(y) : nullptr;
        auto *pixel = reinterpret_cast<uint *>(m_composite.scanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            uint m = coverage[x];
            // Adding 127 rounds to nearest: coverage 3 under clip 128 is 384 / 255, about 1.5, and
            // gives 2 instead of 1. A clip of 255 leaves m unchanged.
            if (clip)
                m = (m * clip[x] + 127) / 255;
            if (m == 0)
                continue;
            // Full coverage of 255 multiplies an erased pixel by 0. For an opaque colour at m 128,
            // the source has alpha 128 and the pixel below keeps 127 parts of 255.
            if (clears) {
                pixel[x] = PixelBlend::byteMul(pixel[x], 255 - m);
            } else {
                const uint source = PixelBlend::byteMul(colour, m);
                pixel[x] = source + PixelBlend::byteMul(pixel[x], 255 - qAlpha(source));
            }
        }
    }
}
