#pragma once
#include "painter/controllers/drawables/background/background_drawable.h"
#include "painter/controllers/drawables/clipped_drawable.h"
#include "painter/controllers/drawables/drawable.h"
#include "painter/controllers/drawables/drawable_sequence.h"
#include "painter/controllers/drawables/path/path_drawable.h"
#include <QImage>
#include <QRect>
#include <QTransform>
#include <deque>
#include <optional>
#include <vector>

// Keeps the stroke layer of the painter view between paints. Every drawable
// but the last (the stroke in progress, replaced on each pointer move) is
// painted once into a cached raster; the layer is that raster with the last
// stroke drawn on top.
//
// While the last stroke grows point by point, each call adds only its new
// segment to the stroke's own coverage mask (at view resolution, through the
// current transform) and redoes only that segment's area: the raster there,
// with the stroke's paint composited through the mask. A translucent stroke
// thus never darkens where it crosses itself, and a move costs the same
// whatever the stroke's length and the drawing's size. The mask follows the
// stroke's pen as closely as a raster can, but where segments meet its
// anti-aliased edge can differ slightly from one stroke of the whole path, so
// once the stroke is finished (finishTopStroke) it is drawn whole again; from
// then on the layer is the same as a full repaint, pixel for pixel (the same
// drawing calls on the same pixels in the same order). A stroke held inside a
// clip (ClippedDrawable) grows the same way, its coverage cut by the clip.
//
// Undo and redo in a row cost one stroke each, however long the drawing:
// before a drawable is painted into the cached raster, the pixels beneath its
// area are kept (a patch), so that taking the newest drawables back out of
// the raster is putting their patches back, newest first; a redo paints the
// drawable again. Patches are kept for the newest drawables within a budget
// (patchBudget(), in bytes); an undo beyond them rebuilds the raster once.
class StrokeLayerCache {
public:
    static constexpr qint64 defaultPatchBudget = 32 * 1024 * 1024;

    // The layer for the drawables `settled` then `last` (null: none) drawn
    // with `transform` into `pixelSize` device pixels. `changed` receives the
    // device-pixel area that may differ from the layer returned by the
    // previous call. A call whose `settled` shares its data with the previous
    // call's costs the same however many drawables it holds.
    const QImage &layer(const DrawableSequence &settled, const DrawablePtr &last,
                        const BackgroundDrawablePtr &background, const QTransform &transform,
                        const QSizeF &paintSize, const QSize &pixelSize, qreal dpr, QRect *changed = nullptr);

    void clear();
    bool isValid() const { return m_valid; }
    // The last stroke is finished: the next call draws it whole. Returns the
    // device-pixel area that will change.
    QRect finishTopStroke();
    // Where the last stroke sits in the current layer (device pixels).
    QRect topStrokeRect() const { return m_topRect; }
    // How often the last stroke was drawn whole, and how often grown.
    int topStrokeDraws() const { return m_topDraws; }
    int topStrokeGrowths() const { return m_topGrowths; }
    // How many drawables the cached raster holds; how often it was rebuilt.
    std::size_t cachedCount() const { return m_key.size(); }
    int rebuildCount() const { return m_rebuilds; }
    qint64 patchBudget() const { return m_patchBudget; }
    void setPatchBudget(qint64 bytes) { m_patchBudget = bytes; }
    // Bytes the patches hold now.
    qint64 patchBytes() const { return m_patchBytes; }

    // Device-pixel area a drawable can touch; none when it cannot be told.
    static std::optional<QRect> deviceBounds(const Drawable &drawable, const QTransform &transform,
                                             qreal dpr);
    // Device-pixel area of a painter-coordinate area that a stroke can touch.
    static QRect deviceRect(const QRectF &painterArea, const QTransform &transform, qreal dpr);

private:
    // The raster's pixels beneath one drawable of m_key (device pixels),
    // as they were before it was drawn.
    struct Patch {
        QRect rect;
        QImage pixels;
        qint64 bytes() const { return qint64(rect.width()) * rect.height() * 4; }
    };

    void flatten(const DrawablePtr &drawable);
    // Takes the leaves of m_key after the first `count` back out of the
    // raster, uniting the area that changed into `dirty`; false when the
    // patches do not reach back that far (nothing changed then).
    bool rollBack(std::size_t count, QRect *dirty);
    // Of the leaves `from` to `to` (excluded) about to be drawn, the first
    // whose patch is kept: the newest that fit the budget.
    std::size_t firstPatched(std::size_t from, std::size_t to, const QTransform &transform, qreal dpr);
    // Keeps the raster's pixels in `bounds` (none: all of them).
    void keepPatch(const std::optional<QRect> &bounds);
    void copyFromCommitted(const QRect &rect);
    QRect growTopStroke(const std::shared_ptr<const PathDrawable> &grown, const QTransform &transform,
                        qreal dpr);
    void compositeThroughMask(const PathDrawable &stroke, const QRect &rect);
    // m_clip as device pixels of the layer, made once per clip.
    const QImage &clipImage(const QTransform &transform, qreal dpr);

    QImage m_committed;
    QImage m_composite;
    // The drawables painted into m_committed, groups taken apart. Holding them
    // keeps their addresses from being reused while they serve as the key.
    std::vector<DrawablePtr> m_key;
    // Patches of the last m_patches.size() drawables of m_key, in order.
    std::deque<Patch> m_patches;
    qint64 m_patchBytes = 0;
    qint64 m_patchBudget = defaultPatchBudget;
    // The drawing of the previous call, flattened; m_leafEnd[i] is where the
    // leaves of top-level drawable i end, so an unchanged prefix is reused.
    // After each call m_key is a prefix of m_leaves.
    DrawableSequence m_previousSettled;
    DrawablePtr m_previousLast;
    std::vector<DrawablePtr> m_leaves;
    std::vector<std::size_t> m_leafEnd;
    BackgroundDrawablePtr m_background;
    QTransform m_transform;
    QSizeF m_paintSize;
    QSize m_pixelSize;
    qreal m_dpr = 1;
    QRect m_topRect;
    // The last stroke as the layer holds it; whether it is to be drawn whole.
    std::shared_ptr<const PathDrawable> m_topStroke;
    // The clip the last stroke is held to (a ClippedDrawable's), if any.
    ClipMaskPtr m_topClip;
    QImage m_clipImage;
    ClipMaskPtr m_clipImageOf;
    bool m_finishTop = false;
    // The coverage of m_maskStroke (all its points), in m_maskRect.
    QImage m_mask;
    std::shared_ptr<const PathDrawable> m_maskStroke;
    QRect m_maskRect;
    int m_topDraws = 0;
    int m_topGrowths = 0;
    bool m_valid = false;
    int m_rebuilds = 0;
};
