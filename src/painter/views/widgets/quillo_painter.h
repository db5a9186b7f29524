#pragma once
#include "painter/controllers/painter_controller.h"
#include "painter/fill/fill_tool.h"
#include "painter/view/view_transform.h"
#include "painter/views/input/painter_input_handler.h"
#include "painter/views/painters/painter.h"
#include "painter/views/painters/stroke_layer_cache.h"
#include "painter/views/widgets/stroke_builder.h"
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

class PainterController;
class QLabel;
class QuilloPainterNotification;

// The painter view: shows a controller's drawing with a caller's widget laid
// over it, zooms and pans, and turns pointer drags into strokes.
//
// Page space: strokes are stored in the coordinates of a document of fixed
// size (setDocumentSize; without one, the view's own logical pixels). The
// view shows the document fitted into its rectangle (centred, proportions
// kept), then zoomed and panned by the controller's transformation, which is
// kept in document units: view = fit(transformation(document point)). A
// resize only changes the fit, so strokes never move relative to the page.
//
// Stroke width: the settings' width is in view logical pixels, as the slider
// shows it. At the press it is divided by fit x zoom, so the stroke looks as
// wide as the slider says while it is drawn; it is stored in document units,
// and so grows and shrinks with later zooms and window sizes like the page.
//
// Composition: the strokes are painted into the view; `child` is a child
// widget above them, given the document's rectangle as the view shows it
// (fitted, scaled and moved by the zoom), so it must scale its content to its size
// (e.g. QLabel::setScaledContents). It is made transparent for mouse events so
// input reaches the painter. render()/grab() of this widget or any parent
// paints strokes and child, also while no window is shown.
//
// Input (see PainterInputHandler, which owns the gestures): one pointer at a
// time (mouse, touch, or a tablet pen with its pressure; its eraser end
// erases) draws or erases in modes draw/erase; in mode fill a press (a lone
// tap, for touch) fills the region under it (see FillTool; the pointer is
// busy while the page's lines are still being analysed) and a drag does
// nothing more; with inside-the-lines on, a drawing stroke is held to the
// region of the page's lines under its first point (see ClippedDrawable); in
// mode none a drag pans. Space + drag and a middle-button drag pan in every
// mode. In every mode Alt+click picks the drawn colour under the pointer
// (white where nothing is drawn) as the current colour. Ctrl+wheel and pinch
// (two touch points, or a native zoom gesture) zoom between the scale
// settings' limits (see ViewTransform). A plain wheel does nothing: the view
// has no scrolling of its own, and wheel scrolling inside a drawing surface
// would move the picture under a pen that is about to draw.
//
// Repaints keep every stroke but the last in a cached raster (see
// StrokeLayerCache): a pointer move repaints only its new segment's area.
class QuilloPainter : public QWidget {
    Q_OBJECT
public:
    explicit QuilloPainter(PainterController *controller, QWidget *child = nullptr,
                           QWidget *parent = nullptr);
    ~QuilloPainter() override;

    PainterController *controller() const { return m_controller; }
    QWidget *child() const { return m_child; }
    FillTool *fillTool() const { return m_fillTool; }

    // The colour drawn at a document point over white (the page's lines
    // aside): what Alt+click picks.
    QColor drawnColourAt(QPointF documentPoint) const;

    // Off: every change repaints the whole drawing (the reference the cache
    // is checked against).
    void setLayerCachingEnabled(bool enabled);
    bool layerCachingEnabled() const { return m_cachingEnabled; }
    const StrokeLayerCache &layerCache() const { return m_cache; }

    // The document the strokes live in; an empty size: the view's pixels.
    void setDocumentSize(const QSizeF &size);
    QSizeF documentSize() const { return m_documentSize; }
    // Edges of the view that the caller lays something over (a tool panel):
    // the fit keeps the page clear of them (see ViewTransform).
    void setFitMargins(const QMargins &margins);
    QMargins fitMargins() const { return m_fitMargins; }
    // Painted under the strokes over the page as shown (none by default:
    // whatever lies behind the view shows there). Strokes show only on the
    // page.
    void setPageColor(const QColor &color);
    // View logical pixels per document unit at zoom 1.
    qreal fitScale() const;
    // Document point -> view position: the fit after the zoom and pan.
    QTransform viewTransform() const { return currentTransform().toViewTransform(); }
    // The fit, zoom, pan and pixel ratio as they are now.
    ViewTransform currentTransform() const;

    // Current zoom factor (1 = unzoomed).
    qreal zoom() const;
    // Zooms by `factor` keeping the painter point under `anchor` (view
    // coordinates) in place, within the scale settings' limits.
    void zoomBy(qreal factor, QPointF anchor);
    void resetZoom();
    // Device pixels per document pixel as shown now (1: 100 %).
    qreal shownScale() const;
    // The whole page in the window (the smallest zoom).
    void fitToWindow() { resetZoom(); }
    // One document pixel per device pixel, about the view's centre (never
    // below the fit).
    void showActualSize();
    // One step in or out about the view's centre.
    void zoomIn();
    void zoomOut();
    // The clip of an inside-the-lines stroke starting at `documentPoint`: the
    // region a fill there would fill. Null on a line, off the page or while
    // the page's lines are not analysed.
    ClipMaskPtr clipAt(QPointF documentPoint) const;
    // An inside-the-lines press came before the page's lines were analysed:
    // it drew nothing and the pointer is busy until they are.
    bool waitingForLines() const { return m_waitingForLines; }

    // While held (the space bar), drags pan in every mode instead of drawing.
    void setPanHeld(bool held);
    // On: the zoom shows as a percentage near the top for a moment after
    // each change (off by default: a bare view shows only the drawing).
    void setZoomLabelEnabled(bool enabled);
    QLabel *zoomLabel() const { return m_zoomLabel; }
    // Pans by a distance in view pixels, within the edges.
    void panBy(QPointF viewDelta);
    // Document (unzoomed painter) coordinates of a view position.
    QPointF toPainterCoordinates(QPointF viewPosition) const;
    QPointF toViewCoordinates(QPointF documentPoint) const;

    QSize sizeHint() const override { return QSize(400, 400); }

    // A pointer (mouse button, pen or finger) is down on the view: a stroke
    // or another gesture may still change the drawing.
    bool inputInProgress() const { return m_input.pointerDown(); }

signals:
    // A stroke was started or a region filled in `colour`.
    void colourUsed(const QColor &colour);
    // The last pointer went up (the stroke it drew, if any, is finished), or,
    // with `hidden`, the view was hidden and every gesture ended.
    void strokeSettled(bool hidden);
    // Where the page shows changed: a zoom, a pan, a resize, new margins.
    void viewChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onValueChanged();
    void onTransformationChanged();
    bool handleNotification(const QuilloPainterNotification &notification);
    // Carries out what the input asks for.
    void apply(const QList<InputIntent> &intents);
    void syncInputMode();
    bool scaleEnabled() const;
    ScaleSettings scaleLimits() const;
    void setCurrentTransform(const ViewTransform &transform);
    void layoutChild();
    void showZoomLabel();
    void updateCursor();
    std::optional<QRect> dirtyRectFor(const Painter &oldPainter, const Painter &newPainter) const;

    QPointer<PainterController> m_controller;
    QPointer<QWidget> m_child;
    QSizeF m_documentSize;
    QMargins m_fitMargins;
    QColor m_pageColor;
    QLabel *m_zoomLabel = nullptr;
    QTimer m_zoomLabelTimer;
    bool m_zoomLabelEnabled = false;
    bool m_waitingForLines = false;
    qreal m_shownZoom = 1;
    Painter m_painter;
    StrokeLayerCache m_cache;
    bool m_cachingEnabled = true;
    std::unique_ptr<StrokeBuilder> m_freeStyle;
    FillTool *m_fillTool = nullptr;
    PainterInputHandler m_input;
    // Where a pinch started: its zoom and the document point under its centre.
    qreal m_pinchStartZoom = 1;
    QPointF m_pinchStartDocumentCenter;
};
