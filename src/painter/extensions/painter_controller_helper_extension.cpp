/*
 * Reads and writes the free-style settings inside the controller's current value. Each setter
 * derives a changed FreeStyleSettings and gives it to setFreeStyle, which wraps it in a new
 * settings record and a new value for setValue. The undo history is not touched.
 */
#include "painter/extensions/painter_controller_helper_extension.h"

// The reference points into the record held by m_value, which a later write may release. Copy the
// settings to keep them across a setter call.
const FreeStyleSettings &PainterController::freeStyleSettings() const
{
    return m_value.settings()->freeStyle();
}

FreeStyleMode PainterController::freeStyleMode() const
{
    return freeStyleSettings().mode;
}

QColor PainterController::freeStyleColor() const
{
    return freeStyleSettings().color;
}

double PainterController::freeStyleStrokeWidth() const
{
    return freeStyleSettings().strokeWidth;
}

void PainterController::setFreeStyle(const FreeStyleSettings &freeStyle)
{
    // New settings records every time: settings compare by identity, so the
    // write always notifies.
    setValue(m_value.copyWith(m_value.settings()->copyWith(freeStyle)));
}

// Leaving fill mode also reaches FillTool, which listens to valueChanged and drops the clicks it
// was holding.
void PainterController::setFreeStyleMode(FreeStyleMode mode)
{
    setFreeStyle(freeStyleSettings().copyWith(mode));
}

void PainterController::setFreeStyleColor(const QColor &color)
{
    setFreeStyle(freeStyleSettings().copyWith(std::nullopt, color));
}

void PainterController::setFreeStyleStrokeWidth(double strokeWidth)
{
    setFreeStyle(freeStyleSettings().copyWith(std::nullopt, std::nullopt, strokeWidth));
}

FreeStyleBrush PainterController::freeStyleBrush() const
{
    return freeStyleSettings().brush;
}

// Goes through withBrush because copyWith takes no brush.
void PainterController::setFreeStyleBrush(FreeStyleBrush brush)
{
    setFreeStyle(freeStyleSettings().withBrush(brush));
}

int PainterController::fillGapClosing() const
{
    return freeStyleSettings().gapClosing;
}

// The range is enforced in FreeStyleSettings::copyWith, so a width of 50 is stored as 30.
void PainterController::setFillGapClosing(int gapClosing)
{
    setFreeStyle(freeStyleSettings().copyWith(std::nullopt, std::nullopt, std::nullopt, gapClosing));
}

bool PainterController::insideLines() const
{
    return freeStyleSettings().insideLines;
}

void PainterController::setInsideLines(bool inside)
{
    setFreeStyle(
        freeStyleSettings().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, inside));
}
