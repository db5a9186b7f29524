#include "app/modules/widgets/paint/colour_card.h"
#include "app/common/ui_kit.h"

#include "app/helper/chosen_palette.h"
#include "app/helper/recent_colours.h"
#include "app/modules/widgets/colour_picker/colour_picker.h"
#include "app/modules/widgets/colour_picker/palette_chooser.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Room the dialog route leaves around a card, top and bottom together.
constexpr int kRouteMargin = 48;

// The six presets (the Material palette's red, yellow, teal, green, blue and
// brown), each with its name's text key.
const struct {
    QRgb colour;
    const char *nameKey;
} kPresets[] = {{0xFFF44336, "colorRed"},   {0xFFFFEB3B, "colorYellow"}, {0xFF009688, "colorTeal"},
                {0xFF4CAF50, "colorGreen"}, {0xFF2196F3, "colorBlue"},   {0xFF795548, "colorBrown"}};

QStringList presetNames()
{
    QStringList names;
    for (const auto &preset : kPresets)
        names << tr_(preset.nameKey);
    return names;
}
} // namespace

ColourCard::ColourCard(const QColor &initial, int availableHeight, QWidget *parent) : QFrame(parent)
{
    UiKit::makeDialogCard(this);
    setAccessibleName(tr_("pickColor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    m_title = UiKit::dialogTitle(tr_("pickColor"), 25, this);
    column->addWidget(m_title);

    // Our own picker; the six presets are fixed here.
    m_picker = new ColourPicker(initial, this);
    m_picker->setObjectName(QStringLiteral("colourPicker"));
    QList<QColor> presets;
    for (const auto &preset : kPresets)
        presets << QColor::fromRgba(preset.colour);
    m_picker->setPresets(presets, presetNames());
    m_picker->setRecent(RecentColours::colours());
    m_picker->setRecentCaption(tr_("recentColors"));
    m_picker->palettes()->setPalette(ChosenPalette::id());
    connect(m_picker->palettes(), &PaletteChooser::paletteChosen, this, &ChosenPalette::store);
    connect(m_picker, &ColourPicker::colourChanged, this, &ColourCard::colourPicked);
    column->addWidget(m_picker, 0, Qt::AlignHCenter);

    m_close = UiKit::filledButton(tr_("close"), UiKit::colours().darkFill, this);
    m_close->setObjectName(QStringLiteral("closeColourDialog"));
    connect(m_close, &QPushButton::clicked, this, &ColourCard::closeRequested);
    auto *closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(48, 0, 48, 0);
    closeRow->addWidget(m_close);
    column->addLayout(closeRow);

    if (sizeHint().height() + kRouteMargin > availableHeight) {
        // Too short for one column: the area and sliders move left of the
        // rest, which takes some 400 px off the height.
        m_picker->setTwoColumns(true);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(8);
    }
}

bool ColourCard::isTwoColumns() const
{
    return m_picker->twoColumns();
}

void ColourCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void ColourCard::retranslate()
{
    m_title->setText(tr_("pickColor"));
    setAccessibleName(m_title->text());
    m_close->setText(tr_("close"));
    m_picker->setRecentCaption(tr_("recentColors"));
    m_picker->presets()->setNames(presetNames());
}
