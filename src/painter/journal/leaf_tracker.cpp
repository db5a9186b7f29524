/*
 * Keeps a drawing's leaves in one flat list, with the offset where each drawable's leaves end.
 * Following a new value cuts the list back to the drawables both share, then adds the leaves of
 * the rest. The change returned may keep more, as it also compares leaf by leaf.
 */
#include "painter/journal/leaf_tracker.h"
#include "painter/controllers/drawables/grouped_drawable.h"

#include <algorithm>

LeafTracker::LeafTracker() : m_value(nullptr, {})
{
}

LeafTracker::LeafTracker(const PainterControllerValue &value) : LeafTracker()
{
    follow(value);
}

DrawingJournal::Change LeafTracker::follow(const PainterControllerValue &value)
{
    const qsizetype kept = m_value.commonPrefix(value);
    const qsizetype keptLeaves = kept > 0 ? m_leafEnd[size_t(kept - 1)] : 0;
    std::vector<DrawablePtr> after;
    std::vector<qsizetype> ends;
    for (qsizetype i = kept; i < value.drawableCount(); ++i) {
        GroupedDrawable::forEachLeaf(DrawableList{value.drawableAt(i)},
                                     [&after](const DrawablePtr &leaf) { after.push_back(leaf); });
        ends.push_back(keptLeaves + qsizetype(after.size()));
    }
    // Leaves regrouped in new drawables (a group of what was there) are
    // still the same leaves.
    size_t same = 0;
    while (same < after.size() && size_t(keptLeaves) + same < m_leaves.size() &&
           m_leaves[size_t(keptLeaves) + same] == after[same])
        ++same;
    DrawingJournal::Change change;
    // From A(a, b), c to A(a, b), G(c, d): two leaves kept by drawable, c matches, so keep is 3
    // and d is appended.
    change.keep = keptLeaves + qsizetype(same);
    // Copied before the move below takes the pointers out of `after`.
    change.appended = DrawableList(after.begin() + qsizetype(same), after.end());

    m_leaves.resize(size_t(keptLeaves));
    m_leaves.insert(m_leaves.end(), std::make_move_iterator(after.begin()),
                    std::make_move_iterator(after.end()));
    m_leafEnd.resize(size_t(kept));
    m_leafEnd.insert(m_leafEnd.end(), ends.begin(), ends.end());
    m_value = value;
    return change;
}

bool LeafTracker::sameLeaves(const LeafTracker &other) const
{
    if (m_leaves.size() != other.m_leaves.size())
        return false;
    const qsizetype count = m_value.drawableCount();
    if (count == other.m_value.drawableCount() && m_value.commonPrefix(other.m_value) == count)
        return true;
    // Drawables that differ may still hold the same leaves, grouped otherwise.
    return m_leaves == other.m_leaves;
}
