/*
 * Turns drags, keys and the wheel into a whole number from 0 to m_maximum, and paints that number
 * as a thumb on a gradient track. Input from the user or a screen reader ends in edit(), which
 * lets setValue() clamp and store and emits valueEdited only if the stored value changed;
 * setValue() called directly emits nothing. positionOf() and dragTo() are opposite mappings over
 * the same trackRect(), so a change to one needs the same change in the other.
 */
#include "app/modules/widgets/colour_picker/colour_slider.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kThumbRadius = 10;
constexpr double kTrackHeight = 12;
} // namespace

// The hue ends at 359 because 360 degrees would be the same red as 0.
ColourSlider::ColourSlider(Kind kind, QWidget *parent)
    : PointerDragWidget(parent), m_kind(kind), m_maximum(kind == Kind::Hue ? 359 : 255)
{
    AccessibleWidgets::install();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ColourSlider::accessibleValueText() const
{
    if (m_kind == Kind::Hue)
        return QString::number(m_value) + QChar(0x00B0);
    // The percentage is rounded: an alpha of 128 gives 128 * 100 / 255 = 50.2, read as 50%.
    return QString::number(qRound(m_value * 100.0 / m_maximum)) + QLatin1Char('%');
}

std::optional<AccessibleValue::Range> ColourSlider::accessibleRange() const
{
    return Range{double(m_value), 0, double(m_maximum), 1};
}

void ColourSlider::setAccessibleValue(double value)
{
    edit(int(std::lround(value)));
}

QSize ColourSlider::sizeHint() const
{
    // 2 * 10 + 6 = 26 pixels high, which leaves room around the thumb for its shadow, drawn one
    // pixel lower.
    return {200, int(2 * kThumbRadius + 6)};
}

void ColourSlider::setValue(int value)
{
    // Clamping comes before the comparison, so a step past an end counts as no change and sends no
    // event.
    value = std::clamp(value, 0, m_maximum);
    if (value == m_value)
        return;
    m_value = value;
    QAccessibleValueChangeEvent event(this, m_value);
    QAccessible::updateAccessibility(&event);
    update();
}

void ColourSlider::setColour(const QColor &colour)
{
    // Without its alpha, a colour that differs only in opacity compares equal and causes no
    // repaint, and the gradient's right end stays fully opaque.
    const QColor opaque = QColor::fromRgb(colour.rgb());
    if (opaque == m_colour)
        return;
    m_colour = opaque;
    if (m_kind == Kind::Alpha)
        update();
}

// The track leaves a thumb's radius free at both ends, so the thumb's centre
// reaches both ends of the range and stays whole.
QRectF ColourSlider::trackRect() const
{
    // The width never falls below 1, because dragTo() divides by it. A widget 200 pixels wide has
    // its track from 10 to 190.
    return {kThumbRadius, (height() - kTrackHeight) / 2.0, std::max(1.0, width() - 2 * kThumbRadius),
            kTrackHeight};
}

QPointF ColourSlider::positionOf(int value) const
{
    const QRectF track = trackRect();
    return {track.left() + track.width() * value / m_maximum, track.center().y()};
}

void ColourSlider::dragTo(const QPointF &position)
{
    const QRectF track = trackRect();
    // On a 200 pixel wide alpha slider, x = 100 gives 90 / 180 * 255 = 127.5, rounded to 128. A
    // pointer beyond the track gives a number out of range, which setValue() clamps.
    edit(int(std::lround((position.x() - track.left()) / track.width() * m_maximum)));
}

void ColourSlider::edit(int value)
{
    const int before = m_value;
    setValue(value);
    if (m_value != before)
        emit valueEdited(m_value);
}

void ColourSlider::keyPressEvent(QKeyEvent *event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    // A tenth of the number of values: 360 / 10 = 36 for hue, 256 / 10 = 25 for alpha.
    const int page = std::max(1, (m_maximum + 1) / 10);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        edit(m_value - step);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        edit(m_value + step);
        break;
    case Qt::Key_PageDown:
        edit(m_value - page);
        break;
    case Qt::Key_PageUp:
        edit(m_value + page);
        break;
    case Qt::Key_Home:
        edit(0);
        break;
    case Qt::Key_End:
        edit(m_maximum);
        break;
    default:
        // Returns before accept(), so a key the slider has no use for can travel on to the parent.
        PointerDragWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ColourSlider::wheelEvent(QWheelEvent *event)
{
    // One notch (120) is one step; touchpads send smaller deltas that add up.
    const QPoint delta = event->angleDelta();
    // Sideways movement counts only when there is no vertical part, and with its sign reversed.
    m_wheelRemainder += delta.y() != 0 ? delta.y() : -delta.x();
    const int steps = m_wheelRemainder / 120;
    // The division cuts towards zero, so the rest keeps its sign: three deltas of 50 make 150, one
    // step with 30 left over, and -150 makes one step back with -30 left.
    m_wheelRemainder -= steps * 120;
    if (steps != 0)
        edit(m_value + steps);
    event->accept();
}

QBrush ColourSlider::checkerBrush()
{
    // Made once, on the first call, and shared by later ones. Two grey squares on the diagonal of
    // a white tile give a checkerboard when the brush repeats it.
    static const QPixmap tile = [] {
        QPixmap pm(12, 12);
        pm.fill(Qt::white);
        QPainter p(&pm);
        p.fillRect(0, 0, 6, 6, QColor(0xD4, 0xD4, 0xD8));
        p.fillRect(6, 6, 6, 6, QColor(0xD4, 0xD4, 0xD8));
        return pm;
    }();
    return QBrush(tile);
}

void ColourSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    QPainterPath shape;
    shape.addRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);

    QLinearGradient gradient(track.topLeft(), track.topRight());
    if (m_kind == Kind::Hue) {
        // Seven stops, 60 degrees apart. The last one, 360 % 360 = 0, closes the circle with the
        // red it began with.
        for (int i = 0; i <= 6; ++i)
            gradient.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    } else {
        p.fillPath(shape, checkerBrush());
        QColor clear = m_colour;
        clear.setAlpha(0);
        gradient.setColorAt(0, clear);
        gradient.setColorAt(1, m_colour);
    }
    p.fillPath(shape, gradient);
    p.setPen(QPen(QColor(0, 0, 0, 0x1F), 1));
    p.drawPath(shape);

    // The thumb: white with a soft edge; a highlight ring while focused.
    const QPointF c = positionOf(m_value);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0x30));
    p.drawEllipse(c + QPointF(0, 1), kThumbRadius, kThumbRadius);
    p.setBrush(Qt::white);
    p.setPen(
        QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(0, 0, 0, 0x42), hasFocus() ? 2 : 1));
    // The radius is one less than the thumb's, so that the 2 pixel focus ring ends exactly at
    // kThumbRadius.
    p.drawEllipse(c, kThumbRadius - 1, kThumbRadius - 1);
}
