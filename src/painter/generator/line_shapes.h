#pragma once
// Closed and open outlines the page builders are made of, as LinePaths:
// circles and arcs (cubic pieces of at most an eighth of a turn), polygons,
// petals, leaves, spirals, hearts and stars. Angles are in turns, clockwise
// from the right (the page's y grows downwards).
#include "painter/generator/line_drawing.h"

#include <QList>
#include <QPointF>

namespace LineShapes {
void addCircle(LinePath &path, QPointF centre, double radius);
LinePath circle(QPointF centre, double radius);
// An arc of the circle from `from` to `to` turns (either way round),
// continuing the path (a move to its start when `start`).
void addArc(LinePath &path, QPointF centre, double radius, double from, double to, bool start);
LinePath polygon(const QList<QPointF> &points, bool closed = true);
// The regular polygon with `corners` corners on the circle, the first at `turns`.
QList<QPointF> regularCorners(QPointF centre, double radius, int corners, double turns);
// A star of `points` points between the two radii, a tip at `turns`.
QList<QPointF> starCorners(QPointF centre, double outer, double inner, int points, double turns);
// A pointed petal (a lens) from `base` to `tip`, `halfWidth` wide on each
// side at its middle.
LinePath lens(QPointF base, QPointF tip, double halfWidth);
// A leaf: a lens whose widest part lies nearer the base.
LinePath leaf(QPointF base, QPointF tip, double halfWidth);
// The point on a petal or leaf of lens() or leaf() at `along` (0 base, 1
// tip) and `across` (-1 .. 1 of its half-width there, roughly).
QPointF lensPoint(QPointF base, QPointF tip, double halfWidth, double along, double across);
// An open spiral of `turns` turns from the centre outwards to `radius`.
LinePath spiral(QPointF centre, double radius, double turns, double startTurns);
// A heart whose width is `2 * radius`, upright, centred on `centre`.
LinePath heart(QPointF centre, double radius);
// The rounded square of half-side `half` and corner radius `corner`.
LinePath roundedSquare(QPointF centre, double half, double corner);
// A flower outline: `bumps` round petals about a circle of `radius` (the
// petals reach `radius * (1 + depth)`).
LinePath flowerOutline(QPointF centre, double radius, int bumps, double depth, double turns);
// The same shape scaled by `factor` about `centre` (every point of a path
// of these shapes, as drawn).
QPointF scaledAbout(QPointF p, QPointF centre, double factor);
} // namespace LineShapes
