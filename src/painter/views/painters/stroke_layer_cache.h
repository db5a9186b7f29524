#pragma once
#include "painter/controllers/drawables/background/background_drawable.h"
#include "painter/controllers/drawables/drawable.h"
#include <QImage>
#include <QRect>
#include <QTransform>
#include <optional>
#include <vector>

// Keeps the stroke layer of the painter view between paints. Every drawable
// but the last (the stroke in progress, replaced on each pointer move) is
// painted once into a cached raster; each paint copies that raster into the
// layer only where the last stroke was or is, and draws the last stroke on
// top. The result is the same layer a full repaint draws, pixel for pixel,
// since it is the same drawing calls on the same pixels in the same order.
class StrokeLayerCache {
public:
    // The layer for `drawables` drawn with `transform` into `pixelSize` device
    // pixels. `changed` receives the device-pixel area that may differ from
    // the layer returned by the previous call.
    const QImage &layer(const DrawableList &drawables, const BackgroundDrawablePtr &background,
                        const QTransform &transform, const QSizeF &paintSize, const QSize &pixelSize, qreal dpr,
                        QRect *changed = nullptr);

    void clear();
    bool isValid() const { return m_valid; }
    // Where the last stroke sits in the current layer (device pixels).
    QRect topStrokeRect() const { return m_topRect; }
    // How many drawables the cached raster holds; how often it was rebuilt.
    std::size_t cachedCount() const { return m_key.size(); }
    int rebuildCount() const { return m_rebuilds; }

    // Device-pixel area a drawable can touch; none when it cannot be told.
    static std::optional<QRect> deviceBounds(const Drawable &drawable, const QTransform &transform, qreal dpr);

private:
    void flatten(const DrawablePtr &drawable);
    void copyFromCommitted(const QRect &rect);

    QImage m_committed;
    QImage m_composite;
    // The drawables painted into m_committed, groups taken apart. Holding them
    // keeps their addresses from being reused while they serve as the key.
    std::vector<DrawablePtr> m_key;
    // The drawing of the previous call, flattened; m_leafEnd[i] is where the
    // leaves of top-level drawable i end, so an unchanged prefix is reused.
    DrawableList m_previous;
    std::vector<DrawablePtr> m_leaves;
    std::vector<std::size_t> m_leafEnd;
    BackgroundDrawablePtr m_background;
    QTransform m_transform;
    QSizeF m_paintSize;
    QSize m_pixelSize;
    qreal m_dpr = 1;
    QRect m_topRect;
    bool m_valid = false;
    int m_rebuilds = 0;
};
