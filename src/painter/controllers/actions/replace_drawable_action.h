/*
 * Holds the two drawables of a swap and overrides merging so that consecutive swaps can collapse.
 * A swap that finds nothing returns false, yet the base class still marks the action performed, so
 * a following unperform is allowed and searches for the new drawable in turn.
 */
#pragma once
#include "painter/controllers/actions/action.h"
#include "painter/controllers/drawables/drawable.h"

// Puts one drawable in place of another; the results tell whether the drawable
// to replace was found.
class ReplaceDrawableAction : public ControllerActionOf<bool, bool> {
public:
    ReplaceDrawableAction(DrawablePtr oldDrawable, DrawablePtr newDrawable)
        : m_oldDrawable(std::move(oldDrawable)), m_newDrawable(std::move(newDrawable))
    {
    }

    const DrawablePtr &oldDrawable() const { return m_oldDrawable; }
    const DrawablePtr &newDrawable() const { return m_newDrawable; }
    QString kindName() const override { return QStringLiteral("ReplaceDrawableAction"); }

protected:
    bool performImpl(PainterController &controller) override;
    bool unperformImpl(PainterController &controller) override;
    ControllerActionPtr mergeImpl(const ControllerActionPtr &previousAction) override;

private:
    static bool replace(PainterController &controller, const DrawablePtr &from, const DrawablePtr &to);

    const DrawablePtr m_oldDrawable;
    const DrawablePtr m_newDrawable;
};
