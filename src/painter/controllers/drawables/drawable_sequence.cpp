/*
 * Makes new versions of a drawable sequence, each a count over a shared store. Appending tries
 * three ways in turn: reuse slots that already hold the same drawables, write into free slots
 * behind the newest version, or copy into a larger store. Shortening only lowers the count, and
 * comparing reads slots only when the stores differ.
 */
#include "painter/controllers/drawables/drawable_sequence.h"
#include <algorithm>

namespace {
constexpr qsizetype kSmallestRoom = 16;
} // namespace

DrawableSequence::DrawableSequence(const DrawableList &list)
{
    if (list.isEmpty())
        return;
    // Above the smallest room the fit is exact: a list of 40 gets 40 slots, so appending to it
    // copies.
    m_store = std::make_shared<Store>(std::max(kSmallestRoom, list.size()));
    std::copy(list.cbegin(), list.cend(), m_store->items.get());
    m_store->used = list.size();
    m_count = list.size();
}

std::shared_ptr<DrawableSequence::Store> DrawableSequence::copiedStore(qsizetype more) const
{
    // Twice the new length: 40 drawables and one more get 82 slots, leaving 41 free.
    auto store = std::make_shared<Store>(std::max(kSmallestRoom, 2 * (m_count + more)));
    if (m_count > 0)
        std::copy(begin(), end(), store->items.get());
    store->used = m_count;
    return store;
}

DrawableSequence DrawableSequence::appended(const DrawablePtr &drawable) const
{
    return appended(std::span<const DrawablePtr>(&drawable, 1));
}

DrawableSequence DrawableSequence::appended(std::span<const DrawablePtr> drawables) const
{
    const auto more = qsizetype(drawables.size());
    if (more == 0)
        return *this;
    if (m_store) {
        Store &store = *m_store;
        // The store already goes on with these drawables (a version that
        // had them): that version again.
        if (m_count + more <= store.used &&
            std::equal(drawables.begin(), drawables.end(), store.items.get() + m_count))
            return DrawableSequence(m_store, m_count + more);
        // The newest version, with room: written in place, seen by no
        // version before.
        if (store.used == m_count && m_count + more <= store.capacity) {
            std::copy(drawables.begin(), drawables.end(), store.items.get() + m_count);
            store.used += more;
            return DrawableSequence(m_store, m_count + more);
        }
    }
    // An empty sequence without a store comes here too.
    std::shared_ptr<Store> store = copiedStore(more);
    std::copy(drawables.begin(), drawables.end(), store->items.get() + m_count);
    store->used += more;
    return DrawableSequence(std::move(store), m_count + more);
}

DrawableSequence DrawableSequence::first(qsizetype count) const
{
    Q_ASSERT(count >= 0 && count <= m_count);
    if (count == 0)
        return {};
    // Slots past `count` keep their drawables alive, which lets a redo find them.
    return DrawableSequence(m_store, count);
}

qsizetype DrawableSequence::commonPrefix(const DrawableSequence &other) const
{
    const qsizetype limit = std::min(m_count, other.m_count);
    // Slots are written once, so within one store the shorter version begins the longer.
    if (limit == 0 || m_store == other.m_store)
        return limit;
    const auto mismatch = std::mismatch(begin(), begin() + limit, other.begin());
    return qsizetype(mismatch.first - begin());
}

DrawableList DrawableSequence::toList() const
{
    return DrawableList(begin(), end());
}
