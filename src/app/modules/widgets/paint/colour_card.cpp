#include "app/modules/widgets/paint/colour_card.h"
#include "app/common/ui_kit.h"

#include "app/helper/recent_colours.h"
#include "app/modules/widgets/colour_picker/colour_picker.h"
#include "app/modules/widgets/paint/paint_style.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Room the dialog route leaves around a card, top and bottom together.
constexpr int kRouteMargin = 48;
} // namespace

ColourCard::ColourCard(const QColor &initial, int availableHeight, QWidget *parent) : QFrame(parent)
{
    UiKit::makeDialogCard(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    m_title = UiKit::dialogTitle(tr_("pickColor"), 25, this);
    column->addWidget(m_title);

    // Our own picker; the six presets (red, yellow, teal, green, blue, brown)
    // are fixed here.
    m_picker = new ColourPicker(initial, this);
    m_picker->setObjectName(QStringLiteral("colourPicker"));
    m_picker->setPresets({QColor(0xFFF44336), QColor(0xFFFFEB3B), QColor(0xFF009688), QColor(0xFF4CAF50),
                          QColor(0xFF2196F3), QColor(0xFF795548)});
    m_picker->setRecent(RecentColours::colours());
    m_picker->setRecentCaption(tr_("recentColors"));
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
        // Too short for one column: the area moves left of the sliders,
        // values and presets, which takes some 200 px off the height.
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
    m_close->setText(tr_("close"));
    m_picker->setRecentCaption(tr_("recentColors"));
}
