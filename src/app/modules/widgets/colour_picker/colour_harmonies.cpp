/*
 * Turns a colour's hue by each angle of a harmony, giving one suggestion per angle in the same
 * order; the harmonies are one fixed table.
 */
#include "app/modules/widgets/colour_picker/colour_harmonies.h"

#include <cmath>

QList<QColor> ColourHarmony::of(const QColor &colour) const
{
    QList<QColor> colours;
    const QColor hsv = colour.toHsv();
    const float hue = hsv.hsvHueF();
    for (int turn : turns) {
        // A colour without hue reports -1.
        if (hue < 0) {
            colours << QColor::fromRgba(colour.rgba());
            continue;
        }
        float turned = hue + float(turn) / 360.0f;
        // Back into one turn: hue 10 turned by -30 is about -0.056, its floor is -1, and 0.944 is
        // 340 degrees.
        turned -= std::floor(turned);
        const QColor c = QColor::fromHsvF(turned, hsv.hsvSaturationF(), hsv.valueF(), hsv.alphaF());
        // Whole 8-bit channels, as the colour is stored and drawn.
        colours << QColor::fromRgba(c.rgba());
    }
    return colours;
}

const QList<ColourHarmony> &ColourHarmonies::all()
{
    static const QList<ColourHarmony> harmonies{
        {"harmonyComplementary", {180}},
        {"harmonyAnalogous", {-30, 30}},
        {"harmonyTriadic", {120, 240}},
    };
    return harmonies;
}
