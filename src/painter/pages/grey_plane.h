#pragma once
#include <algorithm>
#include <array>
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

// Otsu's split of a 256-level histogram: the level that best separates two
// classes (the level itself in the darker one).
inline int otsuSplit(const std::array<std::int64_t, 256> &hist)
{
    double total = 0, sum = 0;
    for (int i = 0; i < 256; ++i) {
        total += double(hist[i]);
        sum += double(i) * double(hist[i]);
    }
    double wB = 0, sumB = 0, best = -1;
    int split = 128;
    for (int t = 0; t < 256; ++t) {
        wB += double(hist[t]);
        if (wB == 0)
            continue;
        const double wF = total - wB;
        if (wF == 0)
            break;
        sumB += double(t) * double(hist[t]);
        const double mB = sumB / wB, mF = (sum - sumB) / wF;
        const double between = wB * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            split = t;
        }
    }
    return split;
}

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
