#pragma once
#include "painter/controllers/actions/action.h"

// Wraps the whole drawing into one grouped drawable (it paints the same). The
// input no longer groups before an erase stroke: an erase stroke lies flat in
// the list and clears only what was drawn before it all the same.
class MergeDrawablesAction : public ControllerActionOf<void, void> {
public:
    MergeDrawablesAction() = default;
    QString kindName() const override { return QStringLiteral("MergeDrawablesAction"); }

protected:
    void performImpl(PainterController &controller) override;
    void unperformImpl(PainterController &controller) override;
};
