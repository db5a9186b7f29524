#pragma once
// The question asked before a draft is deleted.
#include "app/modules/widgets/delete_question_dialog.h"

class DraftDeleteDialog : public DeleteQuestionDialog {
    Q_OBJECT
public:
    explicit DraftDeleteDialog(QWidget *parent = nullptr)
        : DeleteQuestionDialog(QStringLiteral("deleteTitle"), QStringLiteral("deleteDescription"), parent)
    {
        setObjectName(QStringLiteral("draftDeleteDialog"));
    }
};
