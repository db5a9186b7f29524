#include "painter/fill/line_strip.h"
#include "painter/fill/line_rows.h"
#include <algorithm>
#include <cstring>
// Sixteen bytes at a time on every x86-64 processor; KELVORY_NO_SIMD builds
// the portable loops alone, which give the same results.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(KELVORY_NO_SIMD)
#include <emmintrin.h>
#define LINE_STRIP_SSE2 1
#endif

using namespace LineRows;

namespace {

// A thread's working memory for strips, kept and reused: fresh buffers for
// each strip would cost more than some of the steps they serve.
struct Scratch {
    // The page's line pixels, a byte each, around the strip: kRowReach rows
    // more on either side than the squared distances.
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> up;
    std::vector<std::uint8_t> down;
    // Column distances, then squared distances, of the strip's rows and the
    // row on either side; squared column distances of one row, widened by
    // kRowReach on either side.
    std::vector<std::uint8_t> distance2;
    std::vector<std::uint8_t> column2;
    std::vector<std::uint8_t> zeros;
    std::vector<LineStrip::Label> labels;
    std::vector<std::int32_t> exitUp;
    std::vector<std::int32_t> exitDown;
    // Pixels of a climb being walked, in runs along rows.
    struct Run {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Run> runs;
    PassTable passes;
};

Scratch &scratch()
{
    thread_local Scratch s;
    return s;
}

} // namespace

void LineStrip::analyze(const QImage &page, std::uint32_t *cells, int first, int last, Result &result)
{
    Scratch &s = scratch();
    const int w = page.width();
    const int h = page.height();
    const std::size_t wide = std::size_t((w + 63) / 64) * 64;
    // The squared distances of the rows around the strip too: climbs look
    // at them.
    const int r0 = std::max(0, first - 1);
    const int r1 = std::min(h, last + 1);
    const int l0 = std::max(0, r0 - kRowReach);
    const int l1 = std::min(h, r1 + kRowReach);
    s.line.resize(std::size_t(kRows + 2 + 2 * kRowReach) * wide);
    s.up.resize(wide);
    s.down.resize(wide);
    // Squared distances a row apart, with zeros between rows and around.
    const std::size_t pitch = wide + 16;
    s.distance2.resize(std::size_t(kRows + 2) * pitch + 16);
    std::fill_n(s.distance2.begin(), 16, std::uint8_t(0));
    s.column2.resize(wide + 2 * kRowReach);
    s.zeros.assign(pitch, 0);

    auto lineOf = [&](int y) { return s.line.data() + std::size_t(y - l0) * wide; };
    auto distance2Row = [&](int y) { return s.distance2.data() + 16 + std::size_t(y - r0) * pitch; };
    for (int y = l0; y < l1; ++y)
        lineRow(page, y, lineOf(y), wide);
    // Distances down each column, capped: from the lines up to kColumnCap
    // rows above and below.
    std::fill(s.up.begin(), s.up.end(), std::uint8_t(kColumnCap));
    for (int y = l0; y < r1; ++y) {
        columnStep(s.up.data(), lineOf(y), wide);
        if (y >= r0)
            std::memcpy(distance2Row(y), s.up.data(), wide);
    }
    std::fill(s.down.begin(), s.down.end(), std::uint8_t(kColumnCap));
    for (int y = l1 - 1; y >= r0; --y) {
        columnStep(s.down.data(), lineOf(y), wide);
        if (y < r1)
            minInto(distance2Row(y), s.down.data(), wide);
    }
    // Then along each row: exact Euclidean distances, squared and capped.
    // Beyond the page's sides lies no line.
    std::fill(s.column2.begin(), s.column2.end(), std::uint8_t(kCap2));
    for (int y = r0; y < r1; ++y) {
        std::uint8_t *distance2 = distance2Row(y);
        squares(distance2, s.column2.data() + kRowReach, wide);
        std::fill(s.column2.begin() + kRowReach + w, s.column2.end(), std::uint8_t(kCap2));
        rowDistances(s.column2.data(), wide, distance2);
        std::fill(distance2 + w, distance2 + pitch, std::uint8_t(0));
    }
    std::uint32_t *strip = cells + std::size_t(first) * w;
    for (int y = first; y < last; ++y)
        climbRow(y > 0 ? distance2Row(y - 1) : s.zeros.data(), distance2Row(y),
                 y + 1 < h ? distance2Row(y + 1) : s.zeros.data(), w, strip + std::size_t(y - first) * w);

    // Basins: every free pixel takes the label of the summit its climb ends
    // at, or of the pixel beyond the strip it climbs out to; each climb is
    // walked once, the pixels on the way taking its label.
    std::vector<LineStrip::Label> &labels = s.labels;
    labels.clear();
    s.exitUp.assign(std::size_t(w), -1);
    s.exitDown.assign(std::size_t(w), -1);
    const std::size_t n = std::size_t(last - first) * w;
    const std::size_t lastRow = n - w;
    const std::ptrdiff_t step[] = {0, -1, 1, -std::ptrdiff_t(w), std::ptrdiff_t(w)};
    auto newLabel = [&](std::int64_t beyond, std::uint16_t peak) -> std::int32_t {
        if (labels.size() >= kUnlabelled) {
            result.tooManyLabels = true;
            return -1;
        }
        LineStrip::Label label;
        label.beyond = beyond;
        label.peak = peak;
        labels.push_back(label);
        return std::int32_t(labels.size() - 1);
    };
    auto climbsTo = [strip](std::size_t i, Climb dir) {
        return (strip[i] & kBasinMask) == kUnlabelled + dir;
    };
    auto give = [strip](std::size_t from, std::size_t to, std::uint32_t label) {
        std::size_t p = from;
#ifdef LINE_STRIP_SSE2
        const __m128i distances = _mm_set1_epi32(int(~kBasinMask));
        const __m128i basin = _mm_set1_epi32(int(label));
        for (; p + 4 <= to; p += 4) {
            __m128i *at = reinterpret_cast<__m128i *>(strip + p);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), distances), basin));
        }
#endif
        for (; p < to; ++p)
            strip[p] = (strip[p] & ~kBasinMask) | label;
    };
    std::vector<Scratch::Run> &runs = s.runs;
    for (std::size_t i = 0; i < n;) {
        const std::uint32_t code = strip[i] & kBasinMask;
        if (code < kUnlabelled || code == kBasinMask) {
            ++i;
            continue;
        }
        if (code == kUnlabelled + Left || (code == kUnlabelled + Up && i >= std::size_t(w))) {
            // Climbs to a pixel met before, which has its label already, as
            // the pixels after it that climb left then have.
            const std::uint32_t label = strip[std::ptrdiff_t(i) + step[code - kUnlabelled]] & kBasinMask;
            std::size_t end = i + 1;
            while (end < n && climbsTo(end, Left))
                ++end;
            give(i, end, label);
            i = end;
            continue;
        }
        std::size_t at = i;
        std::int32_t label;
        for (;;) {
            // Along the run of pixels climbing right, then a step on.
            std::size_t end = at;
            while (climbsTo(end, Right))
                ++end;
            const std::uint32_t endCode = strip[end] & kBasinMask;
            if (endCode < kUnlabelled) {
                runs.push_back({at, end});
                label = std::int32_t(endCode);
                break;
            }
            runs.push_back({at, end + 1});
            const std::uint32_t dir = endCode - kUnlabelled;
            if (dir == Summit) {
                label = newLabel(-1, std::uint16_t(strip[end] >> kDistanceShift));
                break;
            }
            if (dir == Up && end < std::size_t(w)) {
                std::int32_t &exit = s.exitUp[end];
                if (exit < 0)
                    exit = newLabel(std::int64_t(first - 1) * w + std::int64_t(end), 0);
                label = exit;
                break;
            }
            if (dir == Down && end >= lastRow) {
                std::int32_t &exit = s.exitDown[end - lastRow];
                if (exit < 0)
                    exit = newLabel(std::int64_t(last) * w + std::int64_t(end - lastRow), 0);
                label = exit;
                break;
            }
            at = std::size_t(std::ptrdiff_t(end) + step[dir]);
            if ((strip[at] & kBasinMask) < kUnlabelled) {
                label = std::int32_t(strip[at] & kBasinMask);
                break;
            }
        }
        if (label < 0)
            return; // too many labels
        for (const Scratch::Run &run : runs)
            give(run.begin, run.end, std::uint32_t(label));
        // The walk set out along the row.
        i = runs.front().end;
        runs.clear();
    }

    // Bounds, sizes and passes within the strip.
    PassTable &passes = s.passes;
    passes.clear();
    for (int y = first; y < last; ++y) {
        const std::uint32_t *row = strip + std::size_t(y - first) * w;
        const std::uint8_t *d2 = distance2Row(y);
        const std::uint8_t *above = y > 0 ? distance2Row(y - 1) : nullptr;
        const std::uint8_t *below = y + 1 < h ? distance2Row(y + 1) : nullptr;
        for (int x = 0; x < w;) {
            const std::uint32_t label = row[x] & kBasinMask;
            const int end = runEnd(row, x, w);
            if (label != kBasinMask) {
                LineStrip::Label &l = labels[label];
                l.area += end - x;
                l.minX = std::min(l.minX, x);
                l.maxX = std::max(l.maxX, end - 1);
                l.minY = std::min(l.minY, y);
                l.maxY = std::max(l.maxY, y);
                if (!l.beyondCap && above && below)
                    l.beyondCap = reachesBeyondCap(above, d2, below, std::max(x, 1), std::min(end, w - 1));
                if (end < w && (row[end] & kBasinMask) != kBasinMask)
                    passes.add(std::int32_t(label), std::int32_t(row[end] & kBasinMask),
                               LineAnalysis::distance2OfCell(std::min(row[end - 1], row[end])));
            }
            x = end;
        }
        // Passes down to the next strip's first row are seen once both
        // strips have their basins.
        if (y + 1 < last)
            surveyRowPair(row, row + w, w, passes);
    }
    result.labels.assign(labels.begin(), labels.end());
    result.passes.clear();
    result.passes.reserve(passes.size());
    passes.forEach([&](std::int32_t a, std::int32_t b, int level) {
        result.passes.push_back({(std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b), level});
    });
}
