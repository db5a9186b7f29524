#include "painter/views/widgets/quillo_painter.h"
#include "logging/log_categories.h"
#include "painter/controllers/notifications/drawable_created_notification.h"
#include "painter/controllers/painter_controller.h"
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QtMath>

namespace {

PointerKey mouseKey(const QMouseEvent *event)
{
    return PointerKey{event->pointingDevice(), -1};
}

// The stroke layer is laid out with no size of its own in the top-left corner:
// strokes are not clipped to it, and a background stretched to it covers no
// area. What shows behind the strokes is whatever lies behind this view.
const QSizeF kPaintSize(0, 0);

// How far a finger may slide and still tap, in view pixels.
constexpr qreal kTapSlop = 12;

} // namespace

QuilloPainter::QuilloPainter(PainterController *controller, QWidget *child, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_child(child)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_freeStyle = std::make_unique<FreeStyleWidgetState>(
        controller, [this](QPointF position) { return toPainterCoordinates(position); },
        [this](const QuilloPainterNotification &notification) { return handleNotification(notification); },
        [this] {
            const qreal shown = fitScale() * zoom();
            return shown > 0 ? 1.0 / shown : 1.0;
        });

    if (m_child) {
        m_child->setParent(this);
        // Pointer input goes to the painter underneath.
        m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_child->setVisible(true);
    }
    m_fillTool = new FillTool(controller, this);
    connect(m_fillTool, &FillTool::waitingChanged, this, [this](bool waiting) {
        if (waiting)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    });
    connect(m_fillTool, &FillTool::filled, this, &QuilloPainter::colourUsed);
    if (m_controller) {
        const PainterControllerValue &value = m_controller->value();
        m_painter = Painter(value.settledDrawables(), value.lastDrawable(), value.background());
        connect(m_controller, &PainterController::valueChanged, this, &QuilloPainter::onValueChanged);
        connect(m_controller, &PainterController::transformationChanged, this,
                &QuilloPainter::onTransformationChanged);
        connect(m_controller, &QObject::destroyed, this, [this] { m_freeStyle->setController(nullptr); });
    }
    layoutChild();
}

QuilloPainter::~QuilloPainter() = default;

void QuilloPainter::setLayerCachingEnabled(bool enabled)
{
    if (enabled == m_cachingEnabled)
        return;
    m_cachingEnabled = enabled;
    m_cache.clear();
    update();
}

bool QuilloPainter::inputEnabled() const
{
    return m_controller && m_controller->freeStyleMode() != FreeStyleMode::none;
}

bool QuilloPainter::scaleEnabled() const
{
    return m_controller && m_controller->settings()->scale().enabled;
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
    if (m_controller)
        m_controller->setTransformation(QTransform());
    layoutChild();
    update();
}

QSizeF QuilloPainter::contentSize() const
{
    return m_documentSize.isEmpty() ? QSizeF(size()) : m_documentSize;
}

qreal QuilloPainter::fitScale() const
{
    if (m_documentSize.isEmpty())
        return 1.0;
    return qMin(width() / m_documentSize.width(), height() / m_documentSize.height());
}

QTransform QuilloPainter::fitTransform() const
{
    if (m_documentSize.isEmpty())
        return QTransform();
    const qreal fit = fitScale();
    // Centred: the view has the document's proportions up to a rounding.
    return QTransform(fit, 0, 0, fit, (width() - m_documentSize.width() * fit) / 2,
                      (height() - m_documentSize.height() * fit) / 2);
}

QTransform QuilloPainter::viewTransform() const
{
    const QTransform zoomPan = m_controller ? m_controller->transformation() : QTransform();
    return zoomPan * fitTransform();
}

QPointF QuilloPainter::toPainterCoordinates(QPointF viewPosition) const
{
    return viewTransform().inverted().map(viewPosition);
}

QPointF QuilloPainter::toViewCoordinates(QPointF documentPoint) const
{
    return viewTransform().map(documentPoint);
}

void QuilloPainter::setClampedTransformation(qreal scale, QPointF translation)
{
    if (!m_controller)
        return;
    const ScaleSettings &settings = m_controller->settings()->scale();
    const qreal maxScale = settings.enabled ? settings.maxScale : 1.0;
    // Never smaller than the view, never moved past its edges.
    scale = qMax(1.0, qBound(settings.minScale, scale, qMax(settings.minScale, maxScale)));
    const QSizeF content = contentSize();
    const qreal w = content.width(), h = content.height();
    const qreal tx = qBound(w - scale * w, translation.x(), 0.0);
    const qreal ty = qBound(h - scale * h, translation.y(), 0.0);
    m_controller->setTransformation(QTransform(scale, 0, 0, scale, tx, ty));
}

void QuilloPainter::zoomBy(qreal factor, QPointF anchor)
{
    if (!m_controller || !scaleEnabled() || factor <= 0)
        return;
    const QPointF painterPoint = toPainterCoordinates(anchor);
    const ScaleSettings &settings = m_controller->settings()->scale();
    const qreal scale = qBound(settings.minScale, zoom() * factor, settings.maxScale);
    // The document point under the anchor stays there.
    setClampedTransformation(scale, fitTransform().inverted().map(anchor) - painterPoint * scale);
}

void QuilloPainter::panBy(QPointF viewDelta)
{
    if (!m_controller)
        return;
    const qreal fit = fitScale();
    const QTransform t = m_controller->transformation();
    setClampedTransformation(t.m11(), QPointF(t.dx(), t.dy()) + viewDelta / (fit > 0 ? fit : 1.0));
}

void QuilloPainter::resetZoom()
{
    if (m_controller)
        m_controller->setTransformation(QTransform());
}

void QuilloPainter::layoutChild()
{
    if (!m_child)
        return;
    const QRectF shown = viewTransform().mapRect(QRectF(QPointF(0, 0), contentSize()));
    m_child->setGeometry(shown.toRect());
}

void QuilloPainter::onTransformationChanged()
{
    layoutChild();
    update();
}

void QuilloPainter::endStroke()
{
    m_freeStyle->detector().cancel();
    if (m_freeStyle->currentDrawable())
        m_freeStyle->handleHorizontalDragUp();
}

bool QuilloPainter::handleNotification(const QuilloPainterNotification &notification)
{
    // Stops here: the caller never sees the painter's own notifications.
    if (dynamic_cast<const DrawableNotification<PathDrawable> *>(&notification)) {
        qCDebug(lcPainterView) << "stroke finished";
        // Drawn from its coverage mask while in progress; now drawn whole.
        const QRect device = m_cache.finishTopStroke();
        if (!device.isEmpty()) {
            const qreal dpr = devicePixelRatioF();
            const QRectF logical(QPointF(device.topLeft()) / dpr, QSizeF(device.size()) / dpr);
            update(logical.toAlignedRect().adjusted(-1, -1, 1, 1) & rect());
        }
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
    if (common + 1 < beforeCount)
        return std::nullopt;

    const QTransform transform = viewTransform();
    const qreal dpr = devicePixelRatioF();
    auto toLogical = [&](const QRect &device) {
        const QRectF logical(QPointF(device.topLeft()) / dpr, QSizeF(device.size()) / dpr);
        return logical.toAlignedRect().adjusted(-1, -1, 1, 1) & rect();
    };

    // A pointer move: only the new segment, from the last point before.
    if (beforeCount == afterCount && common + 1 == afterCount) {
        const auto grown = std::dynamic_pointer_cast<const PathDrawable>(newPainter.lastDrawable());
        const auto previous = std::dynamic_pointer_cast<const PathDrawable>(oldPainter.lastDrawable());
        if (grown && previous && grown->continues(*previous)) {
            const QRectF area = grown->boundingRect(previous->pointCount() - 1, grown->pointCount() - 1);
            return toLogical(StrokeLayerCache::deviceRect(area, transform, dpr));
        }
    }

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
    const PainterControllerValue &value = m_controller->value();
    if (value.settings()->freeStyle().mode == FreeStyleMode::none) {
        // Input was switched off mid-stroke: the stroke ends as on a release.
        if (m_freeStyle->detector().isTracking() || m_freeStyle->currentDrawable())
            endStroke();
    } else {
        m_panning = false;
    }

    Painter next(value.settledDrawables(), value.lastDrawable(), value.background());
    if (!next.shouldRepaint(&m_painter))
        return;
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
    const QTransform transform = viewTransform();
    painter.setTransform(transform);
    if (!m_cachingEnabled) {
        m_painter.paint(painter, kPaintSize);
        return;
    }
    if (m_painter.background())
        m_painter.background()->draw(painter, kPaintSize);
    const QImage &layer =
        m_cache.layer(m_painter.settledDrawables(), m_painter.lastDrawable(), m_painter.background(), transform,
                      kPaintSize, Painter::layerPixelSize(*this), devicePixelRatioF());
    Painter::compositeLayer(painter, layer);
}

void QuilloPainter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_controller) {
        const QTransform t = m_controller->transformation();
        setClampedTransformation(t.m11(), QPointF(t.dx(), t.dy()));
    }
    layoutChild();
}

bool QuilloPainter::takePress(QPointF position, Qt::KeyboardModifiers modifiers)
{
    if (!m_controller || !isEnabled())
        return false;
    if (modifiers & Qt::AltModifier) {
        m_controller->setFreeStyleColor(drawnColourAt(toPainterCoordinates(position)));
        return true;
    }
    if (m_controller->freeStyleMode() == FreeStyleMode::fill) {
        m_fillTool->fillAt(toPainterCoordinates(position));
        return true;
    }
    return false;
}

void QuilloPainter::startTracking(const PointerKey &pointer, QPointF position)
{
    if (m_freeStyle->detector().addPointer(pointer, position) && m_controller &&
        m_controller->freeStyleMode() == FreeStyleMode::draw)
        emit colourUsed(m_controller->freeStyleColor());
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
        p.translate(-qFloor(documentPoint.x()), -qFloor(documentPoint.y()));
        Painter::paintDrawables(p, m_controller->drawables(), contentSize());
    }
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    QPainter(&pixel).drawImage(0, 0, layer);
    return pixel.pixelColor(0, 0);
}

void QuilloPainter::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && !m_freeStyle->detector().isTracking() && !m_panning &&
        takePress(event->position(), event->modifiers()))
        return;
    if (m_controller && m_controller->freeStyleMode() == FreeStyleMode::fill)
        return;
    if (inputEnabled()) {
        startTracking(mouseKey(event), event->position());
    } else if (scaleEnabled() && !m_panning && !m_pinching) {
        m_panning = true;
        m_panPointer = mouseKey(event);
        m_panLast = event->position();
    }
}

void QuilloPainter::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click: one fill or pick is enough (a
    // half-transparent colour filled twice would darken).
    if (event->modifiers() & Qt::AltModifier ||
        (m_controller && m_controller->freeStyleMode() == FreeStyleMode::fill)) {
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void QuilloPainter::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const PointerKey key = mouseKey(event);
    if (m_freeStyle->detector().handleMove(key, event->position()))
        return;
    if (m_panning && m_panPointer == key && m_controller) {
        const QPointF delta = event->position() - m_panLast;
        m_panLast = event->position();
        panBy(delta);
    }
}

void QuilloPainter::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The mouse is one pointer: it is up once no button is held.
    if (event->buttons() != Qt::NoButton)
        return;
    const PointerKey key = mouseKey(event);
    m_freeStyle->detector().handleUp(key);
    if (m_panning && m_panPointer == key)
        m_panning = false;
}

void QuilloPainter::wheelEvent(QWheelEvent *event)
{
    // Ctrl+wheel zooms about the pointer. A plain wheel does nothing on
    // purpose: the drawing does not scroll, and wheel panning would move the
    // picture under a pen about to draw.
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        const qreal notches = event->angleDelta().y() / 120.0;
        if (notches != 0)
            zoomBy(qPow(1.2, notches), event->position());
    }
}

void QuilloPainter::hideEvent(QHideEvent *event)
{
    endStroke();
    m_panning = false;
    m_pinching = false;
    QWidget::hideEvent(event);
}

bool QuilloPainter::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        handleTouch(static_cast<QTouchEvent *>(event));
        return true;
    case QEvent::NativeGesture:
        handleNativeGesture(static_cast<QNativeGestureEvent *>(event));
        return true;
    case QEvent::UngrabMouse:
        // The mouse was taken away mid-drag: no release will come.
        if (m_freeStyle->detector().isTracking())
            endStroke();
        m_panning = false;
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void QuilloPainter::handleTouch(QTouchEvent *event)
{
    event->accept();
    if (event->type() == QEvent::TouchCancel) {
        m_fillTap.reset();
        endStroke();
        m_panning = false;
        m_pinching = false;
        return;
    }

    QList<const QEventPoint *> active;
    for (const QEventPoint &point : event->points()) {
        const PointerKey key{event->pointingDevice(), point.id()};
        switch (point.state()) {
        case QEventPoint::Pressed:
            if (m_controller && m_controller->freeStyleMode() == FreeStyleMode::fill) {
                // A fill waits for the finger to lift: a lone tap fills, a
                // second finger (a pinch) or a slide does not.
                m_fillTap = m_fillTap || event->points().size() > 1
                                ? std::nullopt
                                : std::optional(FillTap{key, point.position()});
                break;
            }
            if (!m_freeStyle->detector().isTracking() && !m_panning && !m_pinching &&
                takePress(point.position(), event->modifiers()))
                break;
            if (inputEnabled())
                startTracking(key, point.position());
            else if (scaleEnabled() && !m_panning && !m_pinching) {
                m_panning = true;
                m_panPointer = key;
                m_panLast = point.position();
            }
            break;
        case QEventPoint::Updated:
            if (m_fillTap && m_fillTap->pointer == key &&
                QLineF(m_fillTap->start, point.position()).length() > kTapSlop)
                m_fillTap.reset();
            if (!m_freeStyle->detector().handleMove(key, point.position()) && m_panning &&
                m_panPointer == key && !m_pinching) {
                const QPointF delta = point.position() - m_panLast;
                m_panLast = point.position();
                panBy(delta);
            }
            break;
        case QEventPoint::Released:
            if (m_fillTap && m_fillTap->pointer == key) {
                m_fillTap.reset();
                takePress(point.position(), event->modifiers());
            }
            m_freeStyle->detector().handleUp(key);
            if (m_panning && m_panPointer == key)
                m_panning = false;
            break;
        default:
            break;
        }
        if (point.state() != QEventPoint::Released)
            active.append(&point);
    }

    // Two touch points pinch: zoom by the change of their distance, keeping
    // the painter point that was between them under their midpoint.
    if (!scaleEnabled() || active.size() < 2) {
        m_pinching = false;
        return;
    }
    const QPointF a = active.at(0)->position(), b = active.at(1)->position();
    const QPointF center = (a + b) / 2;
    const qreal distance = QLineF(a, b).length();
    if (!m_pinching || m_pinchIds[0] != active.at(0)->id() || m_pinchIds[1] != active.at(1)->id()) {
        m_pinching = true;
        m_panning = false;
        m_pinchIds[0] = active.at(0)->id();
        m_pinchIds[1] = active.at(1)->id();
        m_pinchStartDistance = distance;
        m_pinchStartScale = zoom();
        m_pinchStartPainterCenter = toPainterCoordinates(center);
        return;
    }
    if (m_pinchStartDistance <= 0)
        return;
    const qreal scale = m_pinchStartScale * distance / m_pinchStartDistance;
    const ScaleSettings &settings = m_controller->settings()->scale();
    const qreal bounded = qBound(settings.minScale, scale, settings.maxScale);
    setClampedTransformation(bounded,
                             fitTransform().inverted().map(center) - m_pinchStartPainterCenter * bounded);
}

void QuilloPainter::handleNativeGesture(QNativeGestureEvent *event)
{
    event->accept();
    if (event->gestureType() == Qt::ZoomNativeGesture)
        zoomBy(1.0 + event->value(), event->position());
}
