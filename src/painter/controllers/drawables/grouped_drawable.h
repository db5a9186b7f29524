#pragma once
#include "painter/controllers/drawables/drawable.h"

// Several drawables painted as one, in list order. Made when an erase gesture
// starts, so that the erase stroke only clears what lies beneath it.
class GroupedDrawable : public Drawable {
public:
    explicit GroupedDrawable(DrawableList drawables, bool hidden = false);

    const DrawableList &drawables() const { return m_drawables; }
    void draw(QPainter &canvas, const QSizeF &size) const override;

private:
    const DrawableList m_drawables;
};
