#include "app/modules/widgets/paint/replace_draft_dialog.h"

#include "app/common/ui_kit.h"
#include "framework/translation_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReplaceDraftDialog::ReplaceDraftDialog(QWidget *parent) : QFrame(parent)
{
    UiKit::makeDialogCard(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(UiKit::dialogTitle(tr_("replaceDraftTitle"), 20, this));
    auto *text = new QLabel(tr_("replaceDraftDescription"), this);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_cancel = UiKit::filledButton(tr_("cancel"), UiKit::colours().inkMuted, this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_replace = UiKit::filledButton(tr_("replace"), UiKit::colours().destructiveFill, this);
    m_replace->setObjectName(QStringLiteral("replace"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_replace);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &ReplaceDraftDialog::cancelled);
    connect(m_replace, &QPushButton::clicked, this, &ReplaceDraftDialog::replaced);
}
