/*
 * Works out where a document lands in a view and turns user zooms and pans into a new, bounded
 * placement. Mapping either way composes the stored zoom and pan with a fit computed afresh from
 * the sizes and margins, so nothing derived is cached. Zooming about a point, panning and clamping
 * again funnel into one method that bounds the scale and both page edges and returns a changed
 * copy; the object itself is never modified there.
 */
#include "painter/view/view_transform.h"
#include <QtGlobal>

ViewTransform::ViewTransform(QSizeF viewSize, QSizeF documentSize, const QTransform &zoomPan,
                             qreal devicePixelRatio, const QMarginsF &fitMargins)
    : m_viewSize(viewSize), m_documentSize(documentSize), m_zoomPan(zoomPan),
      m_devicePixelRatio(devicePixelRatio > 0 ? devicePixelRatio : 1.0), m_fitMargins(fitMargins)
{
}

QRectF ViewTransform::clearArea() const
{
    const QRectF view(QPointF(0, 0), m_viewSize);
    // With margins wider than the view together, the width or height turns negative here, which
    // the check below catches before a scale is made from it.
    const QRectF clear = view.marginsRemoved(m_fitMargins);
    // Margins larger than the view leave a sliver rather than nothing.
    if (clear.width() < 1 || clear.height() < 1)
        return QRectF(clear.topLeft(), clear.size().expandedTo(QSizeF(1, 1))) & view;
    return clear;
}

QSizeF ViewTransform::contentSize() const
{
    return m_documentSize.isEmpty() ? m_viewSize : m_documentSize;
}

qreal ViewTransform::fitScale() const
{
    if (m_documentSize.isEmpty())
        return 1.0;
    const QSizeF clear = clearArea().size();
    // The tighter direction decides: a 1000 x 500 document in a clear area of 500 x 400 gives
    // min(0.5, 0.8) = 0.5, leaving spare height for fitTransform() to share out.
    return qMin(clear.width() / m_documentSize.width(), clear.height() / m_documentSize.height());
}

QTransform ViewTransform::fitTransform() const
{
    if (m_documentSize.isEmpty())
        return QTransform();
    const qreal fit = fitScale();
    const QRectF clear = clearArea();
    // Centred in the clear area.
    return QTransform(fit, 0, 0, fit, clear.left() + (clear.width() - m_documentSize.width() * fit) / 2,
                      clear.top() + (clear.height() - m_documentSize.height() * fit) / 2);
}

QPointF ViewTransform::toView(QPointF documentPoint) const
{
    return toViewTransform().map(documentPoint);
}

QPointF ViewTransform::toDocument(QPointF viewPosition) const
{
    // Qt returns the identity for a matrix that cannot be inverted, so at a fit of 0 the position
    // comes back unchanged.
    return toViewTransform().inverted().map(viewPosition);
}

QRectF ViewTransform::shownDocumentRect() const
{
    return toViewTransform().mapRect(QRectF(QPointF(0, 0), contentSize()));
}

QRect ViewTransform::deviceToLogical(const QRect &device) const
{
    const qreal dpr = m_devicePixelRatio;
    const QRectF logical(QPointF(device.topLeft()) / dpr, QSizeF(device.size()) / dpr);
    // Rounded outwards before growing: at a ratio of 2, device columns 3 to 8 become 1.5 to 4,
    // then 1 to 4, then 0 to 5.
    return logical.toAlignedRect().adjusted(-1, -1, 1, 1) & QRect(QPoint(0, 0), m_viewSize.toSize());
}

namespace {
// One direction of the clamp, in view units: where the page's near edge
// `edge` may go, the zoomed page being `extent` long and the clear area
// running from clearStart to clearEnd.
qreal clampEdge(qreal edge, qreal extent, qreal clearStart, qreal clearEnd)
{
    const qreal clear = clearEnd - clearStart;
    // A rounding short of the clear area is the fit itself.
    if (extent <= clear * (1 + 1e-9))
        return clearStart + (clear - extent) / 2;
    // A page 300 long in a clear area from 0 to 200 may have its near edge from -100 to 0. The
    // branch above has taken the shorter pages, so the lower bound stays below the upper one.
    return qBound(clearEnd - extent, edge, clearStart);
}
} // namespace

ViewTransform ViewTransform::withZoomPan(qreal scale, QPointF translation, const ScaleSettings &limits) const
{
    // With zooming off the ceiling is 1, or minScale if that is higher: the inner qMax keeps
    // qBound's limits in order.
    const qreal maxScale = limits.enabled ? limits.maxScale : 1.0;
    // Never smaller than the fit.
    scale = qMax(1.0, qBound(limits.minScale, scale, qMax(limits.minScale, maxScale)));
    const QSizeF content = contentSize();
    const qreal fit = fitScale();
    const QTransform fitted = fitTransform();
    // Without a document the fit is the identity and ignores the margins, so the clamp must use
    // the whole view too.
    const QRectF clear = m_documentSize.isEmpty() ? QRectF(QPointF(0, 0), m_viewSize) : clearArea();
    // In view units: the page's top-left corner, then back to document units.
    const qreal left = clampEdge(fitted.dx() + fit * translation.x(), fit * scale * content.width(),
                                 clear.left(), clear.right());
    const qreal top = clampEdge(fitted.dy() + fit * translation.y(), fit * scale * content.height(),
                                clear.top(), clear.bottom());
    ViewTransform result = *this;
    // Undoes the fit to store document units: with a fit of 0.5 offset by 20, a left edge at -30
    // is a translation of -100. A zero fit stores no translation rather than dividing by it.
    result.m_zoomPan = QTransform(scale, 0, 0, scale, fit > 0 ? (left - fitted.dx()) / fit : 0,
                                  fit > 0 ? (top - fitted.dy()) / fit : 0);
    return result;
}

ViewTransform ViewTransform::clamped(const ScaleSettings &limits) const
{
    return withZoomPan(zoom(), QPointF(m_zoomPan.dx(), m_zoomPan.dy()), limits);
}

ViewTransform ViewTransform::anchoredAt(qreal scale, QPointF documentPoint, QPointF viewPosition,
                                        const ScaleSettings &limits) const
{
    // Bounded before the translation is derived, since that depends on the scale finally used.
    const qreal bounded = qBound(limits.minScale, scale, limits.maxScale);
    // Solves point * scale + translation = the view position with the fit undone. Where
    // withZoomPan() raises a scale below 1, the page just fits and is centred whatever the
    // translation.
    return withZoomPan(bounded, fitTransform().inverted().map(viewPosition) - documentPoint * bounded,
                       limits);
}

ViewTransform ViewTransform::zoomedBy(qreal factor, QPointF anchor, const ScaleSettings &limits) const
{
    // Written as a negation so that a NaN factor is refused along with zero and negative ones.
    if (!limits.enabled || !(factor > 0))
        return *this;
    return anchoredAt(zoom() * factor, toDocument(anchor), anchor, limits);
}

ViewTransform ViewTransform::pannedBy(QPointF viewDelta, const ScaleSettings &limits) const
{
    const qreal fit = fitScale();
    // Divided by the fit but not by the zoom, because the translation applies after scaling: at a
    // fit of 0.5, 10 view pixels add 20 units at any zoom.
    return withZoomPan(zoom(), QPointF(m_zoomPan.dx(), m_zoomPan.dy()) + viewDelta / (fit > 0 ? fit : 1.0),
                       limits);
}
