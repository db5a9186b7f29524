#include "painter/controllers/settings/free_style_settings.h"

QString toString(FreeStyleMode mode)
{
    switch (mode) {
    case FreeStyleMode::none:
        return QStringLiteral("FreeStyleMode.none");
    case FreeStyleMode::draw:
        return QStringLiteral("FreeStyleMode.draw");
    case FreeStyleMode::erase:
        return QStringLiteral("FreeStyleMode.erase");
    }
    return {};
}

FreeStyleSettings FreeStyleSettings::copyWith(std::optional<FreeStyleMode> newMode,
                                              std::optional<QColor> newColor,
                                              std::optional<double> newStrokeWidth) const
{
    return FreeStyleSettings{newMode.value_or(mode), newColor.value_or(color),
                             newStrokeWidth.value_or(strokeWidth)};
}
