#include "painter/pages/scan_cleanup.h"

#include "logging/log_categories.h"
#include "painter/pages/grey_plane.h"
#include "painter/pages/sheet_finder.h"
#include "painter/pages/sheet_straightener.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <numeric>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELVORY_SSE2 1
#endif

namespace {

// Normalised brightness puts the paper here, below the top so that its
// noise shows on both sides in the histogram.
constexpr float kPaperLevel = 200.0f;
// Share of a grid cell that must be paper for its brightness to read as the
// paper's: the cell's brightness is this high a percentile.
constexpr int kPaperPercentile = 90;
// How far (in cells) from a cell's middle that percentile reads the paper
// where the light changes evenly across the cell.
constexpr float kPercentileOffset = 0.4f;
// A cell this much darker than its neighbour has no paper of its own.
constexpr float kNoPaperDrop = 0.5f;
// The ramp's top steps down this many times as the gain grows by the usual
// paper's, up to this many steps.
constexpr int kNoiseStepsPerGain = 4;
constexpr int kNoiseSteps = 16;
// The paper estimate never falls below this share of the page's brightest
// paper.
constexpr float kDarkestPaper = 0.3f;

// Brightness of a premultiplied pixel laid over white.
inline int brightnessOverWhite(QRgb p)
{
    const int cover = 255 - qAlpha(p);
    return ((qRed(p) + cover) * 77 + (qGreen(p) + cover) * 150 + (qBlue(p) + cover) * 29 + 128) >> 8;
}

// Its darkest channel laid over white: light for white and grey paper,
// dark for a brown table.
inline int whitenessOverWhite(QRgb p)
{
    return std::min({qRed(p), qGreen(p), qBlue(p)}) + 255 - qAlpha(p);
}

// The brightness over white of each pixel of `line` into `brightness`, and
// its whiteness over white added to `whiteness` (a sum per column). The
// first pass over every pixel of a page: four at a time where the processor
// has the instructions, with the same integer steps as one at a time.
void overWhiteRow(const QRgb *line, std::uint8_t *brightness, std::uint32_t *whiteness, int w)
{
    int x = 0;
#ifdef KELVORY_SSE2
    const __m128i weights = _mm_setr_epi16(29, 150, 77, 0, 29, 150, 77, 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff16 = _mm_set1_epi16(255);
    const __m128i ff32 = _mm_set1_epi32(255);
    const __m128i half = _mm_set1_epi32(128);
    for (; x + 4 <= w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x));
        // Two pixels a register, a channel a 16-bit lane (blue, green, red,
        // alpha), the cover (255 - alpha) added to each.
        const __m128i lo = _mm_unpacklo_epi8(p, zero);
        const __m128i hi = _mm_unpackhi_epi8(p, zero);
        const __m128i loCover = _mm_sub_epi16(ff16, _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xFF), 0xFF));
        const __m128i hiCover = _mm_sub_epi16(ff16, _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xFF), 0xFF));
        // Per pixel: blue * 29 + green * 150, and red * 77, summed.
        const __m128 loSums = _mm_castsi128_ps(_mm_madd_epi16(_mm_add_epi16(lo, loCover), weights));
        const __m128 hiSums = _mm_castsi128_ps(_mm_madd_epi16(_mm_add_epi16(hi, hiCover), weights));
        const __m128i sum = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(loSums, hiSums, 0x88)),
                                          _mm_castps_si128(_mm_shuffle_ps(loSums, hiSums, 0xDD)));
        __m128i bright = _mm_and_si128(_mm_srli_epi32(_mm_add_epi32(sum, half), 8), ff32);
        bright = _mm_packus_epi16(_mm_packs_epi32(bright, bright), zero);
        const int four = _mm_cvtsi128_si32(bright);
        std::memcpy(brightness + x, &four, sizeof four);
        // The least of blue, green and red in each pixel's low byte.
        __m128i least = _mm_min_epu8(p, _mm_srli_epi32(p, 8));
        least = _mm_and_si128(_mm_min_epu8(least, _mm_srli_epi32(p, 16)), ff32);
        const __m128i white = _mm_add_epi32(least, _mm_sub_epi32(ff32, _mm_srli_epi32(p, 24)));
        auto *column = reinterpret_cast<__m128i *>(whiteness + x);
        _mm_storeu_si128(column, _mm_add_epi32(_mm_loadu_si128(column), white));
    }
#endif
    for (; x < w; ++x) {
        brightness[x] = std::uint8_t(brightnessOverWhite(line[x]));
        whiteness[x] += std::uint32_t(whitenessOverWhite(line[x]));
    }
}

QImage readable(QImage page)
{
    if (page.format() == QImage::Format_ARGB32_Premultiplied || page.format() == QImage::Format_RGB32)
        return page;
    return page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage asResult(QImage page)
{
    // In place when the page was handed over.
    page.convertTo(QImage::Format_ARGB32_Premultiplied);
    return page;
}

// A premultiplied (or opaque) pixel as it shows on white.
inline std::array<int, 3> overWhite(QRgb p)
{
    const int cover = 255 - qAlpha(p);
    return {qRed(p) + cover, qGreen(p) + cover, qBlue(p) + cover};
}

bool isClean(const QImage &src)
{
    const int w = src.width();
    const int h = src.height();
    // Some 250 000 pixels on a regular lattice.
    const int step = std::max(1, int(std::sqrt(double(w) * h / 250000.0)));
    std::int64_t samples = 0;
    std::int64_t transparent = 0;
    std::int64_t white = 0;
    std::int64_t offWhite = 0;
    std::int64_t grainyOffWhite = 0;
    for (int y = step / 2; y < h; y += step) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = step / 2; x < w; x += step) {
            const QRgb p = line[x];
            ++samples;
            if (qAlpha(p) == 0) {
                ++transparent;
                continue;
            }
            const auto [r, g, b] = overWhite(p);
            const int lo = std::min({r, g, b});
            const int hi = std::max({r, g, b});
            if (lo >= 250) {
                ++white;
            } else if (lo >= 160 && hi - lo <= 48) {
                // Grey or yellowed paper, light but not white (pale colours
                // of a coloured picture are too saturated to count); grainy
                // where it differs from its neighbour as a photo's or a
                // scan's paper does, and a drawing's flat tint does not.
                ++offWhite;
                if (x + 1 < w) {
                    const auto [nr, ng, nb] = overWhite(line[x + 1]);
                    grainyOffWhite += std::max({std::abs(nr - r), std::abs(ng - g), std::abs(nb - b)}) > 2;
                }
            }
        }
    }
    if (samples == 0)
        return true;
    // Lines on transparency, unless a photo or a scan lies on it (on a
    // transparent page, or with its paper made translucent).
    const std::int64_t clear = white + transparent;
    if (transparent * 100 >= samples)
        return grainyOffWhite * 10 <= clear;
    // Pure white paper, little of it off white (the anti-aliased edges of
    // the lines and a compressed file's ringing next to them).
    return clear * 5 >= samples && offWhite * 10 <= clear;
}

// A cell's high percentile reads the paper on its lighter side where the
// light changes across it (a shadow at the binding): moved back to the
// cell's middle, by the change to its neighbours.
void unbias(std::vector<float> &grid, int w, int h)
{
    const std::vector<float> v = grid;
    auto at = [&](int x, int y) {
        return v[std::size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx =
                w > 1 ? (at(x + 1, y) - at(x - 1, y)) / float(std::min(x + 1, w - 1) - std::max(x - 1, 0))
                      : 0;
            const float dy =
                h > 1 ? (at(x, y + 1) - at(x, y - 1)) / float(std::min(y + 1, h - 1) - std::max(y - 1, 0))
                      : 0;
            const float slope = std::sqrt(dx * dx + dy * dy);
            grid[std::size_t(y) * w + x] = v[std::size_t(y) * w + x] - kPercentileOffset * slope;
        }
}

// The grid with a ring of cells around it carried on in a straight line
// from the two cells inside (at least `floor`): the page's outer half cells
// then follow the paper's change to the edge.
std::vector<float> padded(const std::vector<float> &grid, int w, int h, float floor)
{
    const int pw = w + 2, ph = h + 2;
    std::vector<float> out(std::size_t(pw) * ph);
    auto carried = [floor](float edge, float inner) { return std::clamp(2 * edge - inner, floor, 255.0f); };
    for (int y = 0; y < h; ++y) {
        const float *row = grid.data() + std::size_t(y) * w;
        float *to = out.data() + std::size_t(y + 1) * pw;
        std::copy(row, row + w, to + 1);
        to[0] = carried(row[0], row[std::min(1, w - 1)]);
        to[pw - 1] = carried(row[w - 1], row[std::max(0, w - 2)]);
    }
    for (int x = 0; x < pw; ++x) {
        out[std::size_t(x)] = carried(out[std::size_t(pw) + x], out[std::size_t(std::min(2, h)) * pw + x]);
        out[std::size_t(ph - 1) * pw + x] =
            carried(out[std::size_t(ph - 2) * pw + x], out[std::size_t(std::max(1, ph - 3)) * pw + x]);
    }
    return out;
}

// Cells far darker than a neighbour hold no paper of their own (a solid dark
// shape, the surround cut away): they take the neighbour's, and pass it on
// to the cells beyond them. Light and shadow change by less from cell to
// cell, and stay. Sweeps down and up until nothing changes.
void fillFromNeighbours(std::vector<float> &grid, int w, int h)
{
    for (int sweep = 0; sweep < 2 * (w + h); ++sweep) {
        bool changed = false;
        const bool down = sweep % 2 == 0;
        for (int i = 0; i < h; ++i) {
            const int y = down ? i : h - 1 - i;
            const int dy = down ? -1 : 1;
            for (int j = 0; j < w; ++j) {
                const int x = down ? j : w - 1 - j;
                const int dx = down ? -1 : 1;
                float m = 0;
                auto look = [&](int nx, int ny) {
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h)
                        m = std::max(m, grid[std::size_t(ny) * w + nx]);
                };
                look(x + dx, y);
                look(x - 1, y + dy);
                look(x, y + dy);
                look(x + 1, y + dy);
                float &v = grid[std::size_t(y) * w + x];
                if (v < kNoPaperDrop * m) {
                    v = m;
                    changed = true;
                }
            }
        }
        if (!changed && sweep > 0)
            break;
    }
}

// The paper's brightness on a grid of cells of `cell` pixels, with a ring of
// cells around it (see padded()): a high percentile per cell (ink and dust
// fall below it), cells with no paper filled from their neighbours.
std::vector<float> paperGrid(const GreyPlane &lum, int cell, int gw, int gh)
{
    const int w = lum.width, h = lum.height;
    std::vector<float> grid(std::size_t(gw) * gh);
    inBands(gh, [&](int from, int to) {
        // Four histograms a cell, counted into in turn along a row: a run
        // of like pixels then counts into four places rather than waiting
        // on one.
        std::vector<std::array<std::uint32_t, 256>> hist(std::size_t(gw) * 4);
        for (int gy = from; gy < to; ++gy) {
            for (auto &hi : hist)
                hi.fill(0);
            const int y0 = gy * cell;
            const int y1 = std::min(h, y0 + cell);
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t *row = lum.row(y);
                for (int gx = 0; gx < gw; ++gx) {
                    std::uint32_t *h0 = hist[4 * gx].data(), *h1 = hist[4 * gx + 1].data();
                    std::uint32_t *h2 = hist[4 * gx + 2].data(), *h3 = hist[4 * gx + 3].data();
                    const int x1 = std::min(w, (gx + 1) * cell);
                    int x = gx * cell;
                    for (; x + 4 <= x1; x += 4) {
                        ++h0[row[x]];
                        ++h1[row[x + 1]];
                        ++h2[row[x + 2]];
                        ++h3[row[x + 3]];
                    }
                    for (; x < x1; ++x)
                        ++h0[row[x]];
                }
            }
            for (int gx = 0; gx < gw; ++gx) {
                const int cw = std::min(w, (gx + 1) * cell) - gx * cell;
                const std::uint32_t above = std::uint32_t(cw * (y1 - y0) * (100 - kPaperPercentile) / 100);
                const auto &h0 = hist[4 * gx], &h1 = hist[4 * gx + 1], &h2 = hist[4 * gx + 2],
                           &h3 = hist[4 * gx + 3];
                std::uint32_t seen = 0;
                int v = 255;
                for (; v > 0; --v) {
                    seen += h0[v] + h1[v] + h2[v] + h3[v];
                    if (seen > above)
                        break;
                }
                grid[std::size_t(gy) * gw + gx] = float(v);
            }
        }
    });
    fillFromNeighbours(grid, gw, gh);
    const float brightest = *std::max_element(grid.begin(), grid.end());
    const float floor = std::max(1.0f, brightest * kDarkestPaper);
    for (float &v : grid)
        v = std::max(v, floor);
    unbias(grid, gw, gh);
    for (float &v : grid)
        v = std::max(v, floor);
    return padded(grid, gw, gh, floor);
}

// The level below which `share` of the pixels in [from, to] lie.
int percentile(const std::array<std::int64_t, 256> &hist, int from, int to, double share)
{
    std::int64_t count = 0;
    for (int i = from; i <= to; ++i)
        count += hist[i];
    const auto target = std::int64_t(double(count) * share);
    std::int64_t seen = 0;
    for (int i = from; i <= to; ++i) {
        seen += hist[i];
        if (seen > target)
            return i;
    }
    return to;
}

// The gain of pixels `from` up to `to` of a row, into `at`: between two
// cells' centres of gain `left` and `right`, each pixel `fx` of the way
// from the left one (`rest` is 1 - fx).
void gainsBetween(float left, float right, const float *rest, const float *fx, float *at, int from, int to)
{
    int x = from;
#ifdef KELVORY_SSE2
    const __m128 l = _mm_set1_ps(left), r = _mm_set1_ps(right);
    for (; x + 4 <= to; x += 4)
        _mm_storeu_ps(at + x,
                      _mm_add_ps(_mm_mul_ps(l, _mm_loadu_ps(rest + x)), _mm_mul_ps(r, _mm_loadu_ps(fx + x))));
#endif
    for (; x < to; ++x)
        at[x] = left * rest[x] + right * fx[x];
}

// For each pixel of a row of brightness `row` and its `gain`: the step of
// the ramps (how far the gain is over the usual paper's, see linesOf()) and
// the normalised brightness, as step * 256 + brightness. Four at a time
// where the processor has the instructions, with the same float steps.
void levelsOfRow(const std::uint8_t *row, const float *gain, float perUsualGain, std::uint16_t *level, int w)
{
    int x = 0;
#ifdef KELVORY_SSE2
    const __m128 usual = _mm_set1_ps(perUsualGain), one = _mm_set1_ps(1), zero = _mm_setzero_ps();
    const __m128 steps = _mm_set1_ps(float(kNoiseStepsPerGain)),
                 lastStep = _mm_set1_ps(float(kNoiseSteps - 1));
    const __m128 half = _mm_set1_ps(0.5f), top = _mm_set1_ps(255);
    const __m128i none = _mm_setzero_si128();
    for (; x + 4 <= w; x += 4) {
        const __m128 g = _mm_loadu_ps(gain + x);
        const __m128 over = _mm_sub_ps(_mm_mul_ps(g, usual), one);
        const __m128i step =
            _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(over, steps), zero), lastStep));
        int four;
        std::memcpy(&four, row + x, sizeof four);
        const __m128i bytes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), none), none);
        const __m128 lifted = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(bytes), g), half);
        const __m128i n = _mm_cvttps_epi32(_mm_min_ps(lifted, top));
        const __m128i levels = _mm_add_epi32(_mm_slli_epi32(step, 8), n);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(level + x), _mm_packs_epi32(levels, levels));
    }
#endif
    for (; x < w; ++x) {
        const float g = gain[x];
        const float over = g * perUsualGain - 1;
        const int step = over <= 0 ? 0 : std::min(kNoiseSteps - 1, int(over * kNoiseStepsPerGain));
        const int n = std::min(255, int(row[x] * g + 0.5f));
        level[x] = std::uint16_t(step * 256 + n);
    }
}

// Each opacity of `alpha` as black of that opacity, premultiplied, into
// `line`: sixteen at a time where the processor has the instructions.
void blackOfOpacity(const std::uint8_t *alpha, QRgb *line, int w)
{
    int x = 0;
#ifdef KELVORY_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= w; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(alpha + x));
        // Each opacity moved to the top byte of its pixel.
        const __m128i lo = _mm_unpacklo_epi8(zero, a), hi = _mm_unpackhi_epi8(zero, a);
        auto *to = reinterpret_cast<__m128i *>(line + x);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(zero, lo));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(zero, lo));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(zero, hi));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(zero, hi));
    }
#endif
    for (; x < w; ++x)
        line[x] = QRgb(alpha[x]) << 24;
}

// A run of ink along a row: pixels x0 up to x1 of row y, and the ink they
// hold (the sum of their opacities).
struct Run {
    int y;
    int x0;
    int x1; // past the last
    std::int32_t ink;
};

// Adds the runs of ink of `alpha` (a row y of w pixels) to `runs`.
void addRuns(const std::uint8_t *alpha, int w, int y, std::vector<Run> &runs)
{
    int x = 0;
    while (x < w) {
        // Most of a page is paper: eight clear pixels at a time.
        std::uint64_t eight;
        while (x + 8 <= w && (std::memcpy(&eight, alpha + x, 8), eight == 0))
            x += 8;
        while (x < w && alpha[x] == 0)
            ++x;
        if (x == w)
            break;
        const int x0 = x;
        std::int32_t ink = 0;
        while (x < w && alpha[x] != 0)
            ink += alpha[x++];
        runs.push_back({y, x0, x, ink});
    }
}

// Clears from `out` the blobs (8-connected pixels with any ink) holding
// less ink than `minArea` opaque pixels' worth: a speck blurred by the
// camera or the file's compression counts as the dot it was. `runs` are
// all the runs of ink of `out`'s h rows, row by row.
void dropSpecks(const std::vector<Run> &runs, int h, int minArea, QImage &out)
{
    std::vector<std::size_t> rowStart(std::size_t(h) + 1);
    std::size_t r = 0;
    for (int y = 0; y <= h; ++y) {
        while (r < runs.size() && runs[r].y < y)
            ++r;
        rowStart[y] = r;
    }

    std::vector<std::uint32_t> parent(runs.size());
    std::iota(parent.begin(), parent.end(), 0u);
    auto find = [&parent](std::uint32_t a) {
        while (parent[a] != a) {
            parent[a] = parent[parent[a]];
            a = parent[a];
        }
        return a;
    };
    for (int y = 1; y < h; ++y) {
        std::size_t p = rowStart[y - 1];
        const std::size_t pEnd = rowStart[y];
        for (std::size_t r = rowStart[y]; r < rowStart[y + 1]; ++r) {
            // Runs of the row above that touch this one, corners included.
            while (p < pEnd && runs[p].x1 < runs[r].x0)
                ++p;
            for (std::size_t q = p; q < pEnd && runs[q].x0 <= runs[r].x1; ++q) {
                const std::uint32_t a = find(std::uint32_t(r));
                const std::uint32_t b = find(std::uint32_t(q));
                if (a != b)
                    parent[std::max(a, b)] = std::min(a, b);
            }
        }
    }
    std::vector<std::int64_t> ink(runs.size(), 0);
    for (std::size_t r = 0; r < runs.size(); ++r)
        ink[find(std::uint32_t(r))] += runs[r].ink;
    const std::int64_t minInk = std::int64_t(minArea) * 255;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (ink[find(std::uint32_t(r))] >= minInk)
            continue;
        const Run &run = runs[r];
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(run.y));
        std::fill(line + run.x0, line + run.x1, QRgb(0));
    }
}

// The page's brightness, and its whiteness reduced by `cell` (the mean over
// each cell of cell x cell pixels).
struct Planes {
    GreyPlane brightness;
    GreyPlane whiteness;
};

Planes planesOf(const QImage &src, int cell)
{
    const int w = src.width(), h = src.height();
    const int sw = (w + cell - 1) / cell, sh = (h + cell - 1) / cell;
    Planes planes{GreyPlane::unset(w, h), GreyPlane::unset(sw, sh)};
    inBands(sh, [&](int from, int to) {
        std::vector<std::uint32_t> columns(w);
        for (int sy = from; sy < to; ++sy) {
            std::fill(columns.begin(), columns.end(), 0);
            const int y0 = sy * cell, y1 = std::min(h, y0 + cell);
            for (int y = y0; y < y1; ++y)
                overWhiteRow(reinterpret_cast<const QRgb *>(src.constScanLine(y)), planes.brightness.row(y),
                             columns.data(), w);
            std::uint8_t *small = planes.whiteness.row(sy);
            for (int sx = 0; sx < sw; ++sx) {
                const int x0 = sx * cell, x1 = std::min(w, x0 + cell);
                const std::uint32_t sum = std::accumulate(columns.begin() + x0, columns.begin() + x1, 0u);
                small[sx] = std::uint8_t(sum / std::uint32_t((x1 - x0) * (y1 - y0)));
            }
        }
    });
    return planes;
}

// Lines on transparency from the page's brightness; pixels marked in
// `outside` (when not empty) are no part of the page and come out clear
// (`lum` holds 0 there, so that they show no paper to the estimate).
QImage linesOf(const GreyPlane &lum, const GreyPlane &outside, int speckArea, QImage spent, QString &report)
{
    const int w = lum.width;
    const int h = lum.height;
    const bool masked = !outside.isEmpty();
    // The page's own pixels become the result's when it was handed over
    // and is of the result's size: a page's worth of memory is not taken
    // anew (each of its memory pages first touched, later given back).
    QImage out;
    if (spent.isDetached() && spent.size() == QSize(w, h) && spent.depth() == 32 &&
        spent.bytesPerLine() == qsizetype(w) * 4 &&
        spent.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied)) {
        out = std::move(spent);
    } else {
        spent = QImage();
        out = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    }
    if (out.isNull())
        return out;
    // Its rows written from several threads: through its memory, detached
    // here, once.
    uchar *const bits = out.bits();
    const qsizetype bytesPerLine = out.bytesPerLine();
    auto lineOf = [bits, bytesPerLine](int y) { return reinterpret_cast<QRgb *>(bits + y * bytesPerLine); };

    // Cells of some 1/128 of the page's long side: wider than the lines, far
    // narrower than the light's changes.
    const int cell = std::max(8, std::max(w, h) / 128);
    const int gw = (w + cell - 1) / cell;
    const int gh = (h + cell - 1) / cell;
    std::vector<float> grid = paperGrid(lum, cell, gw, gh);
    for (float &v : grid)
        v = kPaperLevel / v;

    // The paper divided out: the gain between the cells' centres, the ring
    // around the grid taking the outer half cells. Along a row, pixel x lies
    // between the cells' centres x0[x] and x0[x] + 1, fx[x] of the way; the
    // pixels between the same two centres are firstOf[k] up to firstOf[k + 1].
    const int pw = gw + 2, ph = gh + 2;
    std::vector<int> x0(w);
    std::vector<float> fx(w), rest(w);
    for (int x = 0; x < w; ++x) {
        const float gx = (x + 0.5f) / cell + 0.5f;
        x0[x] = std::min(int(gx), pw - 2);
        fx[x] = gx - float(x0[x]);
        rest[x] = 1 - fx[x];
    }
    std::vector<int> firstOf(pw, w);
    for (int x = w - 1; x >= 0; --x)
        firstOf[x0[x]] = x;
    for (int k = pw - 2; k >= 0; --k)
        firstOf[k] = std::min(firstOf[k], firstOf[k + 1]);
    // The gain of each pixel of row y, into `gain` (w), by way of the gain
    // between the cells' centres above and below the row, into `cells` (pw).
    auto gainsOfRow = [&](int y, std::vector<float> &cells, std::vector<float> &gain) {
        const float gy = (y + 0.5f) / cell + 0.5f;
        const int y0 = std::min(int(gy), ph - 2);
        const float fy = gy - float(y0);
        const float *above = grid.data() + std::size_t(y0) * pw;
        const float *below = above + pw;
        for (int gx = 0; gx < pw; ++gx)
            cells[gx] = above[gx] * (1 - fy) + below[gx] * fy;
        for (int k = 0; k + 1 < pw; ++k)
            gainsBetween(cells[k], cells[k + 1], rest.data(), fx.data(), gain.data(), firstOf[k],
                         firstOf[k + 1]);
    };
    // The usual paper's gain (the middle cell's): the ramps below step by
    // how far a pixel's gain is over it.
    std::vector<float> gains = grid;
    std::nth_element(gains.begin(), gains.begin() + gains.size() / 2, gains.end());
    const float perUsualGain = 1 / gains[gains.size() / 2];
    // The normalised brightness's histogram, from every other pixel of every
    // other row: as good as all of them, for a quarter of the work.
    std::array<std::int64_t, 256> hist{};
    std::mutex histMutex;
    const int sampledRows = (h + 1) / 2;
    inBands(sampledRows, [&](int from, int to) {
        // Counted into in turn, as the paper's histograms are.
        std::array<std::array<std::int64_t, 256>, 4> part{};
        std::vector<float> cells(pw), gain(w);
        std::vector<std::uint16_t> level(w);
        for (int i = from; i < to; ++i) {
            const int y = 2 * i;
            gainsOfRow(y, cells, gain);
            levelsOfRow(lum.row(y), gain.data(), perUsualGain, level.data(), w);
            const std::uint8_t *off = masked ? outside.row(y) : nullptr;
            for (int x = 0; x < w; x += 2)
                if (!off || !off[x])
                    ++part[(x >> 1) & 3][level[x] & 255];
        }
        const std::lock_guard lock(histMutex);
        for (int k = 0; k < 256; ++k)
            hist[k] += part[0][k] + part[1][k] + part[2][k] + part[3][k];
    });

    // Ink and paper levels either side of Otsu's split; the ramp between
    // them keeps the lines' anti-aliasing, and starts below the paper's
    // noise so the paper comes out fully transparent.
    const int split = otsuSplit(hist);
    const int paper = percentile(hist, split + 1, 255, 0.5);
    const int paperLow = percentile(hist, split + 1, 255, 0.16);
    const int ink = percentile(hist, 0, split, 0.5);
    std::int64_t inkCount = 0, pageCount = 0;
    for (int i = 0; i < 256; ++i) {
        pageCount += hist[i];
        if (i <= split)
            inkCount += hist[i];
    }
    if (paper - ink < 30 || inkCount * 10000 < pageCount * 5) {
        inBands(h, [&](int from, int to) {
            for (int y = from; y < to; ++y)
                std::fill_n(lineOf(y), w, QRgb(0));
        });
        report = QStringLiteral("blank paper");
        return out;
    }
    const int noise = std::max(1, paper - paperLow);
    const int lo = ink + (paper - ink) / 4;
    int hi = std::min(paper - 3 * noise, paper - (paper - ink) / 10);
    hi = std::max(hi, lo + 8);
    // Where the paper was darker than most (a shadow), its noise grew with
    // the gain that lifted it: the ramp's top moves down as far, so that
    // paper comes out clear too. One ramp per step of the gain over the
    // usual paper's, over the 256 levels of the normalised brightness.
    std::array<std::uint8_t, kNoiseSteps * 256> alphaOf{};
    for (int step = 0; step < kNoiseSteps; ++step) {
        const int top = std::max(lo + 8, hi - 3 * noise * step / kNoiseStepsPerGain);
        for (int n = 0; n < 256; ++n) {
            std::uint8_t &alpha = alphaOf[step * 256 + n];
            if (n <= lo)
                alpha = 255;
            else if (n < top)
                alpha = std::uint8_t((255 * (top - n) + (top - lo) / 2) / (top - lo));
        }
    }
    // The brightness made the lines' opacity, written as black of that
    // opacity, and its runs of ink kept for the specks.
    std::mutex runsMutex;
    std::vector<std::pair<int, std::vector<Run>>> bandRuns;
    inBands(h, [&](int from, int to) {
        std::vector<float> cells(pw), gain(w);
        std::vector<std::uint16_t> level(w);
        std::vector<std::uint8_t> alpha(w);
        std::vector<Run> runs;
        for (int y = from; y < to; ++y) {
            gainsOfRow(y, cells, gain);
            const std::uint8_t *row = lum.row(y);
            levelsOfRow(row, gain.data(), perUsualGain, level.data(), w);
            const std::uint8_t *ramps = alphaOf.data();
            if (masked) {
                const std::uint8_t *off = outside.row(y);
                for (int x = 0; x < w; ++x)
                    alpha[x] = off[x] ? 0 : ramps[level[x]];
            } else {
                for (int x = 0; x < w; ++x)
                    alpha[x] = ramps[level[x]];
            }
            blackOfOpacity(alpha.data(), lineOf(y), w);
            addRuns(alpha.data(), w, y, runs);
        }
        const std::lock_guard lock(runsMutex);
        bandRuns.emplace_back(from, std::move(runs));
    });
    std::sort(bandRuns.begin(), bandRuns.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Run> runs;
    for (auto &band : bandRuns)
        runs.insert(runs.end(), band.second.begin(), band.second.end());

    dropSpecks(runs, h, speckArea, out);
    report =
        QStringLiteral("ink %1 paper %2 noise %3 ramp %4..%5").arg(ink).arg(paper).arg(noise).arg(lo).arg(hi);
    return out;
}

} // namespace

int ScanCleanup::speckAreaFor(QSize size)
{
    const double scale = double(std::max(size.width(), size.height())) / kReferenceSide;
    return std::max(4, int(std::lround(kSpeckArea * scale * scale)));
}

bool ScanCleanup::isCleanLineArt(const QImage &page)
{
    return page.isNull() || isClean(readable(page));
}

QImage ScanCleanup::clean(QImage page)
{
    if (page.isNull())
        return {};
    QElapsedTimer timer;
    timer.start();
    const QSize pageSize = page.size();
    QImage src = readable(std::move(page));
    if (isClean(src))
        return asResult(std::move(src));

    const int cell = SheetFinder::cellFor(pageSize);
    Planes planes = planesOf(src, cell);
    const SheetOutline outline = SheetFinder::find(planes.whiteness, cell);
    GreyPlane outside;
    GreyPlane &lum = planes.brightness;
    const char *found = "no sheet outline";
    switch (outline.found) {
    case SheetOutline::Found::Corners: {
        // The sheet cut out and made a rectangle again (the photo's
        // brightness let go of).
        const QSize size = SheetStraightener::straightSize(outline.corners, pageSize);
        lum = SheetStraightener::warp(lum, outline, size, outside);
        found = "sheet straightened";
        break;
    }
    case SheetOutline::Found::Paper:
        // The sheet's outline without corners: all around it is no page,
        // and shows no paper.
        outside = GreyPlane::unset(lum.width, lum.height);
        inBands(lum.height, [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                std::uint8_t *row = outside.row(y);
                std::uint8_t *brightness = lum.row(y);
                const std::uint8_t *paper = outline.paper.row(y / cell);
                for (int x0 = 0, sx = 0; x0 < lum.width; x0 += cell, ++sx) {
                    const int x1 = std::min(lum.width, x0 + cell);
                    std::fill(row + x0, row + x1, paper[sx] ? 0 : 1);
                    if (!paper[sx])
                        std::fill(brightness + x0, brightness + x1, 0);
                }
            }
        });
        found = "sheet outline";
        break;
    case SheetOutline::Found::Nothing:
        break;
    }
    QString report;
    QImage out = linesOf(lum, outside, speckAreaFor(QSize(lum.width, lum.height)), std::move(src), report);
    qCDebug(lcPainter) << "scan cleaned up:" << pageSize << found << "to" << out.size() << report << "in"
                       << timer.elapsed() << "ms";
    return out;
}
