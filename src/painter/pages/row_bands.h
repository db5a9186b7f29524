#pragma once
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

// Runs work(begin, end) over 0 .. count cut in a few parts, each on a thread
// of its own (the calling thread takes the first): for passes over the rows
// of a large page. As many parts as the process may run at once, up to four.
template <typename Work> void inBands(int count, const Work &work)
{
    const int parts = std::clamp(QThread::idealThreadCount(), 1, std::max(1, std::min(4, count)));
    std::vector<std::thread> helpers;
    helpers.reserve(parts - 1);
    for (int t = 1; t < parts; ++t)
        helpers.emplace_back([&work, t, parts, count] {
            work(int(std::int64_t(count) * t / parts), int(std::int64_t(count) * (t + 1) / parts));
        });
    work(0, int(std::int64_t(count) / parts));
    for (std::thread &helper : helpers)
        helper.join();
}
