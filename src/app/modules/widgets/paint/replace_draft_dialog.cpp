/*
 * Lays out a question card with two buttons and passes their clicks on as signals; it neither
 * closes itself nor touches the draft. The texts are read once, in the language current at
 * construction.
 */
#include "app/modules/widgets/paint/replace_draft_dialog.h"

#include "app/common/ui_kit.h"
#include "framework/translation_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReplaceDraftDialog::ReplaceDraftDialog(QWidget *parent) : QFrame(parent)
{
    // questionCard() returns the row for the buttons, so both can be added only after it.
    QHBoxLayout *buttons =
        UiKit::questionCard(this, tr_("replaceDraftTitle"), tr_("replaceDraftDescription"));
    // What a reader hears of the dialog: its title and its question.
    setAccessibleName(tr_("replaceDraftTitle"));
    setAccessibleDescription(tr_("replaceDraftDescription"));
    m_cancel = UiKit::filledButton(tr_("cancel"), UiKit::colours().inkMuted, this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_replace = UiKit::filledButton(tr_("replace"), UiKit::colours().destructiveFill, this);
    m_replace->setObjectName(QStringLiteral("replace"));
    // Cancel goes in first, ahead of the destructive button in the row and in the default Tab
    // order.
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_replace);
    connect(m_cancel, &QPushButton::clicked, this, &ReplaceDraftDialog::cancelled);
    connect(m_replace, &QPushButton::clicked, this, &ReplaceDraftDialog::replaced);
}
