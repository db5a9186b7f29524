#include "painter/controllers/drawables/grouped_drawable.h"

GroupedDrawable::GroupedDrawable(DrawableList drawables, bool hidden)
    : Drawable(hidden), m_drawables(std::move(drawables))
{
}

GroupedDrawable::~GroupedDrawable()
{
    // Destroying a member that is the last owner of a group would destroy
    // that group's members from inside it, one stack frame per level: such
    // groups are emptied here first, into a list of their own.
    std::vector<DrawablePtr> pending;
    auto takeMembers = [&pending](const GroupedDrawable &group) {
        DrawableList members;
        members.swap(group.m_drawables);
        // Members shared with another list stay owned there.
        if (!members.isDetached())
            return;
        for (DrawablePtr &member : members)
            pending.push_back(std::move(member));
    };
    takeMembers(*this);
    while (!pending.empty()) {
        DrawablePtr drawable = std::move(pending.back());
        pending.pop_back();
        if (drawable.use_count() == 1) {
            if (const auto *group = dynamic_cast<const GroupedDrawable *>(drawable.get()))
                takeMembers(*group);
        }
    }
}

void GroupedDrawable::draw(QPainter &canvas, const QSizeF &size) const
{
    forEachLeaf(m_drawables, [&](const DrawablePtr &leaf) { leaf->draw(canvas, size); });
}

std::optional<QRectF> GroupedDrawable::paintBounds() const
{
    std::optional<QRectF> united = QRectF();
    forEachLeaf(m_drawables, [&](const DrawablePtr &leaf) {
        if (!united)
            return;
        const std::optional<QRectF> bounds = leaf->paintBounds();
        if (!bounds)
            united.reset();
        else if (!bounds->isNull())
            *united = united->isNull() ? *bounds : united->united(*bounds);
    });
    return united;
}
