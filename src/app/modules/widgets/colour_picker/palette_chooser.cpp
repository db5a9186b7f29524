/*
 * Shows one of the curated palettes, chosen in a combo box, as a grid of swatches. An index in the
 * combo box is also the index in ColourPalettes::all(), and the code relies on that match
 * throughout. A change of index, by user or code, leads to showPalette(), while paletteChosen
 * hangs on the activated signal, which Qt sends only for the user's choice.
 */
#include "app/modules/widgets/colour_picker/palette_chooser.h"

#include "app/modules/widgets/colour_picker/colour_palettes.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "framework/translation_service.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Sixteen colours in two lines of eight fit the picker's narrow column.
constexpr int kColumns = 8;
constexpr int kSwatch = 28;
constexpr int kSpacing = 4;
} // namespace

PaletteChooser::PaletteChooser(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("paletteCaption"));
    top->addWidget(m_caption);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("paletteList"));
    // Empty items fix the number of entries; retranslate() fills in their texts. The first one
    // added also makes index 0 current.
    for (qsizetype i = 0; i < ColourPalettes::all().size(); ++i)
        m_list->addItem(QString());
    top->addWidget(m_list, 1);
    m_caption->setBuddy(m_list);
    column->addLayout(top);

    m_swatches = new SwatchRow(this);
    m_swatches->setObjectName(QStringLiteral("paletteColours"));
    m_swatches->setSwatchSize(kSwatch, kSpacing);
    m_swatches->setColumns(kColumns);
    m_swatches->setRoving(true);
    // Made now, all that a palette may need, so that they keep their place
    // in the Tab order whichever palette shows.
    m_swatches->setColours(QList<QColor>(ColourPalettes::maxColours, Qt::white));
    connect(m_swatches, &SwatchRow::picked, this, &PaletteChooser::picked);
    column->addWidget(m_swatches);

    connect(m_list, &QComboBox::currentIndexChanged, this, &PaletteChooser::showPalette);
    // Qt sends activated even when the user chooses the entry that is already current, so
    // paletteChosen can repeat an id.
    connect(m_list, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            emit paletteChosen(QString::fromLatin1(ColourPalettes::all().at(index).id));
    });
    retranslate();
    // Index 0 became current before the signals were connected, so the first palette has to be
    // shown by hand. This also replaces the white placeholders.
    showPalette(0);
}

void PaletteChooser::setPalette(const QString &id)
{
    // A negative result of indexOf() becomes 0, the first palette.
    const int index = std::max(0, ColourPalettes::indexOf(id));
    if (index == m_list->currentIndex())
        return;
    m_list->setCurrentIndex(index); // shows it
}

QString PaletteChooser::paletteId() const
{
    const int index = m_list->currentIndex();
    return index >= 0 ? QString::fromLatin1(ColourPalettes::all().at(index).id) : QString();
}

void PaletteChooser::setCurrent(const QColor &colour)
{
    m_swatches->setCurrent(colour);
}

void PaletteChooser::showPalette(int index)
{
    // The combo box reports -1 when nothing is selected, and the swatches then stay as they are.
    if (index < 0)
        return;
    const ColourPalette &palette = ColourPalettes::all().at(index);
    // A palette with fewer colours than the grid has swatches leaves the rest hidden, ready for a
    // longer one.
    m_swatches->setColours(palette.qColours(), palette.colourNames());
    m_swatches->setAccessibleName(tr_(palette.nameKey));
}

void PaletteChooser::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PaletteChooser::retranslate()
{
    m_caption->setText(tr_("palette"));
    m_list->setAccessibleName(tr_("palette"));
    const QList<ColourPalette> &palettes = ColourPalettes::all();
    for (qsizetype i = 0; i < palettes.size(); ++i)
        m_list->setItemText(int(i), tr_(palettes.at(i).nameKey));
    // Only names are replaced here, so the colours, the ringed swatch and the Tab stop stay as
    // they were.
    if (const int index = m_list->currentIndex(); index >= 0) {
        m_swatches->setNames(palettes.at(index).colourNames());
        m_swatches->setAccessibleName(tr_(palettes.at(index).nameKey));
    }
}
