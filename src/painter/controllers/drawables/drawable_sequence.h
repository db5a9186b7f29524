#pragma once
#include "painter/controllers/drawables/drawable.h"
#include <memory>
#include <span>

// The drawables of a drawing as an immutable sequence whose versions share
// one store. A drawing changes a stroke at a time: each new stroke is the old
// sequence with one more drawable, each undo the old one with one fewer.
// Such versions share one append-only store of drawable slots: a version sees
// only its first size() slots, which are never written again, so every
// version stays immutable, while appending to the newest version, taking a
// beginning and comparing two versions of one store cost the same on a long
// drawing as on a short one.
//
// Appending to a version that is not the newest of its store shares the
// store too when the store already goes on with the very drawables appended
// (a redo, or a new stroke after an undo that puts back what lay there);
// otherwise, and when the store's room runs out, the version's drawables
// move to a store of their own with twice the room.
//
// Reading works on any thread. New versions are made on one thread at a time
// (the controller's).
class DrawableSequence {
public:
    DrawableSequence() = default;
    // The drawables of `list`, in order (implicit: a list reads as a sequence).
    DrawableSequence(const DrawableList &list);

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const DrawablePtr &at(qsizetype index) const { return m_store->items[index]; }
    const DrawablePtr &operator[](qsizetype index) const { return at(index); }
    const DrawablePtr &last() const { return at(m_count - 1); }
    // The slots, valid while this sequence lives.
    const DrawablePtr *constData() const { return m_store ? m_store->items.get() : nullptr; }
    const DrawablePtr *begin() const { return constData(); }
    const DrawablePtr *end() const { return constData() + m_count; }
    std::span<const DrawablePtr> span() const { return {constData(), size_t(m_count)}; }

    // This sequence followed by `drawable` / by `drawables`.
    DrawableSequence appended(const DrawablePtr &drawable) const;
    DrawableSequence appended(std::span<const DrawablePtr> drawables) const;
    // The first `count` drawables (0 <= count <= size()).
    DrawableSequence first(qsizetype count) const;

    // How many drawables from the first `other` holds too, in the same
    // places (compared by identity): at once for versions of one store.
    qsizetype commonPrefix(const DrawableSequence &other) const;
    bool operator==(const DrawableSequence &other) const
    {
        return m_count == other.m_count && commonPrefix(other) == m_count;
    }
    bool operator!=(const DrawableSequence &other) const { return !(*this == other); }

    DrawableList toList() const;

private:
    struct Store {
        explicit Store(qsizetype room) : items(new DrawablePtr[size_t(room)]), capacity(room) {}
        std::unique_ptr<DrawablePtr[]> items;
        const qsizetype capacity;
        // Slots written, from the first: each is written once.
        qsizetype used = 0;
    };

    DrawableSequence(std::shared_ptr<Store> store, qsizetype count)
        : m_store(std::move(store)), m_count(count)
    {
    }
    // A store of its own holding this sequence's drawables, with room for `more`.
    std::shared_ptr<Store> copiedStore(qsizetype more) const;

    std::shared_ptr<Store> m_store;
    qsizetype m_count = 0;
};

inline std::span<const DrawablePtr> spanOf(const DrawableList &list)
{
    return {list.constData(), size_t(list.size())};
}
