#pragma once
#include <QColor>
#include <QString>
#include <optional>

enum class FreeStyleMode {
    none,  // no free-style input; the view can be panned
    draw,  // a drag paints a stroke
    erase, // a drag paints an erasing stroke
    fill,  // a click fills the region of the page's lines under it
};

// "FreeStyleMode.<name>"
QString toString(FreeStyleMode mode);

// How a painted stroke lays its colour down.
enum class FreeStyleBrush : quint8 {
    pen,    // round, solid
    marker, // broad, translucent, flat ends
    crayon, // grainy coverage fixed to the page, ragged edge
    pencil, // narrow and grainy; a light touch gives a light colour
};

// Settings of free-hand input. Defaults are the app's starting tool.
struct FreeStyleSettings {
    FreeStyleMode mode = FreeStyleMode::draw;
    QColor color = QColor::fromRgba(0xFF0284C7);
    double strokeWidth = 5.0;
    // Gaps in the page's lines up to this wide (document pixels) stop a fill.
    int gapClosing = kDefaultGapClosing;
    FreeStyleBrush brush = FreeStyleBrush::pen;
    // A drawing stroke stays inside the region of the page's lines it
    // started in.
    bool insideLines = false;

    static constexpr int kDefaultGapClosing = 10;
    static constexpr int kMaxGapClosing = 30;

    FreeStyleSettings copyWith(std::optional<FreeStyleMode> mode = std::nullopt,
                               std::optional<QColor> color = std::nullopt,
                               std::optional<double> strokeWidth = std::nullopt,
                               std::optional<int> gapClosing = std::nullopt,
                               std::optional<bool> insideLines = std::nullopt) const;
    FreeStyleSettings withBrush(FreeStyleBrush newBrush) const;
};
