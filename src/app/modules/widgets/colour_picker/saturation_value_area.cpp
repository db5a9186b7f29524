/*
 * Paints saturation across and value down for a single hue, and moves a marker over it by drag or
 * arrow keys. Both inputs end in edit(), which lets setSaturationValue() clamp and store and then
 * emits saturationValueEdited if either number changed; the public setters emit nothing.
 * positionOf() and dragTo() are opposite mappings and have to change together.
 */
#include "app/modules/widgets/colour_picker/saturation_value_area.h"

#include "framework/translation_service.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

SaturationValueArea::SaturationValueArea(QWidget *parent) : PointerDragWidget(parent)
{
    AccessibleWidgets::install();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // paintEvent() fills the whole rectangle, so Qt need not erase the background first. Any part
    // left unpainted would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SaturationValueArea::setHue(double hue)
{
    if (hue == m_hue)
        return;
    m_hue = hue;
    update();
}

void SaturationValueArea::setSaturationValue(double saturation, double value)
{
    saturation = std::clamp(saturation, 0.0, 1.0);
    value = std::clamp(value, 0.0, 1.0);
    // Compared after clamping, so pushing against an edge sends no event and causes no repaint.
    if (saturation == m_saturation && value == m_value)
        return;
    m_saturation = saturation;
    m_value = value;
    QAccessibleValueChangeEvent event(this, accessibleValueText());
    QAccessible::updateAccessibility(&event);
    update();
}

QString SaturationValueArea::accessibleValueText() const
{
    // The two-argument arg() below fills both places in one pass, so the percent signs in these
    // texts are not taken for place markers.
    auto percent = [](double fraction) { return QString::number(qRound(fraction * 100)) + QLatin1Char('%'); };
    return tr_("saturationBrightnessValue").arg(percent(m_saturation), percent(m_value));
}

// The first and the last pixel column (row) stand for the ends of the range,
// so pure white, black and the pure hue can all be hit.
QPointF SaturationValueArea::positionOf(double saturation, double value) const
{
    // In an area of 201 by 101 pixels, saturation 0.5 and value 1 give (100, 0).
    return {saturation * (width() - 1), (1.0 - value) * (height() - 1)};
}

void SaturationValueArea::dragTo(const QPointF &position)
{
    // At least 1, so an area one pixel wide or high does not divide by zero. With a width of 201,
    // x = 50 gives a saturation of 50 / 200 = 0.25; positions outside the area are clamped by
    // setSaturationValue().
    const double w = std::max(1, width() - 1);
    const double h = std::max(1, height() - 1);
    edit(position.x() / w, 1.0 - position.y() / h);
}

void SaturationValueArea::edit(double saturation, double value)
{
    // Kept from before the call, to compare with what was stored after clamping rather than with
    // what was asked for.
    const double s = m_saturation, v = m_value;
    setSaturationValue(saturation, value);
    if (s != m_saturation || v != m_value)
        emit saturationValueEdited(m_saturation, m_value);
}

void SaturationValueArea::keyPressEvent(QKeyEvent *event)
{
    const double step = event->modifiers() & Qt::ShiftModifier ? 0.1 : 0.01;
    switch (event->key()) {
    case Qt::Key_Left:
        edit(m_saturation - step, m_value);
        break;
    case Qt::Key_Right:
        edit(m_saturation + step, m_value);
        break;
    case Qt::Key_Up:
        edit(m_saturation, m_value + step);
        break;
    case Qt::Key_Down:
        edit(m_saturation, m_value - step);
        break;
    default:
        PointerDragWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SaturationValueArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    // The pure hue, whitened towards the left and darkened towards the bottom.
    p.fillRect(r, QColor::fromHsvF(float(m_hue / 360.0), 1.0f, 1.0f));
    // The layers work out the HSV formula: white covers the hue by 1 - saturation, then black
    // covers the result by 1 - value. Pure red at 0.5 and 0.5 becomes (1, 0.5, 0.5), then (0.5,
    // 0.25, 0.25). Black has to come last, or the bottom edge would not be black all along.
    QLinearGradient white(r.topLeft(), r.topRight());
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, white);
    QLinearGradient black(r.topLeft(), r.bottomLeft());
    black.setColorAt(0, QColor(0, 0, 0, 0));
    black.setColorAt(1, Qt::black);
    p.fillRect(r, black);

    // The marker: a white ring inside a dark one, readable on any colour.
    p.setRenderHint(QPainter::Antialiasing);
    // positionOf() gives a pixel's top left corner; half a pixel more is its centre.
    const QPointF c = positionOf(m_saturation, m_value) + QPointF(0.5, 0.5);
    const double radius = hasFocus() ? 9 : 7;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 0x8A), 1.0));
    // The 1 pixel dark line spans radius + 1 to radius + 2 and the 2 pixel white one radius - 1 to
    // radius + 1, so the rings touch without a gap.
    p.drawEllipse(c, radius + 1.5, radius + 1.5);
    p.setPen(QPen(Qt::white, 2.0));
    p.drawEllipse(c, radius, radius);
}
