#pragma once
// Sine and cosine of angles given in turns (1 = a full circle), computed
// with plain IEEE arithmetic only, so that they agree to the last bit on
// every platform (the C library's trigonometry differs between builds).
#include <QPointF>

namespace TurnMath {
double cosTurns(double turns);
double sinTurns(double turns);
// The point at `radius` from `centre`, `turns` clockwise from the right
// (y grows downwards, as on the page).
QPointF polar(QPointF centre, double radius, double turns);
inline constexpr double pi = 3.14159265358979323846;
} // namespace TurnMath
