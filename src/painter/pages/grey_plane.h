#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

// One byte per pixel, row by row: the brightness of a page, or a mask of it,
// as the cleanup works on it.
struct GreyPlane {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    GreyPlane() = default;
    GreyPlane(int w, int h, std::uint8_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    bool isEmpty() const { return pixels.empty(); }
    std::uint8_t *row(int y) { return pixels.data() + std::size_t(y) * width; }
    const std::uint8_t *row(int y) const { return pixels.data() + std::size_t(y) * width; }
    std::uint8_t &at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Runs work(begin, end) over 0 .. count cut in a few parts, each on a thread
// of its own (the calling thread takes the first): for passes over the rows
// of a large page.
template <typename Work> void inBands(int count, const Work &work)
{
    const int parts =
        std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, std::min(4, count)));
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
