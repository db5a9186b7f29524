/*
 * Names the free-style modes and derives changed copies of the settings, leaving the original as
 * it was.
 */
#include "painter/controllers/settings/free_style_settings.h"

#include <algorithm>

QString toString(FreeStyleMode mode)
{
    switch (mode) {
    case FreeStyleMode::none:
        return QStringLiteral("FreeStyleMode.none");
    case FreeStyleMode::draw:
        return QStringLiteral("FreeStyleMode.draw");
    case FreeStyleMode::erase:
        return QStringLiteral("FreeStyleMode.erase");
    case FreeStyleMode::fill:
        return QStringLiteral("FreeStyleMode.fill");
    }
    // Reached only by a value outside the enumerators; gives a null string.
    return {};
}

FreeStyleSettings FreeStyleSettings::copyWith(std::optional<FreeStyleMode> newMode,
                                              std::optional<QColor> newColor,
                                              std::optional<double> newStrokeWidth,
                                              std::optional<int> newGapClosing,
                                              std::optional<bool> newInsideLines) const
{
    // The initialisers follow the order in which the fields are declared. The gap width is held to
    // 0 to 30 even when it is merely carried over: 45 becomes 30 and -3 becomes 0. The brush has
    // no parameter here, so it is always kept.
    return FreeStyleSettings{newMode.value_or(mode), newColor.value_or(color), newStrokeWidth.value_or(strokeWidth),
                             std::clamp(newGapClosing.value_or(gapClosing), 0, kMaxGapClosing), brush,
                             newInsideLines.value_or(insideLines)};
}

FreeStyleSettings FreeStyleSettings::withBrush(FreeStyleBrush newBrush) const
{
    FreeStyleSettings copy = *this;
    copy.brush = newBrush;
    return copy;
}
