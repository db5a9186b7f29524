#pragma once
#include <QPen>
#include <QString>
#include <optional>

// Shape tools are not offered by the app; only the "draw once" flag is set.
struct ShapeSettings {
    QString factory;
    std::optional<QPen> paint;
    bool drawOnlyOnce = true;
};
