/*
 * Maps points and rectangles between a document and the view showing it, and derives new zooms and
 * pans. Changes return a new value and leave the object as it was. zoomedBy works out its
 * translation through anchoredAt, which like pannedBy and clamped hands over to withZoomPan, where
 * scale and translation are limited together. The constructor stores the zoom and pan as given,
 * unclamped.
 */
#include "painter/view/view_transform.h"
#include <QtGlobal>

ViewTransform::ViewTransform(QSizeF viewSize, QSizeF documentSize, const QTransform &zoomPan,
                             qreal devicePixelRatio)
    : m_viewSize(viewSize), m_documentSize(documentSize), m_zoomPan(zoomPan),
      m_devicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1.0)
{
}

QSizeF ViewTransform::contentSize() const
{
    return m_documentSize.isEmpty() ? m_viewSize : m_documentSize;
}

qreal ViewTransform::fitScale() const
{
    if (m_documentSize.isEmpty())
        return 1.0;
    // The smaller ratio lets both sides fit: 1000 x 1000 in a view of 800 x 600 gives 0.6, and
    // fitTransform then leaves 100 on the left and right.
    return qMin(m_viewSize.width() / m_documentSize.width(), m_viewSize.height() / m_documentSize.height());
}

QTransform ViewTransform::fitTransform() const
{
    if (m_documentSize.isEmpty())
        return QTransform();
    const qreal fit = fitScale();
    // Centred: the view has the document's proportions up to a rounding.
    return QTransform(fit, 0, 0, fit, (m_viewSize.width() - m_documentSize.width() * fit) / 2,
                      (m_viewSize.height() - m_documentSize.height() * fit) / 2);
}

QPointF ViewTransform::toView(QPointF documentPoint) const
{
    return toViewTransform().map(documentPoint);
}

QPointF ViewTransform::toDocument(QPointF viewPosition) const
{
    return toViewTransform().inverted().map(viewPosition);
}

QRectF ViewTransform::shownDocumentRect() const
{
    return toViewTransform().mapRect(QRectF(QPointF(0, 0), contentSize()));
}

QRect ViewTransform::deviceToLogical(const QRect &device) const
{
    const qreal dpr = m_devicePixelRatio;
    // Rounded outward before growing: at a ratio of 1.5, device columns 10 to 20 become 6.67 to
    // 13.33, then 6 to 14, then 5 to 15.
    const QRectF logical(QPointF(device.topLeft()) / dpr, QSizeF(device.size()) / dpr);
    return logical.toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), m_viewSize.toSize());
}

ViewTransform ViewTransform::withZoomPan(qreal scale, QPointF translation, const ScaleSettings &limits) const
{
    const qreal maxScale = limits.enabled ? limits.maxScale : 1.0;
    // Never smaller than the view, never moved past its edges.
    scale = qMax(1.0, qBound(limits.minScale, scale, qMax(limits.minScale, maxScale)));
    const QSizeF content = contentSize();
    const qreal w = content.width(), h = content.height();
    // With the scale at least 1 the lower bound is never above 0. A width of 1000 at scale 2
    // allows -1000 to 0; at scale 1 the translation is pinned to 0.
    const qreal tx = qBound(w - scale * w, translation.x(), 0.0);
    const qreal ty = qBound(h - scale * h, translation.y(), 0.0);
    ViewTransform result = *this;
    result.m_zoomPan = QTransform(scale, 0, 0, scale, tx, ty);
    return result;
}

ViewTransform ViewTransform::clamped(const ScaleSettings &limits) const
{
    return withZoomPan(zoom(), QPointF(m_zoomPan.dx(), m_zoomPan.dy()), limits);
}

ViewTransform ViewTransform::anchoredAt(qreal scale, QPointF documentPoint, QPointF viewPosition,
                                        const ScaleSettings &limits) const
{
    // Bounded before the translation is computed from it; otherwise a scale cut later would no
    // longer match the translation and the anchor would drift. The clamp at the page's edges can
    // still move it.
    const qreal bounded = qBound(limits.minScale, scale, limits.maxScale);
    return withZoomPan(bounded, fitTransform().inverted().map(viewPosition) - documentPoint * bounded,
                       limits);
}

ViewTransform ViewTransform::zoomedBy(qreal factor, QPointF anchor, const ScaleSettings &limits) const
{
    // Written as a negation so that NaN is turned away too.
    if (!limits.enabled || !(factor > 0))
        return *this;
    return anchoredAt(zoom() * factor, toDocument(anchor), anchor, limits);
}

ViewTransform ViewTransform::pannedBy(QPointF viewDelta, const ScaleSettings &limits) const
{
    const qreal fit = fitScale();
    // The translation is in document units: at a fit of 0.5, a drag of 10 view pixels moves it by
    // 20.
    return withZoomPan(zoom(), QPointF(m_zoomPan.dx(), m_zoomPan.dy()) + viewDelta / (fit > 0 ? fit : 1.0),
                       limits);
}
