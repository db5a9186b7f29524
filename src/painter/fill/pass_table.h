#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The highest pass met between each two basins (open addressing): a pass
// between basins a and b at a level (a squared distance to the lines) is
// added as often as it is met, and the table keeps the highest.
class PassTable {
public:
    struct Entry {
        // The lower basin in the top 32 bits, the higher in the low 32.
        std::uint64_t key;
        int level;
    };

    PassTable() : m_entries(std::size_t(1) << m_bits, Entry{kEmpty, 0}) {}

    void add(std::int32_t a, std::int32_t b, int level)
    {
        if (a > b)
            std::swap(a, b);
        const std::uint64_t key = (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
        // The same two basins as the last time, mostly.
        if (key == m_entries[m_last].key) {
            m_entries[m_last].level = std::max(m_entries[m_last].level, level);
            return;
        }
        const std::size_t mask = m_entries.size() - 1;
        std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - m_bits));
        while (m_entries[i].key != kEmpty && m_entries[i].key != key)
            i = (i + 1) & mask;
        if (m_entries[i].key == key) {
            m_entries[i].level = std::max(m_entries[i].level, level);
        } else {
            m_entries[i] = {key, level};
            if (++m_count * 2 > m_entries.size()) {
                grow();
                return;
            }
        }
        m_last = i;
    }

    std::size_t size() const { return m_count; }

    // visit(a, b, level) for each two basins met, a < b.
    template <typename Visit> void forEach(const Visit &visit) const
    {
        for (const Entry &e : m_entries) {
            if (e.key != kEmpty)
                visit(std::int32_t(e.key >> 32), std::int32_t(e.key & 0xFFFFFFFFu), e.level);
        }
    }

    // Empty again, keeping its room.
    void clear();

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    void grow();

    int m_bits = 12;
    std::vector<Entry> m_entries;
    std::size_t m_count = 0;
    std::size_t m_last = 0;
};
