#pragma once
// The coloring tools as last set: the tool (draw, fill or erase), its
// colour, the stroke width and the fill's gap closing, kept in the
// preferences so that every coloring screen, in this run and the next,
// starts with them.
//
// Stored under "tool_mode" ("draw", "fill", "erase"), "tool_color"
// ("#AARRGGBB"), "tool_stroke_width", "tool_gap_closing" and "tool_brush"
// ("pen", "marker", "crayon", "pencil"). A value that
// ("#AARRGGBB"), "tool_stroke_width", "tool_gap_closing" and
// "tool_inside_lines" (true or false). A value that
// does not read (or is out of range) gives the starting tool's. With no tool
// (erase switched off) the draw tool is kept. While the store is not loaded
// screens start with the starting tools and nothing is kept.
#include "painter/controllers/settings/free_style_settings.h"

#include <QString>

class PainterController;

class ToolPreferences {
public:
    static inline const QString modeKey = QStringLiteral("tool_mode");
    static inline const QString colorKey = QStringLiteral("tool_color");
    static inline const QString strokeWidthKey = QStringLiteral("tool_stroke_width");
    static inline const QString gapClosingKey = QStringLiteral("tool_gap_closing");
    static inline const QString brushKey = QStringLiteral("tool_brush");
    static inline const QString insideLinesKey = QStringLiteral("tool_inside_lines");

    // The stroke widths a screen offers.
    static constexpr double minStrokeWidth = 2.0;
    static constexpr double maxStrokeWidth = 40.0;

    static FreeStyleSettings stored();
    // Writes the values that differ from those stored.
    static void store(const FreeStyleSettings &settings);
    // Stores the controller's tools each time they change, for its life.
    static void follow(PainterController *controller);
};
