#pragma once
#include "runtime/parallel_parts.h"
#include <algorithm>
#include <cstdint>

// Runs work(begin, end) over 0 .. count cut in a few parts, spread by
// ParallelParts (the calling thread takes parts too): for passes over the
// rows of a large page. As many parts as the process may run at once, up to
// four.
template <typename Work> void inBands(int count, const Work &work)
{
    const int parts =
        std::clamp(ParallelParts::threads(), 1, std::max(1, std::min(4, count)));
    ParallelParts::run(parts, [&work, parts, count](int t) {
        work(int(std::int64_t(count) * t / parts), int(std::int64_t(count) * (t + 1) / parts));
    });
}
