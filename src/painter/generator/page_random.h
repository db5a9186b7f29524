#pragma once
// The generator's own random source (SplitMix64): its numbers depend on the
// seed alone, never on the standard library, so a page comes out the same
// wherever it is made. Only integer arithmetic and exact conversions.
#include <QtGlobal>

class PageRandom {
public:
    explicit PageRandom(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E37'79B9'7F4A'7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1 (n > 0), without the bias of a plain modulo.
    int below(int n)
    {
        const quint64 bound = quint64(n);
        const quint64 limit = ~quint64(0) - (~quint64(0) % bound);
        quint64 v;
        do
            v = next();
        while (v >= limit);
        return int(v % bound);
    }
    // lo .. hi, both included.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // [0, 1) in steps of 2^-53: exact.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, qsizetype N> const T &pick(const T (&items)[N]) { return items[below(int(N))]; }

private:
    quint64 m_state;
};
