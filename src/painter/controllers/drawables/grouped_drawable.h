#pragma once
#include "painter/controllers/drawables/drawable.h"
#include <utility>
#include <vector>

// Several drawables painted as one, in list order (see
// PainterController::groupDrawables). Groups may nest as deep as they were
// made: drawing, bounding and destroying one walk the nesting with a list of
// their own, never by recursion, so no depth outgrows the stack.
class GroupedDrawable : public Drawable {
public:
    explicit GroupedDrawable(DrawableList drawables, bool hidden = false);
    ~GroupedDrawable() override;

    const DrawableList &drawables() const { return m_drawables; }
    // Its leaves one by one: the same pixels.
    void draw(QPainter &canvas, const QSizeF &size) const override;
    std::optional<QRectF> paintBounds() const override;

    // Calls `visit` with every drawable of `drawables` that is not a group,
    // in paint order: the members of a group (at any depth) in its place.
    template <class Visit> static void forEachLeaf(const DrawableList &drawables, Visit &&visit)
    {
        // Lists still to walk, each with the next position in it.
        std::vector<std::pair<const DrawableList *, qsizetype>> stack{{&drawables, 0}};
        while (!stack.empty()) {
            auto &[list, next] = stack.back();
            if (next == list->size()) {
                stack.pop_back();
                continue;
            }
            const DrawablePtr &drawable = list->at(next++);
            if (const auto *group = dynamic_cast<const GroupedDrawable *>(drawable.get()))
                stack.emplace_back(&group->m_drawables, 0);
            else
                visit(drawable);
        }
    }

private:
    // Emptied by the destructor alone, which takes apart the groups it
    // alone holds one after another.
    mutable DrawableList m_drawables;
};
