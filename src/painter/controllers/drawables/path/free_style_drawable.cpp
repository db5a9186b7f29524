/*
 * Gives a free-hand stroke its brush-dependent look. A plain pen at full pressure goes through
 * PathDrawable's ordinary stroking with paint(); other strokes are drawn in two steps.
 * drawMaskedCoverage() first lays discs and tapered quads into a grey mask, then
 * compositeCoverage() blends the colour through that mask, adding grain for crayon and pencil.
 * Both the width and the painted area depend on brushScale(), so the two stay in step.
 */
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/drawables/path/pixel_blend.h"
#include <QPainter>
#include <QPolygonF>
#include <cmath>

namespace {

bool grainy(FreeStyleBrush brush)
{
    return brush == FreeStyleBrush::crayon || brush == FreeStyleBrush::pencil;
}

} // namespace

FreeStyleDrawable::FreeStyleDrawable(const QList<QPointF> &points, double strokeWidth, QColor color,
                                     bool hidden, const QList<qreal> &pressures, FreeStyleBrush brush)
    : PathDrawable(points, strokeWidth, hidden, pressures), m_color(color), m_brush(brush)
{
}

FreeStyleDrawable::FreeStyleDrawable(const FreeStyleDrawable &base, QPointF point, float pressure)
    : PathDrawable(base, point, pressure), m_color(base.m_color), m_brush(base.m_brush)
{
}

std::shared_ptr<const PathDrawable> FreeStyleDrawable::extendedWith(QPointF point, float pressure) const
{
    return std::make_shared<const FreeStyleDrawable>(*this, point, pressure);
}

QPen FreeStyleDrawable::paint() const
{
    return QPen(m_color, strokeWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

double FreeStyleDrawable::widthAtPressure(double width, float pressure)
{
    // The exponent below one makes the width rise quickly at light pressure: for width 12,
    // pressure 0 gives 4, 0.5 gives about 8.8 and 1 gives 12. Pressure must not be negative, or
    // pow() yields NaN.
    return width * (1.0 / 3.0 + 2.0 / 3.0 * std::pow(double(pressure), 0.75));
}

double FreeStyleDrawable::brushScale(FreeStyleBrush brush)
{
    switch (brush) {
    case FreeStyleBrush::marker:
        return 1.6;
    case FreeStyleBrush::pencil:
        return 0.5;
    case FreeStyleBrush::pen:
    case FreeStyleBrush::crayon:
        break;
    }
    return 1.0;
}

double FreeStyleDrawable::reach() const
{
    // Pressure can only narrow the stroke, so the scaled full width is the bound that
    // boundingRect() builds its margin from: a marker of width 10 reaches 16.
    return strokeWidth() * brushScale(m_brush);
}

int FreeStyleDrawable::grainAt(FreeStyleBrush brush, QPointF point)
{
    // Cells of the page hashed to a tooth height: coarse for the crayon,
    // fine for the pencil. Fixed to the page, so zoom and pan keep them.
    const bool crayon = brush == FreeStyleBrush::crayon;
    const double cell = crayon ? 2.0 : 1.0;
    // Floor, not truncation, keeps the cells on both sides of zero equally large: for the crayon,
    // x = -0.5 falls in cell -1 and x = 0.5 in cell 0.
    const auto cx = quint32(qint32(std::floor(point.x() / cell)));
    const auto cy = quint32(qint32(std::floor(point.y() / cell)));
    quint32 h = cx * 0x9E3779B1u ^ (cy + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    const int low = crayon ? 60 : 110;
    // Maps the low hash byte onto low..255: for the crayon, 0 gives 60, 128 gives 157 and 255
    // gives 255.
    return low + int((h & 0xFF) * (255 - low) / 255);
}

void FreeStyleDrawable::drawMaskedCoverage(QPainter &mask, qsizetype first, qsizetype last) const
{
    first = qMax<qsizetype>(first, 0);
    last = qMin(last, pointCount() - 1);
    if (first > last)
        return;
    const std::span<const QPointF> p = points();
    const std::span<const float> pressure = pressures();
    const double scale = brushScale(m_brush);
    const bool pencil = m_brush == FreeStyleBrush::pencil;
    const bool flatEnds = m_brush == FreeStyleBrush::marker;
    auto widthAt = [&](qsizetype i) {
        return qMax(1.0, widthAtPressure(strokeWidth(), pressure[i]) * scale);
    };
    // A pencil pressed lightly lays down less graphite.
    auto levelAt = [&](qsizetype i) { return pencil ? 0.3 + 0.7 * pressure[i] : 1.0; };
    // Opaque greys: under Lighten the mask keeps the larger level where
    // shapes overlap, so the joins and crossings of the stroke stay one coat.
    auto grey = [](double level) {
        const int v = qRound(255 * level);
        return QColor(v, v, v);
    };
    mask.save();
    mask.setRenderHint(QPainter::Antialiasing, true);
    mask.setPen(Qt::NoPen);
    const qsizetype end = pointCount() - 1;
    for (qsizetype i = first; i <= last; ++i) {
        const double w = widthAt(i);
        // Joins are round; a marker's two ends stay flat (a lone point is a dot).
        if (!flatEnds || (i > 0 && i < end) || end == 0) {
            mask.setBrush(grey(levelAt(i)));
            mask.drawEllipse(p[i], w / 2, w / 2);
        }
        // The segment leaving the last point is not drawn, so a growing mask must start its next
        // range at the previous last point: 0 to 3, then 3 to 4. Drawing point 3 again does no
        // harm under Lighten.
        if (i == last)
            break;
        const QPointF d = p[i + 1] - p[i];
        const double length = std::hypot(d.x(), d.y());
        if (length < 1e-9)
            continue;
        // A unit vector across the segment. For a step of (10, 0) with widths 4 and 6, the quad is
        // 2 to either side at the start and 3 at the end.
        const QPointF normal(-d.y() / length, d.x() / length);
        const double w1 = widthAt(i + 1);
        const QPolygonF quad{p[i] + normal * (w / 2), p[i + 1] + normal * (w1 / 2), p[i + 1] - normal * (w1 / 2),
                             p[i] - normal * (w / 2)};
        mask.setBrush(grey((levelAt(i) + levelAt(i + 1)) / 2));
        mask.drawPolygon(quad);
    }
    mask.restore();
}

void FreeStyleDrawable::compositeCoverage(QImage &target, const QImage &mask, const QRect &rect,
                                          const QTransform &deviceToPage) const
{
    const QRect r = rect & target.rect() & mask.rect();
    QColor colour = m_color;
    // Halved once for the whole stroke, since the mask already merges its overlaps.
    if (m_brush == FreeStyleBrush::marker)
        colour.setAlphaF(colour.alphaF() * 0.5f);
    const uint premultiplied = qPremultiply(colour.rgba());
    const bool grain = grainy(m_brush);
    const bool ragged = m_brush == FreeStyleBrush::crayon;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const uchar *coverage = mask.constScanLine(y);
        auto *pixel = reinterpret_cast<uint *>(target.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            uint m = coverage[x];
            if (m == 0)
                continue;
            if (grain) {
                const uint g = uint(grainAt(m_brush, deviceToPage.map(QPointF(x + 0.5, y + 0.5))));
                // With grain 100, full coverage 255 becomes 100. A crayon edge pixel of 128
                // becomes 50, and the second pass takes it to 19.
                m = m * g / 255;
                // The edge breaks up where the paper's tooth is low.
                if (ragged && coverage[x] < 255)
                    m = m * g / 255;
            }
            const uint source = PixelBlend::byteMul(premultiplied, m);
            // Source-over on premultiplied pixels: a source alpha of 128 keeps 127/255 of what was
            // there.
            pixel[x] = source + PixelBlend::byteMul(pixel[x], 255 - qAlpha(source));
        }
    }
}
