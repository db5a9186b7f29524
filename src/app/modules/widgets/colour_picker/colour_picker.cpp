/*
 * Lets the user choose a colour through several controls that all show the same one. There is no
 * stored colour: it is worked out from the hue kept here and from the saturation, value and
 * opacity held by the area and the alpha slider. Edits of those controls go straight to changed(),
 * while typed and picked colours pass through setColour(), which moves the controls first.
 * changed() then refreshes every display and emits the signal only if the 8-bit colour differs
 * from the last one reported.
 */
#include "app/modules/widgets/colour_picker/colour_picker.h"

#include "app/modules/widgets/colour_picker/colour_slider.h"
#include "app/modules/widgets/colour_picker/harmony_suggestions.h"
#include "app/modules/widgets/colour_picker/hex_colour_field.h"
#include "app/modules/widgets/colour_picker/palette_chooser.h"
#include "app/modules/widgets/colour_picker/saturation_value_area.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kAreaSide = 300;
// Two columns: the right one narrower than the area, so that the card fits a
// 640 px wide window (608 px inside the dialog's margins).
constexpr int kSideColumn = 264;
// Together 300 + 12 + 264 = 576 px, which leaves 32 px of the 608 to spare.
constexpr int kColumnGap = 12;
// Between the parts of a column: closer in two columns, which are for short
// windows.
constexpr int kOneColumnSpacing = 12;
constexpr int kTwoColumnSpacing = 8;

// The chosen colour in a circle, over a checkerboard when it is see-through.
class ColourPreview : public QWidget {
public:
    explicit ColourPreview(QWidget *parent) : QWidget(parent) { setFixedSize(44, 44); }
    void setColour(const QColor &colour)
    {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // One pixel in from the edge, so that the antialiased outline is not cut off.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(Qt::NoPen);
        // The checkerboard goes first and the colour over it, so it shows through as far as the
        // colour is transparent.
        p.setBrush(ColourSlider::checkerBrush());
        p.drawEllipse(r);
        p.setBrush(m_colour);
        p.setPen(QPen(QColor(0, 0, 0, 0x1F), 1));
        p.drawEllipse(r);
    }

private:
    QColor m_colour;
};

// Takes a fraction from 0 to 1 and rounds to the nearest whole: 0.376 gives "38%".
QString percent(double fraction)
{
    return QString::number(std::lround(fraction * 100)) + QLatin1Char('%');
}
// Rounding can reach a full turn, which is shown as 0: 359.6 rounds to 360 and gives 0, while
// 359.4 gives 359.
QString degrees(double value)
{
    return QString::number(std::lround(value) % 360) + QChar(0x00B0);
}
} // namespace

ColourPicker::ColourPicker(const QColor &initial, QWidget *parent) : QWidget(parent)
{
    setFixedWidth(kAreaSide);
    // One column: the left part above the right one.
    m_row = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kOneColumnSpacing);
    m_left = new QVBoxLayout;
    m_left->setSpacing(kOneColumnSpacing);
    m_row->addLayout(m_left);
    m_right = new QVBoxLayout;
    m_right->setSpacing(kOneColumnSpacing);
    m_row->addLayout(m_right);

    m_area = new SaturationValueArea(this);
    m_area->setObjectName(QStringLiteral("saturationValueArea"));
    m_area->setFixedSize(kAreaSide, kAreaSide);
    m_left->addWidget(m_area, 0, Qt::AlignHCenter | Qt::AlignTop);

    auto *sliders = new QHBoxLayout;
    sliders->setSpacing(12);
    m_preview = new ColourPreview(this);
    m_preview->setObjectName(QStringLiteral("colourPreview"));
    sliders->addWidget(m_preview);
    auto *sliderColumn = new QVBoxLayout;
    sliderColumn->setSpacing(2);
    m_hue = new ColourSlider(ColourSlider::Kind::Hue, this);
    m_hue->setObjectName(QStringLiteral("hueSlider"));
    m_alpha = new ColourSlider(ColourSlider::Kind::Alpha, this);
    m_alpha->setObjectName(QStringLiteral("alphaSlider"));
    sliderColumn->addWidget(m_hue);
    sliderColumn->addWidget(m_alpha);
    sliders->addLayout(sliderColumn, 1);
    m_left->addLayout(sliders);
    m_left->addStretch(1);

    m_hex = new HexColourField(this);
    m_hex->setObjectName(QStringLiteral("hexColour"));
    // Typed colours keep the opacity the slider has.
    connect(m_hex, &HexColourField::colourEntered, this, [this](const QColor &entered) {
        QColor c = entered;
        c.setAlpha(m_alpha->value());
        setColour(c);
    });
    m_right->addWidget(m_hex);

    // The values: one row per colour model, a fixed cell per component so the
    // numbers do not shift while dragging.
    auto *values = new QGridLayout;
    values->setHorizontalSpacing(8);
    values->setVerticalSpacing(2);
    // The normal text colour at a little over half opacity, used for the captions so that they
    // follow the palette in use.
    QPalette muted = palette();
    QColor mutedText = muted.color(QPalette::WindowText);
    mutedText.setAlpha(0x8A);
    muted.setColor(QPalette::WindowText, mutedText);
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("A 100%")) + 4;
    // Each letter of `components` makes one cell and ends its object name, as in "rgb.a" or
    // "hsv.v". showColour() fills the cells by position, so the letters' order and number must
    // match the indexes used there.
    const struct {
        const char *name;
        const char *components;
        QList<QLabel *> *cells;
    } models[] = {{"RGB", "rgba", &m_rgb}, {"HSV", "hsv", &m_hsv}, {"HSL", "hsl", &m_hsl}};
    for (int row = 0; row < 3; ++row) {
        auto *caption = new QLabel(QString::fromLatin1(models[row].name), this);
        caption->setPalette(muted);
        values->addWidget(caption, row, 0);
        const QString prefix = QString::fromLatin1(models[row].name).toLower();
        const QString components = QString::fromLatin1(models[row].components);
        for (int i = 0; i < components.size(); ++i) {
            auto *cell = new QLabel(this);
            cell->setObjectName(prefix + QLatin1Char('.') + components.at(i));
            cell->setMinimumWidth(cellWidth);
            values->addWidget(cell, row, i + 1);
            models[row].cells->append(cell);
        }
    }
    // Column 0 has the captions and columns 1 to 3 the shared components; only the alpha cell is
    // in column 4, which takes the spare width so that the others stay close together.
    values->setColumnStretch(4, 1);
    m_right->addLayout(values);

    m_presets = new SwatchRow(this);
    m_presets->setObjectName(QStringLiteral("presets"));
    // Unlike a typed colour, a picked one brings its own opacity, because setColour() moves the
    // alpha slider too: an opaque swatch sets it to 255.
    connect(m_presets, &SwatchRow::picked, this, &ColourPicker::setColour);
    m_right->addWidget(m_presets);

    m_palettes = new PaletteChooser(this);
    m_palettes->setObjectName(QStringLiteral("palettes"));
    connect(m_palettes, &PaletteChooser::picked, this, &ColourPicker::setColour);
    m_right->addWidget(m_palettes);

    // Eight recent colours in the width of six presets (264 px): smaller
    // swatches.
    m_recentBox = new QWidget(this);
    m_recentBox->setObjectName(QStringLiteral("recentColours"));
    auto *recentColumn = new QVBoxLayout(m_recentBox);
    recentColumn->setContentsMargins(0, 0, 0, 0);
    recentColumn->setSpacing(4);
    m_recentCaption = new QLabel(m_recentBox);
    m_recentCaption->setObjectName(QStringLiteral("recentCaption"));
    m_recentCaption->setPalette(muted);
    QFont small = m_recentCaption->font();
    small.setPixelSize(12);
    m_recentCaption->setFont(small);
    recentColumn->addWidget(m_recentCaption);
    m_recent = new SwatchRow(m_recentBox);
    m_recent->setObjectName(QStringLiteral("recent"));
    // Eight swatches of 26 with seven gaps of 8 make 208 + 56 = 264 px.
    m_recent->setSwatchSize(26, 8);
    connect(m_recent, &SwatchRow::picked, this, &ColourPicker::setColour);
    recentColumn->addWidget(m_recent);
    m_recentBox->hide();
    m_right->addWidget(m_recentBox);

    m_harmonies = new HarmonySuggestions(this);
    m_harmonies->setObjectName(QStringLiteral("harmonies"));
    connect(m_harmonies, &HarmonySuggestions::picked, this, &ColourPicker::setColour);
    m_right->addWidget(m_harmonies);

    connect(m_area, &SaturationValueArea::saturationValueEdited, this, &ColourPicker::changed);
    connect(m_hue, &ColourSlider::valueEdited, this, [this](int hue) {
        // The hue has to be stored before changed() runs, since colour() reads it from here and
        // not from the slider.
        m_hueDegrees = hue;
        m_area->setHue(hue);
        changed();
    });
    connect(m_alpha, &ColourSlider::valueEdited, this, &ColourPicker::changed);

    const QColor start = initial.isValid() ? initial : QColor(Qt::black);
    // A grey reports a hue of -1, which would become -360 degrees; it starts at 0 instead.
    m_hueDegrees = std::max(0.0, double(start.hsvHueF()) * 360.0);
    m_area->setHue(m_hueDegrees);
    m_area->setSaturationValue(start.hsvSaturationF(), start.valueF());
    // The slider takes whole degrees, and 359.7 rounds to 360, which the remainder turns into 0.
    // The exact hue stays in m_hueDegrees.
    m_hue->setValue(int(std::lround(m_hueDegrees)) % 360);
    m_alpha->setValue(start.alpha());
    // Taken from the controls once they are set, so that the starting colour counts as already
    // reported and building the picker emits nothing.
    m_shown = colour().rgba();
    showColour();
    retranslate();
}

void ColourPicker::retranslate()
{
    m_area->setAccessibleName(tr_("saturationBrightness"));
    m_hue->setAccessibleName(tr_("hue"));
    m_alpha->setAccessibleName(tr_("opacity"));
    m_presets->setAccessibleName(tr_("presetColors"));
    m_recent->setAccessibleName(tr_("recentColors"));
}

void ColourPicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Only turns the outer layout and changes sizes; no widget is rebuilt, so the colour and the rows
// are kept.
void ColourPicker::setTwoColumns(bool twoColumns)
{
    if (twoColumns == m_twoColumns)
        return;
    m_twoColumns = twoColumns;
    m_row->setDirection(twoColumns ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_row->setSpacing(twoColumns ? kColumnGap : kOneColumnSpacing);
    const int spacing = twoColumns ? kTwoColumnSpacing : kOneColumnSpacing;
    m_left->setSpacing(spacing);
    m_right->setSpacing(spacing);
    // The width is fixed, so it has to be set anew for each arrangement.
    setFixedWidth(twoColumns ? kAreaSide + kColumnGap + kSideColumn : kAreaSide);
    // Six swatches of 36 with five gaps take 261 px at a gap of 9, within the 264 px column, and
    // 276 px at a gap of 12, within the 300.
    m_presets->setSwatchSize(36, twoColumns ? 9 : 12);
}

// Scales each part to the 0 to 1 range that fromHsvF expects: 180 degrees becomes 0.5 and an alpha
// of 255 becomes 1.
QColor ColourPicker::colour() const
{
    const QColor c = QColor::fromHsvF(float(m_hueDegrees / 360.0), float(m_area->saturation()),
                                      float(m_area->value()), float(m_alpha->value() / 255.0));
    // Whole 8-bit channels, as the colour is stored and drawn.
    return QColor::fromRgba(c.rgba());
}

void ColourPicker::setColour(const QColor &colour)
{
    // Compared as 8-bit values, so setting the colour already shown leaves the controls exactly
    // where they are.
    if (!colour.isValid() || colour.rgba() == m_shown)
        return;
    // A grey keeps the hue shown, and black keeps the saturation too, so the
    // sliders and the marker do not jump.
    if (const float hue = colour.hsvHueF(); hue >= 0) {
        m_hueDegrees = hue * 360.0;
        m_area->setHue(m_hueDegrees);
        m_hue->setValue(int(std::lround(m_hueDegrees)) % 360);
    }
    // With hue 200 and saturation 0.6 shown, setting black leaves both and only takes the value to
    // 0, so raising the value again brings the same tint back.
    const double saturation = colour.valueF() > 0 ? colour.hsvSaturationF() : m_area->saturation();
    m_area->setSaturationValue(saturation, colour.valueF());
    m_alpha->setValue(colour.alpha());
    // The colour reported is the one worked out from the controls, not the argument itself.
    changed();
}

void ColourPicker::setPresets(const QList<QColor> &colours, const QStringList &names)
{
    m_presets->setColours(colours, names);
    // The row has new swatches, so the current one has to be marked again.
    m_presets->setCurrent(colour());
}

void ColourPicker::setRecent(const QList<QColor> &colours)
{
    m_recent->setColours(colours);
    m_recent->setCurrent(colour());
    m_recentBox->setVisible(!colours.isEmpty());
}

// The text is the caller's and retranslate() leaves it alone, so the caller must set it again when
// the language changes.
void ColourPicker::setRecentCaption(const QString &text)
{
    m_recentCaption->setText(text);
}

void ColourPicker::changed()
{
    const QColor c = colour();
    // Before the comparison, because a control can move without changing the colour: at value 0,
    // turning the hue from 0 to 120 still gives black, yet the H figures must follow. No signal is
    // emitted then.
    showColour();
    if (c.rgba() == m_shown)
        return;
    // Stored before the signal, so that a slot handing the same colour back to setColour() returns
    // at once instead of going round again.
    m_shown = c.rgba();
    emit colourChanged(c);
}

void ColourPicker::showColour()
{
    const QColor c = colour();
    // The cast holds because the constructor puts a ColourPreview there; the member is a plain
    // QWidget since that class exists only in this source file.
    static_cast<ColourPreview *>(m_preview)->setColour(c);
    m_alpha->setColour(c);
    m_presets->setCurrent(c);
    m_recent->setCurrent(c);
    m_palettes->setCurrent(c);
    m_hex->setColour(c);
    m_harmonies->setColour(c);

    m_rgb.at(0)->setText(QStringLiteral("R %1").arg(c.red()));
    m_rgb.at(1)->setText(QStringLiteral("G %1").arg(c.green()));
    m_rgb.at(2)->setText(QStringLiteral("B %1").arg(c.blue()));
    m_rgb.at(3)->setText(QStringLiteral("A ") + percent(c.alphaF()));
    // Hue from the picker itself: a grey still shows the hue it is set to.
    m_hsv.at(0)->setText(QStringLiteral("H ") + degrees(m_hueDegrees));
    // Saturation and value come from the area, so black still shows the saturation it is set to.
    m_hsv.at(1)->setText(QStringLiteral("S ") + percent(m_area->saturation()));
    m_hsv.at(2)->setText(QStringLiteral("V ") + percent(m_area->value()));
    m_hsl.at(0)->setText(QStringLiteral("H ") + degrees(m_hueDegrees));
    // These two come from the rounded colour instead, so a grey reads S 0% here; pure red reads S
    // 100% and L 50%.
    m_hsl.at(1)->setText(QStringLiteral("S ") + percent(c.hslSaturationF()));
    m_hsl.at(2)->setText(QStringLiteral("L ") + percent(c.lightnessF()));
}
