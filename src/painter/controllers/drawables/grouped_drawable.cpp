/*
 * Passes the same canvas and size to each member in turn, so later members act on what earlier
 * ones painted.
 */
#include "painter/controllers/drawables/grouped_drawable.h"

GroupedDrawable::GroupedDrawable(DrawableList drawables, bool hidden)
    : Drawable(hidden), m_drawables(std::move(drawables))
{
}

void GroupedDrawable::draw(QPainter &canvas, const QSizeF &size) const
{
    for (const DrawablePtr &drawable : m_drawables)
        drawable->draw(canvas, size);
}
