#include "painter/generator/turn_math.h"

#include <cmath>

namespace {
// Taylor series on [-pi/4, pi/4], to well below a millionth of a unit on a
// page a thousand units wide.
double sinSmall(double x)
{
    const double x2 = x * x;
    return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110 * (1 - x2 / 156))))));
}

double cosSmall(double x)
{
    const double x2 = x * x;
    return 1 - x2 / 2 * (1 - x2 / 12 * (1 - x2 / 30 * (1 - x2 / 56 * (1 - x2 / 90 * (1 - x2 / 132)))));
}
} // namespace

namespace TurnMath {
double cosTurns(double turns)
{
    // Eighths of a turn: the octant, and the rest within +-1/16 turn.
    const double eighths = turns * 8;
    const double octant = std::floor(eighths + 0.5);
    const double x = (eighths - octant) * (pi / 4);
    switch (int(octant - 8 * std::floor(octant / 8))) {
    case 0:
        return cosSmall(x);
    case 1:
        return (cosSmall(x) - sinSmall(x)) * (0.70710678118654752440);
    case 2:
        return -sinSmall(x);
    case 3:
        return -(cosSmall(x) + sinSmall(x)) * (0.70710678118654752440);
    case 4:
        return -cosSmall(x);
    case 5:
        return (sinSmall(x) - cosSmall(x)) * (0.70710678118654752440);
    case 6:
        return sinSmall(x);
    default:
        return (cosSmall(x) + sinSmall(x)) * (0.70710678118654752440);
    }
}

double sinTurns(double turns)
{
    return cosTurns(turns - 0.25);
}

QPointF polar(QPointF centre, double radius, double turns)
{
    return QPointF(centre.x() + radius * cosTurns(turns), centre.y() + radius * sinTurns(turns));
}
} // namespace TurnMath
