#pragma once
#include "painter/pages/row_bands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// Leaves the elements a container makes without a value unset: a plane of a
// page is tens of megabytes, and clearing it first, on one thread, costs
// more than the pass that then writes every pixel of it.
template <typename T> struct UnsetAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U> UnsetAllocator(const UnsetAllocator<U> &) noexcept {}
    template <typename U> void construct(U *at) noexcept { ::new (static_cast<void *>(at)) U; }
    template <typename U, typename... Args> void construct(U *at, Args &&...args)
    {
        ::new (static_cast<void *>(at)) U(std::forward<Args>(args)...);
    }
};

// One byte per pixel, row by row: the brightness of a page, or a mask of it,
// as the cleanup works on it.
struct GreyPlane {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>> pixels;

    GreyPlane() = default;
    GreyPlane(int w, int h, std::uint8_t fill = 0) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    // A plane whose pixels are not set yet: for a pass that writes them all.
    static GreyPlane unset(int w, int h)
    {
        GreyPlane plane;
        plane.width = w;
        plane.height = h;
        plane.pixels.resize(std::size_t(w) * h);
        return plane;
    }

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
