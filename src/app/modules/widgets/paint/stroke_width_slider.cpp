/*
 * Converts between the slider's integer positions and pixel widths: reading divides by kPerPixel,
 * writing multiplies by it, so the range and steps set here carry the same factor.
 */
#include "app/modules/widgets/paint/stroke_width_slider.h"

#include <QAccessible>

StrokeWidthSlider::StrokeWidthSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    AccessibleWidgets::install();
    setRange(2 * kPerPixel, 40 * kPerPixel);
    setSingleStep(2 * kPerPixel);
    setPageStep(2 * kPerPixel);
    setTickInterval(2 * kPerPixel);
}

QString StrokeWidthSlider::accessibleValueText() const
{
    return QString::number(strokeWidth(), 'f', 1);
}

std::optional<AccessibleValue::Range> StrokeWidthSlider::accessibleRange() const
{
    return Range{strokeWidth(), minimum() / double(kPerPixel), maximum() / double(kPerPixel),
                 singleStep() / double(kPerPixel)};
}

void StrokeWidthSlider::setAccessibleValue(double width)
{
    // Rounded, since 4.35 * 100 lands just under 435; setValue then clamps to 200 to 4000.
    setValue(qRound(width * kPerPixel));
}
