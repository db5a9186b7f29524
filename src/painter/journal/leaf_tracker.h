#pragma once
#include "painter/controllers/painter_controller.h"
#include "painter/journal/drawing_journal.h"
#include <vector>

// The leaves of a drawing (see DrawingJournal) in one state, and the change
// that turns them into those of a later state, worked out in the time of
// what changed rather than of the drawing: the drawables both states begin
// with (PainterControllerValue::commonPrefix, at once for states of one
// drawing) keep their leaves, and only the drawables after them are opened.
class LeafTracker {
public:
    LeafTracker();
    explicit LeafTracker(const PainterControllerValue &value);

    qsizetype leafCount() const { return qsizetype(m_leaves.size()); }
    // The change from the leaves followed so far to those of `value`, whose
    // leaves are followed from then on.
    DrawingJournal::Change follow(const PainterControllerValue &value);
    // Whether both follow the same leaves.
    bool sameLeaves(const LeafTracker &other) const;

private:
    PainterControllerValue m_value;
    // Where the leaves of each drawable of m_value end.
    std::vector<qsizetype> m_leafEnd;
    std::vector<DrawablePtr> m_leaves;
};
