#pragma once
#include "painter/controllers/settings/scale_settings.h"
#include <QMarginsF>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QTransform>

// Where a document shows in a view: fitted into the view (centred,
// proportions kept), then zoomed and panned. The zoom and pan are kept in
// document units, so a resize only changes the fit:
// view = fit(zoomPan(document point)). Without a document size the document
// is the view's own logical pixels. A plain value: no widget involved.
//
// Fit margins: edges of the view that something lies over (a tool panel).
// The fit keeps clear of them, and so does a zoomed page's far edge: panned
// to its end, the page's last line stays in sight beside the margin. A page
// larger than the clear area in one direction covers all of it (the whole
// view, where there is no margin); a smaller one stands centred in it.
class ViewTransform {
public:
    ViewTransform() = default;
    ViewTransform(QSizeF viewSize, QSizeF documentSize, const QTransform &zoomPan = QTransform(),
                  qreal devicePixelRatio = 1.0, const QMarginsF &fitMargins = QMarginsF());

    QSizeF viewSize() const { return m_viewSize; }
    QSizeF documentSize() const { return m_documentSize; }
    // The document's size, or the view's when it has none.
    QSizeF contentSize() const;
    qreal devicePixelRatio() const { return m_devicePixelRatio; }
    const QMarginsF &fitMargins() const { return m_fitMargins; }
    // The view less its fit margins (never empty while the view is not).
    QRectF clearArea() const;

    // View logical pixels per document unit at zoom 1.
    qreal fitScale() const;
    QTransform fitTransform() const;
    // Scale and translation in document units.
    const QTransform &zoomPan() const { return m_zoomPan; }
    qreal zoom() const { return m_zoomPan.m11(); }
    // Document -> view.
    QTransform toViewTransform() const { return m_zoomPan * fitTransform(); }
    QPointF toView(QPointF documentPoint) const;
    QPointF toDocument(QPointF viewPosition) const;
    // The document's rectangle as the view shows it.
    QRectF shownDocumentRect() const;
    // A rectangle of device pixels as the view's logical pixels, grown by
    // one for anti-aliasing and cut to the view.
    QRect deviceToLogical(const QRect &device) const;

    // At `scale` with the translation `translation` (document units),
    // clamped: never smaller than the fit, never past the limits; in each
    // direction the page covers the clear area when it is larger than it
    // (no pan past its edges), else it stands centred in it.
    ViewTransform withZoomPan(qreal scale, QPointF translation, const ScaleSettings &limits) const;
    // The same zoom and pan clamped again (after a resize).
    ViewTransform clamped(const ScaleSettings &limits) const;
    // At `scale`, with `documentPoint` shown under `viewPosition`.
    ViewTransform anchoredAt(qreal scale, QPointF documentPoint, QPointF viewPosition,
                             const ScaleSettings &limits) const;
    // Zoomed by `factor`, the document point under `anchor` staying there.
    ViewTransform zoomedBy(qreal factor, QPointF anchor, const ScaleSettings &limits) const;
    // Moved by a distance in view pixels.
    ViewTransform pannedBy(QPointF viewDelta, const ScaleSettings &limits) const;

    bool operator==(const ViewTransform &other) const = default;

private:
    QSizeF m_viewSize;
    QSizeF m_documentSize;
    QTransform m_zoomPan;
    qreal m_devicePixelRatio = 1.0;
    QMarginsF m_fitMargins;
};
