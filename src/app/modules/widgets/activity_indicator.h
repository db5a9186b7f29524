#pragma once
// The small spinning activity indicator of the catalog tiles and grids:
// twelve grey ticks around a centre, the darkest one going round once a
// second and the ones behind it fading. Painted by widgets and by the
// grids' delegates alike; the phase comes from one shared clock so that all
// indicators on screen turn together.
#include <QPointF>

class QPainter;

namespace ActivityIndicator {
// Paints the indicator of `radius` centred on `centre` at the current phase.
void paint(QPainter &painter, const QPointF &centre, qreal radius);
// Milliseconds between two frames worth repainting.
inline constexpr int frameMs = 1000 / 12;
} // namespace ActivityIndicator
