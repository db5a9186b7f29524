#include "painter/generator/line_shapes.h"

#include "painter/generator/turn_math.h"

#include <cmath>

using TurnMath::cosTurns;
using TurnMath::polar;
using TurnMath::sinTurns;

namespace {
QPointF unitAt(double turns)
{
    return QPointF(cosTurns(turns), sinTurns(turns));
}

// The cubic piece of a circle from a to b turns (|b - a| <= 1/8).
void arcPiece(LinePath &path, QPointF c, double r, double a, double b)
{
    // Control distance 4/3 tan(angle / 4) of the radius.
    const double quarter = (b - a) / 4;
    const double k = 4.0 / 3.0 * sinTurns(quarter) / cosTurns(quarter) * r;
    const QPointF p0 = polar(c, r, a), p3 = polar(c, r, b);
    // The tangent at t turns, clockwise: (-sin, cos).
    const QPointF t0(-sinTurns(a), cosTurns(a)), t3(-sinTurns(b), cosTurns(b));
    path.cubicTo(p0 + t0 * k, p3 - t3 * k, p3);
}

QPointF along(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

QPointF normalOf(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len = std::sqrt(d.x() * d.x() + d.y() * d.y());
    return len > 0 ? QPointF(-d.y() / len, d.x() / len) : QPointF();
}

// A lens from `base` to `tip` whose sides bulge most at `widest` (0..1)
// with `halfWidth`: on each side one cubic whose control points lie off the
// axis by 4/3 of the half-width (a cubic's middle reaches 3/4 of them).
LinePath lensAt(QPointF base, QPointF tip, double halfWidth, double widest)
{
    const QPointF n = normalOf(base, tip);
    const double h = halfWidth * 4.0 / 3.0;
    const double c1 = widest * 2.0 / 3.0, c2 = 1.0 - (1.0 - widest) * 2.0 / 3.0;
    LinePath path;
    path.moveTo(base);
    path.cubicTo(along(base, tip, c1) + n * h, along(base, tip, c2) + n * h, tip);
    path.cubicTo(along(base, tip, c2) - n * h, along(base, tip, c1) - n * h, base);
    path.close();
    return path;
}
} // namespace

namespace LineShapes {
void addArc(LinePath &path, QPointF centre, double radius, double from, double to, bool start)
{
    if (start)
        path.moveTo(polar(centre, radius, from));
    const int pieces = qMax(1, int(std::ceil(std::abs(to - from) * 8 - 1e-9)));
    for (int i = 0; i < pieces; ++i)
        arcPiece(path, centre, radius, from + (to - from) * i / pieces,
                 from + (to - from) * (i + 1) / pieces);
}

void addCircle(LinePath &path, QPointF centre, double radius)
{
    addArc(path, centre, radius, 0, 1, true);
    path.close();
}

LinePath circle(QPointF centre, double radius)
{
    LinePath path;
    addCircle(path, centre, radius);
    return path;
}

LinePath polygon(const QList<QPointF> &points, bool closed)
{
    LinePath path;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points[i]);
        else
            path.lineTo(points[i]);
    }
    if (closed)
        path.close();
    return path;
}

QList<QPointF> regularCorners(QPointF centre, double radius, int corners, double turns)
{
    QList<QPointF> points;
    for (int i = 0; i < corners; ++i)
        points.append(polar(centre, radius, turns + double(i) / corners));
    return points;
}

QList<QPointF> starCorners(QPointF centre, double outer, double inner, int points, double turns)
{
    QList<QPointF> corners;
    for (int i = 0; i < 2 * points; ++i)
        corners.append(polar(centre, i % 2 ? inner : outer, turns + double(i) / (2 * points)));
    return corners;
}

LinePath lens(QPointF base, QPointF tip, double halfWidth)
{
    return lensAt(base, tip, halfWidth, 0.5);
}

LinePath leaf(QPointF base, QPointF tip, double halfWidth)
{
    return lensAt(base, tip, halfWidth, 0.35);
}

QPointF lensPoint(QPointF base, QPointF tip, double halfWidth, double t, double across)
{
    // The lens's half-width at t, from the cubic's bulge 3t(1-t) of the
    // control offset (exact for the symmetric lens, close for the leaf).
    const double bulge = 3 * t * (1 - t) * halfWidth * 4.0 / 3.0;
    return along(base, tip, t) + normalOf(base, tip) * (bulge * across);
}

LinePath spiral(QPointF centre, double radius, double turns, double startTurns)
{
    // Archimedean: r grows evenly with the angle, from a small eye; cubic
    // pieces of an eighth of a turn from its tangents (Hermite to Bezier).
    LinePath path;
    const int pieces = qMax(2, int(std::ceil(turns * 8)));
    const double r0 = radius * 0.12;
    auto at = [&](double s) { return polar(centre, r0 + (radius - r0) * s, startTurns + turns * s); };
    auto tangent = [&](double s) {
        // d/ds of the point: radial growth plus the turning.
        const double a = startTurns + turns * s;
        const double r = r0 + (radius - r0) * s;
        const double dr = radius - r0;
        const double dA = turns * 2 * TurnMath::pi;
        return QPointF(dr * cosTurns(a) - r * dA * sinTurns(a), dr * sinTurns(a) + r * dA * cosTurns(a));
    };
    path.moveTo(at(0));
    for (int i = 0; i < pieces; ++i) {
        const double s0 = double(i) / pieces, s1 = double(i + 1) / pieces;
        const double step = (s1 - s0) / 3;
        path.cubicTo(at(s0) + tangent(s0) * step, at(s1) - tangent(s1) * step, at(s1));
    }
    return path;
}

LinePath heart(QPointF c, double r)
{
    // Two lobes meeting in a notch at the top and a point at the bottom.
    const QPointF notch = c + QPointF(0, -0.45 * r), bottom = c + QPointF(0, 0.95 * r);
    LinePath path;
    path.moveTo(bottom);
    path.cubicTo(c + QPointF(-0.35 * r, 0.62 * r), c + QPointF(-1.0 * r, 0.25 * r),
                 c + QPointF(-1.0 * r, -0.25 * r));
    path.cubicTo(c + QPointF(-1.0 * r, -0.75 * r), c + QPointF(-0.35 * r, -1.0 * r), notch);
    path.cubicTo(c + QPointF(0.35 * r, -1.0 * r), c + QPointF(1.0 * r, -0.75 * r),
                 c + QPointF(1.0 * r, -0.25 * r));
    path.cubicTo(c + QPointF(1.0 * r, 0.25 * r), c + QPointF(0.35 * r, 0.62 * r), bottom);
    path.close();
    return path;
}

LinePath roundedSquare(QPointF c, double half, double corner)
{
    const double s = half - corner;
    LinePath path;
    path.moveTo(c + QPointF(-s, -half));
    path.lineTo(c + QPointF(s, -half));
    addArc(path, c + QPointF(s, -s), corner, -0.25, 0, false);
    path.lineTo(c + QPointF(half, s));
    addArc(path, c + QPointF(s, s), corner, 0, 0.25, false);
    path.lineTo(c + QPointF(-s, half));
    addArc(path, c + QPointF(-s, s), corner, 0.25, 0.5, false);
    path.lineTo(c + QPointF(-half, -s));
    addArc(path, c + QPointF(-s, -s), corner, 0.5, 0.75, false);
    path.close();
    return path;
}

LinePath flowerOutline(QPointF c, double radius, int bumps, double depth, double turns)
{
    // Each petal one cubic from a point of the base circle to the next,
    // its control points lifted outwards and leaning apart.
    LinePath path;
    const double step = 1.0 / bumps;
    const double lift = radius * depth * 4.0 / 3.0;
    for (int i = 0; i < bumps; ++i) {
        const double a = turns + i * step, b = a + step;
        const QPointF p = polar(c, radius, a), q = polar(c, radius, b);
        const QPointF out = unitAt((a + b) / 2);
        if (i == 0)
            path.moveTo(p);
        path.cubicTo(p + out * lift - (q - p) * 0.15, q + out * lift + (q - p) * 0.15, q);
    }
    path.close();
    return path;
}

QPointF scaledAbout(QPointF p, QPointF centre, double factor)
{
    return centre + (p - centre) * factor;
}
} // namespace LineShapes
