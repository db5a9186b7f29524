/*
 * Empties or doubles the table, leaving the free slots that end add()'s probing.
 */
#include "painter/fill/pass_table.h"

void PassTable::clear()
{
    std::fill(m_entries.begin(), m_entries.end(), Entry{kEmpty, 0});
    m_count = 0;
    m_last = 0;
}

void PassTable::grow()
{
    std::vector<Entry> old = std::move(m_entries);
    ++m_bits;
    m_entries.assign(std::size_t(1) << m_bits, Entry{kEmpty, 0});
    m_count = 0;
    m_last = 0;
    // Slots depend on m_bits, so rehash: 2049 entries enter 8192 slots.
    for (const Entry &e : old) {
        if (e.key != kEmpty)
            add(std::int32_t(e.key >> 32), std::int32_t(e.key & 0xFFFFFFFFu), e.level);
    }
}
