/*
 * Builds the card that asks what to do with unsaved changes, and turns each button's click into a
 * signal of its own. The card does not close itself; LeaveGuard::ask() connects to the signals and
 * acts on them.
 */
#include "app/modules/widgets/paint/leave_dialog.h"
#include "app/common/ui_kit.h"

#include "framework/translation_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LeaveDialog::LeaveDialog(QWidget *parent) : QFrame(parent)
{
    QHBoxLayout *buttons = UiKit::questionCard(this, tr_("saveTitle"), tr_("saveDescription"));
    // What a reader hears of the dialog: its title and its question.
    setAccessibleName(tr_("saveTitle"));
    setAccessibleDescription(tr_("saveDescription"));
    m_cancel = UiKit::filledButton(tr_("cancel"), UiKit::colours().inkMuted, this);
    // Object names stay the same in every language, unlike the button labels.
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_discard = UiKit::filledButton(tr_("discard"), UiKit::colours().destructiveFill, this);
    m_discard->setObjectName(QStringLiteral("discard"));
    m_save = UiKit::filledButton(tr_("save"), UiKit::colours().safeFill, this);
    m_save->setObjectName(QStringLiteral("save"));
    // The order of these calls is the order of the buttons in the row.
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_discard);
    buttons->addWidget(m_save);
    connect(m_cancel, &QPushButton::clicked, this, &LeaveDialog::cancelled);
    connect(m_discard, &QPushButton::clicked, this, &LeaveDialog::discarded);
    connect(m_save, &QPushButton::clicked, this, &LeaveDialog::saved);
}
