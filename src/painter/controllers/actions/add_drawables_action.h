/*
 * Records one addition to the drawing as an undoable action, keeping the shared drawables so that
 * undo can find them by identity and redo can append the same objects.
 */
#pragma once
#include "painter/controllers/actions/action.h"
#include "painter/controllers/drawables/drawable.h"

// Appends drawables to the drawing.
class AddDrawablesAction : public ControllerActionOf<void, void> {
public:
    explicit AddDrawablesAction(DrawableList drawables) : m_drawables(std::move(drawables)) {}

    const DrawableList &drawables() const { return m_drawables; }
    QString kindName() const override { return QStringLiteral("AddDrawablesAction"); }

protected:
    void performImpl(PainterController &controller) override;
    void unperformImpl(PainterController &controller) override;

private:
    const DrawableList m_drawables;
};
