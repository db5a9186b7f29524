/*
 * Paints the current colour as a ringed dot and reports left clicks on it. setColour() is the
 * single way in for a new colour: it refreshes the tooltip and the painting together, both derived
 * from m_colour.
 */
#include "app/modules/widgets/paint/current_colour_swatch.h"

#include "app/modules/widgets/colour_picker/colour_slider.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"

#include <QMouseEvent>
#include <QPainter>

CurrentColourSwatch::CurrentColourSwatch(QWidget *parent) : QWidget(parent)
{
    AccessibleWidgets::install();
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void CurrentColourSwatch::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    setToolTip(accessibleValueText());
    update();
}

QString CurrentColourSwatch::accessibleValueText() const
{
    return ColourSwatch::describe(m_colour);
}

void CurrentColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 5 px inset turns the 36 px widget into a 26 px dot, leaving room for the ring, whose pen
    // straddles the edge.
    const QRectF dot = QRectF(rect()).adjusted(5, 5, -5, -5);
    p.setPen(Qt::NoPen);
    if (m_colour.alpha() < 255) {
        p.setBrush(ColourSlider::checkerBrush());
        p.drawEllipse(dot);
    }
    p.setBrush(m_colour);
    // A ring of the ink, so white and pale colours show on the bar too.
    QColor ring = palette().color(QPalette::WindowText);
    ring.setAlpha(0x61);
    p.setPen(QPen(ring, 1.5));
    p.drawEllipse(dot);
}

void CurrentColourSwatch::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the swatch before release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
