#include "painter/controllers/drawables/path/path_drawable.h"
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <QtMath>
#include <typeinfo>

namespace {

QRectF pointRect(QPointF p)
{
    return QRectF(p, QSizeF(0, 0));
}

// Bounds that also grow from a zero-size rectangle (QRectF::united skips those).
QRectF unitedWith(const QRectF &bounds, QPointF p)
{
    return QRectF(QPointF(qMin(bounds.left(), p.x()), qMin(bounds.top(), p.y())),
                  QPointF(qMax(bounds.right(), p.x()), qMax(bounds.bottom(), p.y())));
}

} // namespace

quint64 PathDrawable::newLineage()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

float PathDrawable::boundedPressure(qreal pressure)
{
    if (std::isnan(pressure))
        return 1.0f;
    return float(qBound(0.0, pressure, 1.0));
}

PathDrawable::PathDrawable(const QList<QPointF> &points, double strokeWidth, bool hidden,
                           const QList<qreal> &pressures)
    : Drawable(hidden), m_store(std::make_shared<Store>()), m_count(points.size()), m_strokeWidth(strokeWidth)
{
    m_store->lineage = newLineage();
    m_store->points.reserve(std::max<size_t>(points.size(), 8));
    m_store->points.assign(points.cbegin(), points.cend());
    m_store->pressures.reserve(m_store->points.capacity());
    for (qsizetype i = 0; i < points.size(); ++i) {
        m_store->pressures.push_back(i < pressures.size() ? boundedPressure(pressures.at(i)) : 1.0f);
        m_fullPressure = m_fullPressure && m_store->pressures.back() == 1.0f;
    }
    if (!points.isEmpty()) {
        m_pointBounds = pointRect(points.first());
        for (const QPointF &p : points) {
            m_pointBounds = unitedWith(m_pointBounds, p);
            m_isDot = m_isDot && p == points.first();
        }
    }
}

PathDrawable::PathDrawable(const PathDrawable &base, QPointF point, float pressure)
    : Drawable(base.hidden()), m_count(base.m_count + 1), m_strokeWidth(base.m_strokeWidth),
      m_fullPressure(base.m_fullPressure && pressure == 1.0f)
{
    Store &store = *base.m_store;
    const bool newest = !store.sealed && qsizetype(store.points.size()) == base.m_count;
    if (newest && store.points.size() < store.points.capacity()) {
        // `base` is the newest version and there is room: append in place.
        // Earlier versions see only their own prefix, which stays as it is.
        m_store = base.m_store;
    } else {
        // Room runs out: a store with twice the room, so that copies stay
        // rare. Or `base` was extended before: a chain of its own.
        m_store = std::make_shared<Store>();
        m_store->lineage = newest ? store.lineage : newLineage();
        m_store->points.reserve(std::max<size_t>(16, size_t(m_count) * 2));
        m_store->points.assign(store.points.cbegin(), store.points.cbegin() + base.m_count);
        m_store->pressures.reserve(m_store->points.capacity());
        m_store->pressures.assign(store.pressures.cbegin(), store.pressures.cbegin() + base.m_count);
        store.sealed = store.sealed || newest;
    }
    m_store->points.push_back(point);
    m_store->pressures.push_back(pressure);
    if (base.m_count == 0) {
        m_pointBounds = pointRect(point);
        m_isDot = true;
    } else {
        m_pointBounds = unitedWith(base.m_pointBounds, point);
        m_isDot = base.m_isDot && point == m_store->points.front();
    }
}

bool PathDrawable::continues(const PathDrawable &earlier) const
{
    // Within one chain every version extends the one before, so the longer
    // of two holds the shorter one's points first.
    return m_store->lineage == earlier.m_store->lineage && m_count >= earlier.m_count &&
           hidden() == earlier.hidden() && typeid(*this) == typeid(earlier) && clears() == earlier.clears() &&
           paint() == earlier.paint();
}

QPainterPath PathDrawable::pathOf(qsizetype first, qsizetype last) const
{
    const QPointF *p = m_store->points.data();
    QPainterPath path(p[first]);
    if (first == 0)
        path.lineTo(p[0]);
    for (qsizetype i = first + 1; i <= last; ++i)
        path.lineTo(p[i]);
    return path;
}

void PathDrawable::strokePath(QPainter &canvas, const QPainterPath &path, const QPen &pen, bool dot) const
{
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, true);
    if (dot) {
        // The stroker drops zero-length segments; with round caps such a
        // stroke is a disc of the stroke's width.
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(pen.brush());
        canvas.drawEllipse(path.elementAt(0), m_strokeWidth / 2, m_strokeWidth / 2);
    } else {
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        // One drawPath call strokes the outline as a single shape: where the
        // stroke crosses itself, a translucent colour is not applied twice.
        canvas.drawPath(path);
    }
    canvas.restore();
}

void PathDrawable::draw(QPainter &canvas, const QSizeF &) const
{
    if (m_count == 0)
        return;
    if (drawsThroughMask()) {
        drawMasked(canvas);
        return;
    }
    canvas.save();
    canvas.setCompositionMode(clears() ? QPainter::CompositionMode_Clear
                                       : QPainter::CompositionMode_SourceOver);
    strokePath(canvas, pathOf(0, m_count - 1), paint(), m_isDot);
    canvas.restore();
}

void PathDrawable::drawCoverage(QPainter &mask, qsizetype first, qsizetype last) const
{
    first = qMax<qsizetype>(first, 0);
    last = qMin(last, m_count - 1);
    if (first > last)
        return;
    if (drawsThroughMask()) {
        drawMaskedCoverage(mask, first, last);
        return;
    }
    const QPointF *p = m_store->points.data();
    const bool dot = first == 0 ? std::all_of(p, p + last + 1, [&](QPointF q) { return q == p[0]; }) : false;
    // Later points that repeat the first add nothing: the stroker drops the
    // zero-length segments, and the disc is already there.
    strokePath(mask, pathOf(first, last),
               QPen(Qt::white, m_strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), dot);
}

QRectF PathDrawable::withMargin(QRectF pointBounds) const
{
    const qreal margin = reach() / 2 + 1;
    return pointBounds.adjusted(-margin, -margin, margin, margin);
}

QRectF PathDrawable::boundingRect() const
{
    if (m_count == 0)
        return {};
    return withMargin(m_pointBounds);
}

QRectF PathDrawable::boundingRect(qsizetype first, qsizetype last) const
{
    first = qMax<qsizetype>(first, 0);
    last = qMin(last, m_count - 1);
    if (first > last)
        return {};
    const QPointF *p = m_store->points.data();
    QRectF bounds = pointRect(p[first]);
    for (qsizetype i = first + 1; i <= last; ++i)
        bounds = unitedWith(bounds, p[i]);
    return withMargin(bounds);
}

void PathDrawable::compositeCoverage(QImage &, const QImage &, const QRect &, const QTransform &) const {}

void PathDrawable::drawMasked(QPainter &canvas) const
{
    QPaintDevice *device = canvas.device();
    const QTransform toDevice = canvas.deviceTransform();
    const bool direct = device->devType() == QInternal::Image &&
                        static_cast<QImage *>(device)->format() == QImage::Format_ARGB32_Premultiplied;
    QImage scratch;
    if (!direct) {
        scratch = QImage(QSize(qCeil(device->width() * device->devicePixelRatioF()),
                               qCeil(device->height() * device->devicePixelRatioF())),
                         QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        scratch.setDevicePixelRatio(device->devicePixelRatioF());
    }
    QImage &target = direct ? *static_cast<QImage *>(device) : scratch;
    const QRect area = toDevice.mapRect(boundingRect()).toAlignedRect() & target.rect();
    if (area.isEmpty())
        return;
    // A mask of the target's whole size, so the stroke rasterises on the
    // very pixel grid (and through the very transform) the view's growing
    // mask uses; kept per thread and cleared where it was used.
    thread_local QImage mask;
    if (mask.size() != target.size()) {
        mask = QImage(target.size(), QImage::Format_Grayscale8);
        mask.fill(0);
    }
    {
        QPainter painter(&mask);
        painter.setTransform(toDevice);
        painter.setCompositionMode(QPainter::CompositionMode_Lighten);
        drawMaskedCoverage(painter, 0, m_count - 1);
    }
    compositeCoverage(target, mask, area, toDevice.inverted());
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memset(mask.scanLine(y) + area.x(), 0, size_t(area.width()));
    if (!direct) {
        canvas.save();
        canvas.resetTransform();
        canvas.drawImage(QPointF(0, 0), scratch);
        canvas.restore();
    }
}
