#pragma once
// Colours that go with a colour, by turning its hue round the colour circle
// and keeping its saturation, brightness and opacity: the complementary one
// (opposite), the two analogous ones (30 degrees either side) and the two
// triadic ones (a third of the circle either way). A grey, having no hue,
// has itself as every harmony.
#include <QColor>
#include <QList>

struct ColourHarmony {
    const char *nameKey;
    QList<int> turns; // degrees added to the hue, one per suggested colour

    QList<QColor> of(const QColor &colour) const;
};

namespace ColourHarmonies {
const QList<ColourHarmony> &all();
} // namespace ColourHarmonies
