#pragma once
#include <QColor>
#include <QString>
#include <optional>

enum class FreeStyleMode {
    none,  // no free-style input; the view can be panned
    draw,  // a drag paints a stroke
    erase, // a drag paints an erasing stroke
};

// "FreeStyleMode.<name>"
QString toString(FreeStyleMode mode);

// Settings of free-hand input. Defaults are the app's starting tool.
struct FreeStyleSettings {
    FreeStyleMode mode = FreeStyleMode::draw;
    QColor color = QColor::fromRgba(0xFF0284C7);
    double strokeWidth = 5.0;

    FreeStyleSettings copyWith(std::optional<FreeStyleMode> mode = std::nullopt,
                               std::optional<QColor> color = std::nullopt,
                               std::optional<double> strokeWidth = std::nullopt) const;
};
