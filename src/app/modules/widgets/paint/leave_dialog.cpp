#include "app/modules/widgets/paint/leave_dialog.h"
#include "app/common/ui_kit.h"

#include "app/modules/widgets/paint/paint_style.h"
#include "framework/translation_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LeaveDialog::LeaveDialog(QWidget *parent) : QFrame(parent)
{
    UiKit::makeDialogCard(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(UiKit::dialogTitle(tr_("saveTitle"), 20, this));
    auto *text = new QLabel(tr_("saveDescription"), this);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_cancel = UiKit::filledButton(tr_("cancel"), UiKit::colours().inkMuted, this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_discard = UiKit::filledButton(tr_("discard"), UiKit::colours().destructiveFill, this);
    m_discard->setObjectName(QStringLiteral("discard"));
    m_save = UiKit::filledButton(tr_("save"), UiKit::colours().safeFill, this);
    m_save->setObjectName(QStringLiteral("save"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_discard);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &LeaveDialog::cancelled);
    connect(m_discard, &QPushButton::clicked, this, &LeaveDialog::discarded);
    connect(m_save, &QPushButton::clicked, this, &LeaveDialog::saved);
}
