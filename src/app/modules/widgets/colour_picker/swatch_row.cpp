#include "app/modules/widgets/colour_picker/swatch_row.h"

#include "app/modules/widgets/colour_picker/colour_slider.h"
#include "framework/translation_service.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>

ColourSwatch::ColourSwatch(const QColor &colour, QWidget *parent, int diameter)
    : QAbstractButton(parent), m_colour(colour), m_diameter(diameter)
{
    AccessibleWidgets::install();
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(colour.alpha() == 255 ? colour.name() : colour.name(QColor::HexArgb));
    setAccessibleName(describe(colour));
}

QString ColourSwatch::describe(const QColor &colour)
{
    const QString hex = colour.name(QColor::HexRgb).toUpper();
    if (colour.alpha() == 255)
        return hex;
    return tr_("colorWithOpacity")
        .arg(hex, QString::number(qRound(colour.alphaF() * 100)) + QLatin1Char('%'));
}

void ColourSwatch::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

bool ColourSwatch::hitButton(const QPoint &pos) const
{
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

SwatchRow::SwatchRow(QWidget *parent) : AccessibleGroup(parent)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setSpacing(12);
    row->addStretch(1);
}

void SwatchRow::setNames(const QStringList &names)
{
    for (qsizetype i = 0; i < m_swatches.size() && i < names.size(); ++i)
        m_swatches.at(i)->setAccessibleName(names.at(i));
}

void SwatchRow::setSwatchSize(int diameter, int spacing)
{
    m_diameter = diameter;
    layout()->setSpacing(spacing);
}

void SwatchRow::setColours(const QList<QColor> &colours, const QStringList &names)
{
    qDeleteAll(m_swatches);
    m_swatches.clear();
    auto *row = static_cast<QHBoxLayout *>(layout());
    for (qsizetype i = 0; i < colours.size(); ++i) {
        const QColor colour = colours.at(i);
        auto *swatch = new ColourSwatch(colour, this, m_diameter);
        if (i < names.size())
            swatch->setAccessibleName(names.at(i));
        connect(swatch, &ColourSwatch::clicked, this, [this, colour] { emit picked(colour); });
        row->insertWidget(int(m_swatches.size()), swatch);
        m_swatches.append(swatch);
    }
    setCurrent(m_current);
}

void SwatchRow::setCurrent(const QColor &colour)
{
    m_current = colour;
    for (ColourSwatch *swatch : m_swatches)
        swatch->setSelected(colour.isValid() && swatch->colour().rgba() == colour.rgba());
}
