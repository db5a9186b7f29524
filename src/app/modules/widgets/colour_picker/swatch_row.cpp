/*
 * Paints round colour buttons and keeps a row of them in step with one current colour. SwatchRow
 * rebuilds its buttons from a list, turns a click into picked with that button's colour, and marks
 * matches through setSelected. A click does not move the ring by itself: the ring follows
 * setCurrent, which the owner calls. The diameter is read while buttons are made, so setSwatchSize
 * has to come before setColours.
 */
#include "app/modules/widgets/colour_picker/swatch_row.h"

#include "app/modules/widgets/colour_picker/colour_slider.h"

#include <QHBoxLayout>
#include <QPainter>

ColourSwatch::ColourSwatch(const QColor &colour, QWidget *parent, int diameter)
    : QAbstractButton(parent), m_colour(colour), m_diameter(diameter)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(colour.alpha() == 255 ? colour.name() : colour.name(QColor::HexArgb));
}

void ColourSwatch::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

bool ColourSwatch::hitButton(const QPoint &pos) const
{
    // At 36 across the squared limit is 36 * 36 / 4 = 324. A press at (2, 2) is 16 off on both
    // axes, 512, and misses.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= width() * width() / 4.0;
}

void ColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A selected or focused swatch shrinks inside a ring of the text colour.
    const bool ringed = m_selected || hasFocus();
    const QRectF dot =
        ringed ? r.adjusted(5, 5, -5, -5)
               : r.adjusted(isDown() ? 2 : 0, isDown() ? 2 : 0, isDown() ? -2 : 0, isDown() ? -2 : 0);
    p.setPen(Qt::NoPen);
    if (m_colour.alpha() < 255) {
        p.setBrush(ColourSlider::checkerBrush());
        p.drawEllipse(dot);
    }
    p.setBrush(m_colour);
    p.setPen(QPen(QColor(0, 0, 0, 0x1F), 1));
    p.drawEllipse(dot);
    if (ringed) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(
            hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText), 2));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
}

SwatchRow::SwatchRow(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
}

void SwatchRow::setSwatchSize(int diameter, int spacing)
{
    m_diameter = diameter;
    layout()->setSpacing(spacing);
}

void SwatchRow::setColours(const QList<QColor> &colours)
{
    // Deleting a swatch also takes it out of the layout, so the stretch is alone again and
    // inserting can restart at index 0.
    qDeleteAll(m_swatches);
    m_swatches.clear();
    auto *row = static_cast<QHBoxLayout *>(layout());
    for (const QColor &colour : colours) {
        auto *swatch = new ColourSwatch(colour, this, m_diameter);
        connect(swatch, &ColourSwatch::clicked, this, [this, colour] { emit picked(colour); });
        row->insertWidget(int(m_swatches.size()), swatch);
        m_swatches.append(swatch);
    }
    setCurrent(m_current);
}

void SwatchRow::setCurrent(const QColor &colour)
{
    m_current = colour;
    // An invalid QColor reads as opaque black, so without the validity check it would ring a black
    // swatch.
    for (ColourSwatch *swatch : m_swatches)
        swatch->setSelected(colour.isValid() && swatch->colour().rgba() == colour.rgba());
}
