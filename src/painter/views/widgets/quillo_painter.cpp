/*
 * Shows a document with strokes drawn over an optional child widget, and turns pointer and key
 * events into strokes, fills, colour picks, pans and zooms. An event becomes a list of intents,
 * which are carried out on the stroke builder, the fill tool or the controller. The controller
 * owns the drawing and the zoom and pan; its change signals come back here, move the child and
 * schedule repaints. The widget keeps a snapshot of the last drawing, so that a change can be
 * compared with it and just the affected area painted again through the stroke layer cache.
 * Document, view and device pixels are converted through one transform, rebuilt on demand from the
 * widget's size, the margins and the controller's state.
 */
#include "painter/views/widgets/quillo_painter.h"
#include "logging/log_categories.h"
#include "painter/controllers/notifications/drawable_created_notification.h"
#include "painter/controllers/painter_controller.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QtMath>

namespace {

// The stroke layer is laid out with no size of its own in the top-left corner:
// strokes are not clipped to it, and a background stretched to it covers no
// area. What shows behind the strokes is whatever lies behind this view.
const QSizeF kPaintSize(0, 0);

// The stroke a drawable shows: itself, or what it clips.
DrawablePtr strokeOf(const DrawablePtr &drawable)
{
    if (const auto clipped = std::dynamic_pointer_cast<const ClippedDrawable>(drawable))
        return clipped->inner();
    return drawable;
}

// How long the zoom percentage stays over the page.
constexpr int kZoomLabelMs = 1000;
constexpr int kZoomLabelTop = 12;
// One Ctrl++ / Ctrl+- step.
constexpr qreal kZoomStep = 1.25;

} // namespace

QuilloPainter::QuilloPainter(PainterController *controller, QWidget *child, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_child(child)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::StrongFocus);
    m_freeStyle = std::make_unique<StrokeBuilder>(
        controller, [this](QPointF position) { return toPainterCoordinates(position); },
        [this](const QuilloPainterNotification &notification) { return handleNotification(notification); },
        [this] {
            // Document units per logical view pixel, so a stroke keeps its set width on screen:
            // with a fit scale of 0.5 and a zoom of 4, one unit covers 2 view pixels and the
            // factor is 0.5. The device pixel ratio is left out here, unlike in shownScale(). A
            // scale of zero falls back to 1 rather than dividing by it.
            const qreal shown = fitScale() * zoom();
            return shown > 0 ? 1.0 / shown : 1.0;
        });

    if (m_child) {
        m_child->setParent(this);
        // Pointer input goes to the painter underneath.
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Changing a widget's parent hides it, so it has to be shown again.
        m_child->setVisible(true);
    }
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName("zoomLabel");
    m_zoomLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    m_zoomLabel->setStyleSheet("background: rgba(0, 0, 0, 150); color: white; border-radius: 6px;"
                               "padding: 6px 12px; font-weight: bold;");
    m_zoomLabel->hide();
    m_zoomLabelTimer.setSingleShot(true);
    m_zoomLabelTimer.setInterval(kZoomLabelMs);
    connect(&m_zoomLabelTimer, &QTimer::timeout, m_zoomLabel, &QWidget::hide);
    m_fillTool = new FillTool(controller, this);
    connect(m_fillTool, &FillTool::waitingChanged, this, &QuilloPainter::updateCursor);
    connect(m_fillTool, &FillTool::analysisChanged, this, [this] {
        // The wait ends when the lines are known, and also when no analysis is pending any more;
        // otherwise the busy cursor would stay for a result that never comes.
        if (m_fillTool->analysis() || !m_fillTool->analysisPending())
            m_waitingForLines = false;
        updateCursor();
    });
    connect(m_fillTool, &FillTool::filled, this, &QuilloPainter::colourUsed);
    if (m_controller) {
        const PainterControllerValue &value = m_controller->value();
        // The snapshot that the first valueChanged is compared with in onValueChanged().
        m_painter = Painter(value.settledDrawables(), value.lastDrawable(), value.background());
        connect(m_controller, &PainterController::valueChanged, this, &QuilloPainter::onValueChanged);
        connect(m_controller, &PainterController::transformationChanged, this,
                &QuilloPainter::onTransformationChanged);
        // The builder got the controller as a plain pointer, which must not outlive it.
        connect(m_controller, &QObject::destroyed, this, [this] { m_freeStyle->setController(nullptr); });
    }
    syncInputMode();
    layoutChild();
}

QuilloPainter::~QuilloPainter() = default;

void QuilloPainter::setLayerCachingEnabled(bool enabled)
{
    if (enabled == m_cachingEnabled)
        return;
    m_cachingEnabled = enabled;
    // Frees the cached images when caching goes off. When it goes on, the cache is not valid yet,
    // so dirtyRectFor() asks for whole repaints until a paint has filled it.
    m_cache.clear();
    update();
}

bool QuilloPainter::scaleEnabled() const
{
    return m_controller && m_controller->settings()->scale().enabled;
}

ScaleSettings QuilloPainter::scaleLimits() const
{
    ScaleSettings limits = m_controller ? m_controller->settings()->scale() : ScaleSettings();
    const qreal perZoom = fitScale() * devicePixelRatioF();
    // maxShownScale limits device pixels per document unit, while maxScale limits the zoom, so it
    // is divided by what a zoom of 1 shows. With a limit of 8, a fit scale of 0.25 and a pixel
    // ratio of 2, a zoom of 1 shows 0.5 and the zoom may reach 16. The result is kept from falling
    // below minScale, so the range is never inverted.
    if (limits.maxShownScale > 0 && !m_documentSize.isEmpty() && perZoom > 0)
        limits.maxScale = qMax(limits.minScale, limits.maxShownScale / perZoom);
    return limits;
}

void QuilloPainter::syncInputMode()
{
    m_input.setZoomEnabled(scaleEnabled());
    // A change of mode can itself yield intents, such as the end of a running stroke, so they are
    // applied at once rather than dropped.
    apply(m_input.setMode(m_controller ? m_controller->freeStyleMode() : FreeStyleMode::none));
}

ViewTransform QuilloPainter::currentTransform() const
{
    return ViewTransform(QSizeF(size()), m_documentSize,
                         m_controller ? m_controller->transformation() : QTransform(), devicePixelRatioF(),
                         QMarginsF(m_fitMargins));
}

void QuilloPainter::setCurrentTransform(const ViewTransform &transform)
{
    // Only the zoom and pan are stored; the fit to the widget is worked out anew in
    // currentTransform(). The view itself follows when the controller reports the change to
    // onTransformationChanged().
    if (m_controller)
        m_controller->setTransformation(transform.zoomPan());
}

qreal QuilloPainter::zoom() const
{
    return m_controller ? m_controller->transformation().m11() : 1.0;
}

void QuilloPainter::setDocumentSize(const QSizeF &size)
{
    if (size == m_documentSize)
        return;
    m_documentSize = size;
    m_cache.clear();
    // Another document starts at the fitted view. The layout, repaint and signal below do not rely
    // on the controller's own signal, so they also happen without a controller.
    if (m_controller)
        m_controller->setTransformation(QTransform());
    layoutChild();
    update();
    emit viewChanged();
}

void QuilloPainter::setFitMargins(const QMargins &margins)
{
    if (margins == m_fitMargins)
        return;
    m_fitMargins = margins;
    m_cache.clear();
    // Other margins change the fit scale and the room for panning. The zoom and pan are kept here,
    // only brought back within the limits.
    if (m_controller)
        setCurrentTransform(currentTransform().clamped(scaleLimits()));
    layoutChild();
    update();
    emit viewChanged();
}

void QuilloPainter::setPageColor(const QColor &color)
{
    m_pageColor = color;
    update();
}

qreal QuilloPainter::fitScale() const
{
    return currentTransform().fitScale();
}

QPointF QuilloPainter::toPainterCoordinates(QPointF viewPosition) const
{
    return currentTransform().toDocument(viewPosition);
}

QPointF QuilloPainter::toViewCoordinates(QPointF documentPoint) const
{
    return currentTransform().toView(documentPoint);
}

void QuilloPainter::zoomBy(qreal factor, QPointF anchor)
{
    if (!m_controller || !scaleEnabled() || factor <= 0)
        return;
    setCurrentTransform(currentTransform().zoomedBy(factor, anchor, scaleLimits()));
}

void QuilloPainter::panBy(QPointF viewDelta)
{
    if (m_controller)
        setCurrentTransform(currentTransform().pannedBy(viewDelta, scaleLimits()));
}

void QuilloPainter::resetZoom()
{
    if (m_controller)
        m_controller->setTransformation(QTransform());
}

qreal QuilloPainter::shownScale() const
{
    // Device pixels per document unit: a fit scale of 0.5, a zoom of 2 and a pixel ratio of 2 give
    // 2, which the label shows as 200 %.
    return fitScale() * zoom() * devicePixelRatioF();
}

void QuilloPainter::showActualSize()
{
    const qreal perZoom = fitScale() * devicePixelRatioF();
    if (!m_controller || !scaleEnabled() || perZoom <= 0)
        return;
    const QPointF centre = QRectF(rect()).center();
    // The zoom that makes shownScale() 1: with a fit scale of 0.25 and a pixel ratio of 2, perZoom
    // is 0.5 and the zoom 2. The document point now at the centre is the anchor, and the limits
    // still apply.
    setCurrentTransform(
        currentTransform().anchoredAt(1.0 / perZoom, toPainterCoordinates(centre), centre, scaleLimits()));
}

void QuilloPainter::zoomIn()
{
    zoomBy(kZoomStep, QRectF(rect()).center());
}

void QuilloPainter::zoomOut()
{
    zoomBy(1.0 / kZoomStep, QRectF(rect()).center());
}

void QuilloPainter::setPanHeld(bool held)
{
    m_input.setPanHeld(held);
    updateCursor();
}

void QuilloPainter::updateCursor()
{
    // Waiting outranks panning: a held Space does not hide the busy cursor.
    if (m_fillTool->isWaiting() || m_waitingForLines)
        setCursor(Qt::BusyCursor);
    else if (m_input.panHeld())
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

ClipMaskPtr QuilloPainter::clipAt(QPointF documentPoint) const
{
    const LineAnalysisPtr &analysis = m_fillTool->analysis();
    if (!analysis || !m_controller)
        return nullptr;
    // Rounds down rather than towards zero: -0.5 becomes pixel -1, outside the document, where
    // truncation would give pixel 0.
    const RegionFill region =
        RegionFill::compute(*analysis, QPoint(qFloor(documentPoint.x()), qFloor(documentPoint.y())),
                            m_controller->fillGapClosing());
    if (region.isEmpty())
        return nullptr;
    return std::make_shared<const ClipMask>(region);
}

void QuilloPainter::setZoomLabelEnabled(bool enabled)
{
    m_zoomLabelEnabled = enabled;
    if (!enabled)
        m_zoomLabel->hide();
}

void QuilloPainter::showZoomLabel()
{
    if (!m_zoomLabelEnabled)
        return;
    m_zoomLabel->setText(QString("%1 %").arg(qRound(shownScale() * 100)));
    // The label must have its new size before it is centred, as its width depends on the text.
    m_zoomLabel->adjustSize();
    m_zoomLabel->move((width() - m_zoomLabel->width()) / 2, kZoomLabelTop);
    m_zoomLabel->raise();
    m_zoomLabel->show();
    // Starting a running timer restarts it, so the label stays for the full time after the last
    // zoom step.
    m_zoomLabelTimer.start();
}

void QuilloPainter::layoutChild()
{
    if (!m_child)
        return;
    // Rounded to whole view pixels, while the strokes are placed by the exact transform.
    m_child->setGeometry(currentTransform().shownDocumentRect().toRect());
}

void QuilloPainter::onTransformationChanged()
{
    layoutChild();
    // Panning alone does not bring up the label.
    if (zoom() != m_shownZoom) {
        m_shownZoom = zoom();
        showZoomLabel();
    }
    update();
    emit viewChanged();
}

bool QuilloPainter::handleNotification(const QuilloPainterNotification &notification)
{
    // Stops here: the caller never sees the painter's own notifications.
    if (dynamic_cast<const DrawableNotification<PathDrawable> *>(&notification)) {
        qCDebug(lcPainterView) << "stroke finished";
        // Drawn from its coverage mask while in progress; now drawn whole.
        const QRect device = m_cache.finishTopStroke();
        // finishTopStroke() only marks the stroke for the next paint, so that paint has to be
        // requested here. The area is empty when the cache holds no stroke on top.
        if (!device.isEmpty())
            update(currentTransform().deviceToLogical(device));
    }
    return true;
}

std::optional<QRect> QuilloPainter::dirtyRectFor(const Painter &oldPainter, const Painter &newPainter) const
{
    // Only when the cache is in use and at most the last drawable changed (a
    // pointer move, a new stroke, an undo of one stroke); none means the
    // whole view.
    if (!m_cachingEnabled || !m_cache.isValid() || oldPainter.background() != newPainter.background())
        return std::nullopt;
    const qsizetype beforeCount = oldPainter.drawableCount();
    const qsizetype afterCount = newPainter.drawableCount();
    const qsizetype common = oldPainter.commonPrefix(newPainter);
    // Of the old drawing, at most the last drawable may differ: with 5 before, 4 in common goes
    // on, while 3 in common repaints everything. Added drawables are not limited here, since the
    // loop below unites their areas.
    if (common + 1 < beforeCount)
        return std::nullopt;

    const ViewTransform view = currentTransform();
    const QTransform transform = view.toViewTransform();
    const qreal dpr = view.devicePixelRatio();
    auto toLogical = [&](const QRect &device) { return view.deviceToLogical(device); };

    // A pointer move: only the new segment, from the last point before.
    if (beforeCount == afterCount && common + 1 == afterCount) {
        const auto grown = std::dynamic_pointer_cast<const PathDrawable>(strokeOf(newPainter.lastDrawable()));
        const auto previous =
            std::dynamic_pointer_cast<const PathDrawable>(strokeOf(oldPainter.lastDrawable()));
        if (grown && previous && grown->continues(*previous)) {
            // Starts at the old last point, because its cap turns into a join: growing from 10 to
            // 12 points covers points 9 to 11. Several moves may come before one paint; Qt unites
            // their update areas, matching the cache, which then grows from the stroke it last
            // drew.
            const QRectF area = grown->boundingRect(previous->pointCount() - 1, grown->pointCount() - 1);
            return toLogical(StrokeLayerCache::deviceRect(area, transform, dpr));
        }
    }

    // The area of the stroke on top counts even if that stroke has not changed: once another
    // follows it, the cache draws it whole into its raster, which can alter its edge pixels
    // slightly.
    QRect device = m_cache.topStrokeRect();
    for (const Painter *painter : {&oldPainter, &newPainter}) {
        for (qsizetype i = common; i < painter->drawableCount(); ++i) {
            const std::optional<QRect> bounds =
                StrokeLayerCache::deviceBounds(*painter->drawableAt(i), transform, dpr);
            if (!bounds)
                return std::nullopt;
            device |= *bounds;
        }
    }
    return toLogical(device);
}

void QuilloPainter::onValueChanged()
{
    if (!m_controller)
        return;
    // Input switched off mid-stroke ends the stroke as a release would.
    syncInputMode();
    const PainterControllerValue &value = m_controller->value();

    Painter next(value.settledDrawables(), value.lastDrawable(), value.background());
    if (!next.shouldRepaint(&m_painter))
        return;
    // Must come before the snapshot is replaced, since it compares the old drawing with the new.
    const std::optional<QRect> dirty = dirtyRectFor(m_painter, next);
    m_painter = std::move(next);
    if (!dirty)
        update();
    else if (!dirty->isEmpty())
        update(*dirty);
}

void QuilloPainter::paintEvent(QPaintEvent *)
{
    if (!m_controller)
        return;
    QPainter painter(this);
    const ViewTransform view = currentTransform();
    const QRectF page = view.shownDocumentRect();
    if (m_pageColor.isValid())
        painter.fillRect(page, m_pageColor);
    // Set before the transform, because the page rectangle is in view coordinates; the clip stays
    // in place when the transform changes.
    painter.setClipRect(page);
    const QTransform transform = view.toViewTransform();
    painter.setTransform(transform);
    if (!m_cachingEnabled) {
        m_painter.paint(painter, kPaintSize);
        return;
    }
    // Painted straight to the view beneath the layer, which holds strokes only. An erase stroke
    // thus clears pixels of the layer and lets the background show through.
    if (m_painter.background())
        m_painter.background()->draw(painter, kPaintSize);
    // The cache compares these arguments with those of its previous call, so a new transform, size
    // or background rebuilds it without an explicit clear().
    const QImage &layer =
        m_cache.layer(m_painter.settledDrawables(), m_painter.lastDrawable(), m_painter.background(),
                      transform, kPaintSize, Painter::layerPixelSize(*this), devicePixelRatioF());
    Painter::compositeLayer(painter, layer);
}

void QuilloPainter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fit scale follows the new size while the stored zoom and pan stay, so they may now be
    // out of range.
    if (m_controller)
        setCurrentTransform(currentTransform().clamped(scaleLimits()));
    layoutChild();
    emit viewChanged();
}

QColor QuilloPainter::drawnColourAt(QPointF documentPoint) const
{
    if (!m_controller)
        return Qt::white;
    // The one document pixel under the point, its strokes in a layer of
    // their own (erase strokes clear strokes only), laid over white.
    QImage layer = Painter::createLayer(QSize(1, 1), 1.0);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the wanted pixel to the origin of the 1 by 1 layer: for the point (12.7, 5.2) the
        // shift is (-12, -5).
        p.translate(-qFloor(documentPoint.x()), -qFloor(documentPoint.y()));
        Painter::paintDrawables(p, m_controller->drawables(), currentTransform().contentSize());
    }
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    // The temporary painter ends with this statement, so the pixel is complete before it is read.
    // A translucent stroke gives its blend with white; the page colour and the child widget play
    // no part.
    QPainter(&pixel).drawImage(0, 0, layer);
    return pixel.pixelColor(0, 0);
}

void QuilloPainter::apply(const QList<InputIntent> &intents)
{
    for (const InputIntent &intent : intents) {
        switch (intent.kind) {
        case InputIntent::Kind::BeginStroke: {
            // The eraser does not count as drawing, so it is not held inside the lines and reports
            // no used colour.
            const bool drawing =
                m_controller && m_controller->freeStyleMode() == FreeStyleMode::draw && !intent.eraser;
            ClipMaskPtr clip;
            if (drawing && m_controller->insideLines()) {
                // Never unclipped: before the lines are known nothing is
                // drawn, and a stroke from a line has no region to colour.
                clip = clipAt(toPainterCoordinates(intent.position));
                if (!clip) {
                    // The busy cursor is shown only if lines are still to come. The refused press
                    // is not kept: once they arrive, the user has to press again.
                    if (!m_fillTool->analysis() && m_fillTool->analysisPending()) {
                        m_waitingForLines = true;
                        updateCursor();
                    }
                    break;
                }
            }
            m_freeStyle->handleDragDown(intent.position, intent.pressure, intent.eraser, clip);
            if (drawing)
                emit colourUsed(m_controller->freeStyleColor());
            break;
        }
        case InputIntent::Kind::ExtendStroke:
            m_freeStyle->handleDragUpdate(intent.position, intent.pressure);
            break;
        case InputIntent::Kind::EndStroke:
            m_freeStyle->handleDragUp();
            break;
        case InputIntent::Kind::Tap:
            if (m_controller && isEnabled())
                m_fillTool->fillAt(toPainterCoordinates(intent.position));
            break;
        case InputIntent::Kind::PickColour:
            if (m_controller && isEnabled())
                m_controller->setFreeStyleColor(drawnColourAt(toPainterCoordinates(intent.position)));
            break;
        case InputIntent::Kind::PanBy:
            // For this intent, position holds the distance to move, not a place.
            panBy(intent.position);
            break;
        case InputIntent::Kind::ZoomBy:
            zoomBy(intent.factor, intent.position);
            break;
        case InputIntent::Kind::PinchBegin:
            // Both start values are held for the whole pinch: from a zoom of 2, a factor of 1.5
            // gives 3 however many steps led there, so rounding and limits do not add up between
            // steps.
            m_pinchStartZoom = zoom();
            m_pinchStartDocumentCenter = toPainterCoordinates(intent.position);
            break;
        case InputIntent::Kind::Pinch:
            // Relative to the start, so that the document point first
            // between the fingers stays between them.
            if (m_controller)
                setCurrentTransform(currentTransform().anchoredAt(m_pinchStartZoom * intent.factor,
                                                                  m_pinchStartDocumentCenter, intent.position,
                                                                  scaleLimits()));
            break;
        }
    }
}

void QuilloPainter::hideEvent(QHideEvent *event)
{
    apply(m_input.cancel());
    // Ends a stroke that is still open after the intents of the cancel were applied, so that none
    // stays in progress while hidden.
    if (m_freeStyle->currentDrawable())
        m_freeStyle->handleDragUp();
    QWidget::hideEvent(event);
    emit strokeSettled(true);
}

bool QuilloPainter::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            // A held key repeats its events; the repeats are swallowed without changing the pan
            // state.
            if (!key->isAutoRepeat())
                setPanHeld(event->type() == QEvent::KeyPress);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The release of Space would go to another widget, leaving the pan stuck on. The event
        // itself is still handled below.
        setPanHeld(false);
    }
    // Mode and zoom setting are brought up to date first, so that the event is read under the
    // current ones.
    syncInputMode();
    const bool wasDown = m_input.pointerDown();
    QList<InputIntent> intents;
    const bool taken = m_input.handle(event, intents);
    apply(intents);
    // Sent after the intents were applied, so the end of the stroke has already been handled when
    // listeners hear of it.
    if (wasDown && !m_input.pointerDown())
        emit strokeSettled(false);
    // Events the input handling does not take go on to QWidget, which passes them to paintEvent(),
    // resizeEvent() and the other handlers.
    return taken || QWidget::event(event);
}
