#include "painter/views/painters/stroke_layer_cache.h"
#include "painter/controllers/drawables/grouped_drawable.h"
#include "painter/controllers/drawables/path/path_drawable.h"
#include "painter/views/painters/painter.h"
#include <QPainter>
#include <cstring>

std::optional<QRect> StrokeLayerCache::deviceBounds(const Drawable &drawable, const QTransform &transform, qreal dpr)
{
    if (auto path = dynamic_cast<const PathDrawable *>(&drawable)) {
        const QRectF mapped = transform.mapRect(path->boundingRect());
        const QRectF device(mapped.topLeft() * dpr, mapped.size() * dpr);
        return device.toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    if (auto group = dynamic_cast<const GroupedDrawable *>(&drawable)) {
        QRect united;
        for (const DrawablePtr &member : group->drawables()) {
            const std::optional<QRect> rect = deviceBounds(*member, transform, dpr);
            if (!rect)
                return std::nullopt;
            united |= *rect;
        }
        return united;
    }
    return std::nullopt;
}

void StrokeLayerCache::clear()
{
    m_committed = QImage();
    m_composite = QImage();
    m_key.clear();
    m_previous.clear();
    m_leaves.clear();
    m_leafEnd.clear();
    m_background.reset();
    m_topRect = QRect();
    m_valid = false;
}

void StrokeLayerCache::flatten(const DrawablePtr &drawable)
{
    // A group paints exactly as its members one by one.
    if (auto group = dynamic_cast<const GroupedDrawable *>(drawable.get())) {
        for (const DrawablePtr &member : group->drawables())
            flatten(member);
    } else {
        m_leaves.push_back(drawable);
    }
}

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

const QImage &StrokeLayerCache::layer(const DrawableList &drawables, const BackgroundDrawablePtr &background,
                                      const QTransform &transform, const QSizeF &paintSize, const QSize &pixelSize,
                                      qreal dpr, QRect *changed)
{
    if (m_valid && (transform != m_transform || pixelSize != m_pixelSize || dpr != m_dpr ||
                    paintSize != m_paintSize || background != m_background))
        m_valid = false;

    // The drawing as a flat sequence; the last top-level stroke is drawn on
    // top of the cached raster rather than into it.
    qsizetype common = 0;
    const qsizetype limit = qMin(drawables.size(), m_previous.size());
    while (common < limit && drawables[common] == m_previous[common])
        ++common;
    m_leafEnd.resize(std::size_t(common));
    m_leaves.resize(common ? m_leafEnd.back() : 0);
    for (qsizetype i = common; i < drawables.size(); ++i) {
        if (!drawables[i]->hidden())
            flatten(drawables[i]);
        m_leafEnd.push_back(m_leaves.size());
    }
    m_previous = drawables;

    DrawablePtr top;
    for (auto it = drawables.crbegin(); it != drawables.crend(); ++it) {
        if (!(*it)->hidden()) {
            if (!dynamic_cast<const GroupedDrawable *>(it->get()))
                top = *it;
            break;
        }
    }
    std::size_t committedCount = m_leaves.size() - (top ? 1 : 0);

    bool prefix = m_valid && m_key.size() <= m_leaves.size();
    for (std::size_t i = 0; prefix && i < m_key.size(); ++i)
        prefix = m_key[i] == m_leaves[i];
    if (prefix && m_key.size() > committedCount) {
        // The cache already holds the last stroke too (after an undo).
        committedCount = m_leaves.size();
        top = nullptr;
    }

    QRect dirty;
    bool full = false;
    if (!prefix) {
        m_committed = Painter::createLayer(pixelSize, dpr);
        m_key.clear();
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
        QPainter painter(&m_committed);
        painter.setTransform(transform);
        for (std::size_t i = m_key.size(); i < committedCount; ++i) {
            const DrawablePtr &drawable = m_leaves[i];
            drawable->draw(painter, paintSize);
            m_key.push_back(drawable);
            if (!full) {
                const std::optional<QRect> bounds = deviceBounds(*drawable, transform, dpr);
                if (bounds)
                    dirty |= *bounds;
                else
                    full = true;
            }
        }
    }

    if (full || m_composite.size() != m_committed.size()) {
        m_composite = m_committed.copy();
        m_composite.setDevicePixelRatio(dpr);
        dirty = m_composite.rect();
        full = true;
    } else {
        dirty |= m_topRect;
        copyFromCommitted(dirty);
    }

    m_topRect = QRect();
    if (top) {
        const DrawablePtr &drawable = top;
        QPainter painter(&m_composite);
        painter.setTransform(transform);
        drawable->draw(painter, paintSize);
        const std::optional<QRect> bounds = deviceBounds(*drawable, transform, dpr);
        // A stroke of unknown extent: restore the whole layer next time.
        m_topRect = bounds ? (*bounds & m_composite.rect()) : m_composite.rect();
        dirty |= m_topRect;
    }

    if (changed)
        *changed = dirty & m_composite.rect();
    return m_composite;
}
