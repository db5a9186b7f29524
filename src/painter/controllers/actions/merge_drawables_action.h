#pragma once
#include "painter/controllers/actions/action.h"

// Wraps the whole drawing into one grouped drawable, so that a following erase
// stroke clears what lies beneath it and nothing painted later.
class MergeDrawablesAction : public ControllerActionOf<void, void> {
public:
    MergeDrawablesAction() = default;
    QString kindName() const override { return QStringLiteral("MergeDrawablesAction"); }

protected:
    void performImpl(PainterController &controller) override;
    void unperformImpl(PainterController &controller) override;
};
