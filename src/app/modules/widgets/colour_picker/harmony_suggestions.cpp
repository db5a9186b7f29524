/*
 * Builds a captioned column of swatches for each entry of ColourHarmonies::all() and recolours
 * them all when setColour() brings another base colour. m_captions and m_rows are filled in one
 * loop and share that list's index, so its order and size have to stay the same while the widget
 * lives. A pick in any row comes out through the one picked signal.
 */
#include "app/modules/widgets/colour_picker/harmony_suggestions.h"

#include "app/modules/widgets/colour_picker/colour_harmonies.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

HarmonySuggestions::HarmonySuggestions(QWidget *parent) : AccessibleGroup(parent)
{
    // The cast is unchecked: the base class must have made a QHBoxLayout by now.
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->setSpacing(14);
    QPalette muted = palette();
    QColor mutedText = muted.color(QPalette::WindowText);
    // 0x8A is 138 of 255, so captions take the window's text colour at about 54% opacity.
    mutedText.setAlpha(0x8A);
    muted.setColor(QPalette::WindowText, mutedText);
    for (const ColourHarmony &harmony : ColourHarmonies::all()) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        auto *caption = new QLabel(this);
        caption->setPalette(muted);
        QFont small = caption->font();
        small.setPixelSize(12);
        caption->setFont(small);
        column->addWidget(caption);
        auto *swatches = new SwatchRow(this);
        swatches->setObjectName(QString::fromLatin1(harmony.nameKey));
        swatches->setSwatchSize(26, 4);
        // White only stands in until the first setColour(), but it makes the swatches exist from
        // the start.
        swatches->setColours(harmony.of(Qt::white));
        connect(swatches, &SwatchRow::picked, this, &HarmonySuggestions::picked);
        column->addWidget(swatches);
        row->addLayout(column);
        m_captions << caption;
        m_rows << swatches;
    }
    row->addStretch(1);
    // Runs after the loop, since it indexes both lists.
    retranslate();
}

void HarmonySuggestions::setColour(const QColor &colour)
{
    const QList<ColourHarmony> &harmonies = ColourHarmonies::all();
    for (qsizetype i = 0; i < harmonies.size(); ++i)
        m_rows.at(i)->setColours(harmonies.at(i).of(colour));
}

void HarmonySuggestions::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    AccessibleGroup::changeEvent(event);
}

void HarmonySuggestions::retranslate()
{
    setAccessibleName(tr_("harmonyColors"));
    const QList<ColourHarmony> &harmonies = ColourHarmonies::all();
    for (qsizetype i = 0; i < harmonies.size(); ++i) {
        m_captions.at(i)->setText(tr_(harmonies.at(i).nameKey));
        // The row takes its spoken name from its caption, so the caption's text has to be set
        // first.
        m_rows.at(i)->setAccessibleName(m_captions.at(i)->text());
    }
}
