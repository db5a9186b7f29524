#include "painter/pages/scan_cleanup.h"

#include "logging/log_categories.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace {

// Normalised brightness puts the paper here, below the top so that its
// noise shows on both sides in the histogram.
constexpr float kPaperLevel = 200.0f;
// Share of a grid cell that must be paper for its brightness to read as the
// paper's: the cell's brightness is this high a percentile.
constexpr int kPaperPercentile = 90;
// The paper estimate never falls below this share of the page's brightest
// paper: a solid black area wider than the estimate's reach stays ink.
constexpr float kDarkestPaper = 0.3f;

// Brightness of a premultiplied pixel laid over white.
inline int brightnessOverWhite(QRgb p)
{
    const int cover = 255 - qAlpha(p);
    return ((qRed(p) + cover) * 77 + (qGreen(p) + cover) * 150 + (qBlue(p) + cover) * 29 + 128) >> 8;
}

QImage readable(const QImage &page)
{
    if (page.format() == QImage::Format_ARGB32_Premultiplied || page.format() == QImage::Format_RGB32)
        return page;
    return page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage asResult(const QImage &page)
{
    return page.format() == QImage::Format_ARGB32_Premultiplied
               ? page
               : page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool isClean(const QImage &src)
{
    const int w = src.width();
    const int h = src.height();
    // Some 250 000 pixels on a regular lattice.
    const int step = std::max(1, int(std::sqrt(double(w) * h / 250000.0)));
    const bool alpha = src.hasAlphaChannel();
    std::int64_t samples = 0;
    std::int64_t transparent = 0;
    std::int64_t white = 0;
    std::int64_t offWhite = 0;
    for (int y = step / 2; y < h; y += step) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = step / 2; x < w; x += step) {
            const QRgb p = line[x];
            ++samples;
            if (alpha && qAlpha(p) == 0) {
                ++transparent;
                continue;
            }
            const int cover = alpha ? 255 - qAlpha(p) : 0;
            const int r = qRed(p) + cover;
            const int g = qGreen(p) + cover;
            const int b = qBlue(p) + cover;
            const int lo = std::min({r, g, b});
            const int hi = std::max({r, g, b});
            if (lo >= 250)
                ++white;
            // Grey or yellowed paper, light but not white (pale colours of a
            // coloured picture are too saturated to count).
            else if (lo >= 160 && hi - lo <= 48)
                ++offWhite;
        }
    }
    if (samples == 0)
        return true;
    // Lines on transparency.
    if (transparent * 100 >= samples)
        return true;
    // Pure white paper, little of it off white (the anti-aliased edges of
    // the lines and a compressed file's ringing next to them).
    return white * 5 >= samples && offWhite * 10 <= white;
}

// Separable maximum over a radius, then a box blur, on a w x h grid.
void maxFilter(std::vector<float> &grid, int w, int h, int radius)
{
    std::vector<float> tmp(grid.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k)
                m = std::max(m, grid[std::size_t(y) * w + k]);
            tmp[std::size_t(y) * w + x] = m;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k)
                m = std::max(m, tmp[std::size_t(k) * w + x]);
            grid[std::size_t(y) * w + x] = m;
        }
}

void boxBlur(std::vector<float> &grid, int w, int h, int radius)
{
    std::vector<float> tmp(grid.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            int n = 0;
            for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k, ++n)
                s += grid[std::size_t(y) * w + k];
            tmp[std::size_t(y) * w + x] = s / n;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float s = 0;
            int n = 0;
            for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k, ++n)
                s += tmp[std::size_t(k) * w + x];
            grid[std::size_t(y) * w + x] = s / n;
        }
}

// The paper's brightness on a grid of cells of `cell` pixels: a high
// percentile per cell (ink and dust fall below it), spread over the
// neighbouring cells (cells mostly ink take their neighbours' paper) and
// smoothed.
std::vector<float> paperGrid(const std::vector<std::uint8_t> &lum, int w, int h, int cell, int gw, int gh)
{
    std::vector<float> grid(std::size_t(gw) * gh);
    std::vector<std::uint16_t> cellOfX(w);
    for (int x = 0; x < w; ++x)
        cellOfX[x] = std::uint16_t(x / cell);
    std::vector<std::array<std::uint32_t, 256>> hist(gw);
    for (int gy = 0; gy < gh; ++gy) {
        for (auto &hi : hist)
            hi.fill(0);
        const int y0 = gy * cell;
        const int y1 = std::min(h, y0 + cell);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t *row = lum.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x)
                ++hist[cellOfX[x]][row[x]];
        }
        for (int gx = 0; gx < gw; ++gx) {
            const int cw = std::min(w, (gx + 1) * cell) - gx * cell;
            const std::uint32_t above = std::uint32_t(cw * (y1 - y0) * (100 - kPaperPercentile) / 100);
            std::uint32_t seen = 0;
            int v = 255;
            for (; v > 0; --v) {
                seen += hist[gx][v];
                if (seen > above)
                    break;
            }
            grid[std::size_t(gy) * gw + gx] = float(v);
        }
    }
    maxFilter(grid, gw, gh, 3);
    const float brightest = *std::max_element(grid.begin(), grid.end());
    const float floor = std::max(1.0f, brightest * kDarkestPaper);
    for (float &v : grid)
        v = std::max(v, floor);
    boxBlur(grid, gw, gh, 2);
    return grid;
}

// Otsu's split of a histogram: the level that best separates two classes.
int otsu(const std::array<std::int64_t, 256> &hist)
{
    double total = 0;
    double sum = 0;
    for (int i = 0; i < 256; ++i) {
        total += double(hist[i]);
        sum += double(i) * double(hist[i]);
    }
    double wB = 0;
    double sumB = 0;
    double best = -1;
    int split = 128;
    for (int t = 0; t < 256; ++t) {
        wB += double(hist[t]);
        if (wB == 0)
            continue;
        const double wF = total - wB;
        if (wF == 0)
            break;
        sumB += double(t) * double(hist[t]);
        const double mB = sumB / wB;
        const double mF = (sum - sumB) / wF;
        const double between = wB * wF * (mB - mF) * (mB - mF);
        if (between > best) {
            best = between;
            split = t;
        }
    }
    return split;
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

// Clears the ink blobs (8-connected pixels with any ink) holding less ink
// than `minArea` opaque pixels' worth: a speck blurred by the camera or the
// file's compression counts as the dot it was. Works on runs of ink along the
// rows.
void dropSpecks(std::vector<std::uint8_t> &alpha, int w, int h, int minArea)
{
    struct Run {
        int y;
        int x0;
        int x1; // past the last
        std::int32_t ink;
    };
    std::vector<Run> runs;
    std::vector<std::size_t> rowStart(std::size_t(h) + 1);
    for (int y = 0; y < h; ++y) {
        rowStart[y] = runs.size();
        const std::uint8_t *row = alpha.data() + std::size_t(y) * w;
        int x = 0;
        while (x < w) {
            while (x < w && row[x] == 0)
                ++x;
            if (x == w)
                break;
            const int x0 = x;
            std::int32_t ink = 0;
            while (x < w && row[x] != 0)
                ink += row[x++];
            runs.push_back({y, x0, x, ink});
        }
    }
    rowStart[h] = runs.size();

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
        if (ink[find(std::uint32_t(r))] < minInk)
            std::fill_n(alpha.data() + std::size_t(runs[r].y) * w + runs[r].x0, runs[r].x1 - runs[r].x0, 0);
    }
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

QImage ScanCleanup::clean(const QImage &page)
{
    if (page.isNull())
        return {};
    QElapsedTimer timer;
    timer.start();
    const QImage src = readable(page);
    if (isClean(src))
        return asResult(page);

    const int w = src.width();
    const int h = src.height();
    std::vector<std::uint8_t> lum(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        std::uint8_t *row = lum.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x)
            row[x] = std::uint8_t(brightnessOverWhite(line[x]));
    }

    // Cells of some 1/128 of the page's long side: wider than the lines, far
    // narrower than the light's changes.
    const int cell = std::max(8, std::max(w, h) / 128);
    const int gw = (w + cell - 1) / cell;
    const int gh = (h + cell - 1) / cell;
    std::vector<float> grid = paperGrid(lum, w, h, cell, gw, gh);
    for (float &v : grid)
        v = kPaperLevel / v;

    // Divide the paper out (bilinearly between the cells' centres) and take
    // the normalised brightness's histogram.
    std::vector<int> x0(w);
    std::vector<float> fx(w);
    for (int x = 0; x < w; ++x) {
        const float gx = std::clamp((x + 0.5f) / cell - 0.5f, 0.0f, float(gw - 1));
        x0[x] = std::min(int(gx), std::max(0, gw - 2));
        fx[x] = gx - float(x0[x]);
    }
    std::array<std::int64_t, 256> hist{};
    std::vector<float> gain(gw);
    for (int y = 0; y < h; ++y) {
        const float gy = std::clamp((y + 0.5f) / cell - 0.5f, 0.0f, float(gh - 1));
        const int y0 = std::min(int(gy), std::max(0, gh - 2));
        const int y1 = std::min(y0 + 1, gh - 1);
        const float fy = gy - float(y0);
        for (int gx = 0; gx < gw; ++gx)
            gain[gx] = grid[std::size_t(y0) * gw + gx] * (1 - fy) + grid[std::size_t(y1) * gw + gx] * fy;
        std::uint8_t *row = lum.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            const int x1 = std::min(x0[x] + 1, gw - 1);
            const float g = gain[x0[x]] * (1 - fx[x]) + gain[x1] * fx[x];
            const int n = std::min(255, int(row[x] * g + 0.5f));
            row[x] = std::uint8_t(n);
            ++hist[n];
        }
    }

    // Ink and paper levels either side of Otsu's split; the ramp between
    // them keeps the lines' anti-aliasing, and starts below the paper's
    // noise so the paper comes out fully transparent.
    const int split = otsu(hist);
    const int paper = percentile(hist, split + 1, 255, 0.5);
    const int paperLow = percentile(hist, split + 1, 255, 0.16);
    const int ink = percentile(hist, 0, split, 0.5);
    std::int64_t inkCount = 0;
    for (int i = 0; i <= split; ++i)
        inkCount += hist[i];
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    if (paper - ink < 30 || inkCount * 10000 < std::int64_t(w) * h * 5) {
        // Blank paper.
        out.fill(Qt::transparent);
        return out;
    }
    const int noise = std::max(1, paper - paperLow);
    const int lo = ink + (paper - ink) / 4;
    int hi = std::min(paper - 3 * noise, paper - (paper - ink) / 10);
    hi = std::max(hi, lo + 8);
    std::array<std::uint8_t, 256> alphaOf{};
    for (int n = 0; n < 256; ++n)
        alphaOf[n] = n <= lo ? 255 : n >= hi ? 0 : std::uint8_t((255 * (hi - n) + (hi - lo) / 2) / (hi - lo));
    for (std::uint8_t &v : lum)
        v = alphaOf[v];

    dropSpecks(lum, w, h, speckAreaFor(page.size()));

    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        const std::uint8_t *row = lum.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x)
            line[x] = QRgb(row[x]) << 24;
    }
    qCDebug(lcPainter) << "scan cleaned up:" << page.size() << "ink" << ink << "paper" << paper << "noise"
                       << noise << "ramp" << lo << hi << "in" << timer.elapsed() << "ms";
    return out;
}
