#include "reference_line_analysis.h"
#include <algorithm>
#include <limits>

namespace TestSupport {
namespace {

constexpr int kCap2 = ReferenceLineAnalysis::kDistanceCap2;
// Vertical distances from this far on give squared distances past the cap.
constexpr int kColumnCap = 16;
static_assert(kColumnCap * kColumnCap > kCap2 && (kColumnCap - 1) * (kColumnCap - 1) <= kCap2);

// Darkness times opacity, 0..255, of a pixel of a page in one of the three
// formats read as they are.
template <QImage::Format format> inline int inkOf(QRgb c)
{
    const int luma = (qRed(c) * 77 + qGreen(c) * 150 + qBlue(c) * 29 + 128) >> 8;
    if constexpr (format == QImage::Format_ARGB32_Premultiplied)
        return std::max(0, qAlpha(c) - luma); // (255 - luma) * alpha is alpha minus the luma
    else if constexpr (format == QImage::Format_RGB32)
        return 255 - luma;
    else
        return ((255 - luma) * qAlpha(c) + 127) / 255;
}

// The cells hold a squared distance in their top byte while it is worked out.
constexpr int kDistanceShift = 24;
constexpr std::uint32_t kBasinMask = ReferenceLineAnalysis::kLineBasin;

// Squared distance of every pixel to the nearest line pixel, capped at kCap2:
// distances down each column, then the lower envelope of parabolas along
// each row (exact Euclidean distances).
template <QImage::Format format>
void distanceColumns(const QImage &page, std::uint32_t *cells, int x0, int x1)
{
    const int w = page.width();
    const int h = page.height();
    for (int y = 0; y < h; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        const std::uint32_t *above = y > 0 ? cells + std::size_t(y - 1) * w : nullptr;
        std::uint32_t *out = cells + std::size_t(y) * w;
        for (int x = x0; x < x1; ++x) {
            const int fromAbove = above ? int(above[x] >> kDistanceShift) + 1 : kColumnCap;
            const int d =
                inkOf<format>(in[x]) >= ReferenceLineAnalysis::kLineInk ? 0 : std::min(fromAbove, kColumnCap);
            out[x] = std::uint32_t(d) << kDistanceShift;
        }
    }
    for (int y = h - 2; y >= 0; --y) {
        const std::uint32_t *below = cells + std::size_t(y + 1) * w;
        std::uint32_t *out = cells + std::size_t(y) * w;
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t fromBelow = ((below[x] >> kDistanceShift) + 1) << kDistanceShift;
            out[x] = std::min(out[x], fromBelow);
        }
    }
}

void distanceColumns(const QImage &page, std::uint32_t *cells, int x0, int x1)
{
    switch (page.format()) {
    case QImage::Format_ARGB32_Premultiplied:
        return distanceColumns<QImage::Format_ARGB32_Premultiplied>(page, cells, x0, x1);
    case QImage::Format_RGB32:
        return distanceColumns<QImage::Format_RGB32>(page, cells, x0, x1);
    default:
        return distanceColumns<QImage::Format_ARGB32>(page, cells, x0, x1);
    }
}

void distanceRows(std::uint32_t *cells, int w, int first, int last)
{
    std::vector<std::uint8_t> column(w);
    // Lower envelope of the parabolas (x - u)^2 + g(u)^2 of the row's pixels
    // u within the cap of a line vertically, in whole numbers: source[k]
    // gives the least value from start[k] on.
    std::vector<int> source(w);
    std::vector<int> start(w);
    std::vector<int> height(w);
    for (int y = first; y < last; ++y) {
        std::uint32_t *row = cells + std::size_t(y) * w;
        std::uint8_t *g = column.data();
        for (int x = 0; x < w; ++x)
            g[x] = std::uint8_t(row[x] >> kDistanceShift);
        auto f = [g](int x, int u) { return (x - u) * (x - u) + g[u] * g[u]; };
        int k = -1;
        for (int u = 0; u < w; ++u) {
            if (g[u] >= kColumnCap)
                continue;
            while (k >= 0 && f(start[k], source[k]) > f(start[k], u))
                --k;
            if (k < 0) {
                k = 0;
                source[0] = u;
                start[0] = 0;
                height[0] = g[u] * g[u];
            } else {
                // The first x where u is below source[k].
                const int v = source[k];
                const int from = 1 + (u * u - v * v + g[u] * g[u] - g[v] * g[v]) / (2 * (u - v));
                if (from < w) {
                    ++k;
                    source[k] = u;
                    start[k] = from;
                    height[k] = g[u] * g[u];
                }
            }
        }
        if (k < 0) {
            std::fill(row, row + w, std::uint32_t(kCap2) << kDistanceShift);
            continue;
        }
        for (int x = w - 1; x >= 0; --x) {
            const int dx = x - source[k];
            const int d = dx * dx + height[k];
            if (x == start[k])
                --k;
            row[x] = std::uint32_t(std::min(d, kCap2)) << kDistanceShift;
        }
    }
}

// Where each free pixel climbs: to the 4-neighbour with the largest
// (distance, place) if that is larger than its own; a summit otherwise.
// Written into the cell's basin bits as kUnlabelled + direction until
// labelled.
enum Climb : int { Summit = 0, Left, Right, Up, Down };
constexpr std::uint32_t kUnlabelled = ReferenceLineAnalysis::kLineBasin - 8;

// The cells of row y with their climbs, written to `out` (the row itself, or
// elsewhere for a row that another thread reads meanwhile).
void climbRow(const std::uint32_t *cells, int w, int h, int y, std::uint32_t *out)
{
    const std::uint32_t *row = cells + std::size_t(y) * w;
    auto d2 = [row](std::ptrdiff_t offset) { return int(row[offset] >> kDistanceShift); };
    for (int x = 0; x < w; ++x) {
        int best = d2(x);
        if (best == 0) {
            out[x] = kBasinMask; // line
            continue;
        }
        if (best == kCap2) {
            // Nothing lies farther; of the neighbours as far, only those
            // after this pixel in column order rank above it.
            const int dir = x + 1 < w && d2(x + 1) == kCap2                   ? Right
                            : y + 1 < h && d2(x + std::ptrdiff_t(w)) == kCap2 ? Down
                                                                              : Summit;
            out[x] = (row[x] & ~kBasinMask) | (kUnlabelled + std::uint32_t(dir));
            continue;
        }
        // Keys compare by distance, then by place in column order: left < up
        // < self < down < right. Ties thus climb along rows, so that walking
        // a wide flat area reads memory in order. Line pixels (distance 0)
        // never win.
        int bestIndex = 0;
        int dir = Summit;
        auto consider = [&](int d, int index, Climb to) {
            if (d > best || (d == best && index > bestIndex)) {
                best = d;
                bestIndex = index;
                dir = to;
            }
        };
        if (x > 0)
            consider(d2(x - 1), -2, Left);
        if (y > 0)
            consider(d2(x - std::ptrdiff_t(w)), -1, Up);
        if (y + 1 < h)
            consider(d2(x + std::ptrdiff_t(w)), 1, Down);
        if (x + 1 < w)
            consider(d2(x + 1), 2, Right);
        out[x] = (row[x] & ~kBasinMask) | (kUnlabelled + std::uint32_t(dir));
    }
}

// The highest pass between each pair of basins met (open addressing).
class PassTable {
public:
    struct Entry {
        std::uint64_t key;
        int level;
    };

    PassTable() : m_entries(std::size_t(1) << m_bits, Entry{kEmpty, 0}) {}

    void add(std::int32_t a, std::int32_t b, int level)
    {
        if (a > b)
            std::swap(a, b);
        const std::uint64_t key = (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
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

    template <typename Visit> void forEach(const Visit &visit) const
    {
        for (const Entry &e : m_entries) {
            if (e.key != kEmpty)
                visit(std::int32_t(e.key >> 32), std::int32_t(e.key & 0xFFFFFFFFu), e.level);
        }
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    void grow()
    {
        std::vector<Entry> old = std::move(m_entries);
        ++m_bits;
        m_entries.assign(std::size_t(1) << m_bits, Entry{kEmpty, 0});
        m_count = 0;
        m_last = 0;
        for (const Entry &e : old) {
            if (e.key != kEmpty)
                add(std::int32_t(e.key >> 32), std::int32_t(e.key & 0xFFFFFFFFu), e.level);
        }
    }

    int m_bits = 12;
    std::vector<Entry> m_entries;
    std::size_t m_count = 0;
    std::size_t m_last = 0;
};

// Bounds, sizes and passes of the basins met in a band of rows.
struct BasinSurvey {
    explicit BasinSurvey(std::int32_t basins)
        : minX(basins, std::numeric_limits<int>::max()), minY(basins, std::numeric_limits<int>::max()),
          maxX(basins, -1), maxY(basins, -1), area(basins, 0), beyondCap(basins, 0)
    {
    }
    std::vector<int> minX, minY, maxX, maxY;
    std::vector<std::int32_t> area;
    // Whether a pixel of the basin lies past the cap: at the cap with its
    // four neighbours at the cap too, so about a pixel farther.
    std::vector<std::uint8_t> beyondCap;
    PassTable passes;
};

void surveyBasins(const std::uint32_t *cells, int w, int h, int first, int last, BasinSurvey &survey)
{
    for (int y = first; y < last; ++y) {
        const std::uint32_t *row = cells + std::size_t(y) * w;
        const std::uint32_t *above = y > 0 ? row - w : nullptr;
        const std::uint32_t *below = y + 1 < h ? row + w : nullptr;
        std::int32_t runBasin = -1;
        int runStart = 0;
        bool runBeyondCap = false;
        auto closeRun = [&](int end) {
            if (runBasin < 0)
                return;
            survey.area[runBasin] += end - runStart;
            survey.minX[runBasin] = std::min(survey.minX[runBasin], runStart);
            survey.maxX[runBasin] = std::max(survey.maxX[runBasin], end - 1);
            survey.minY[runBasin] = std::min(survey.minY[runBasin], y);
            survey.maxY[runBasin] = std::max(survey.maxY[runBasin], y);
        };
        for (int x = 0; x < w; ++x) {
            const std::int32_t b = ReferenceLineAnalysis::basinOfCell(row[x]);
            if (b != runBasin) {
                closeRun(x);
                runBasin = b;
                runStart = x;
                runBeyondCap = b >= 0 && survey.beyondCap[b];
            }
            if (b < 0)
                continue;
            const int d2 = ReferenceLineAnalysis::distance2OfCell(row[x]);
            if (d2 == kCap2 && !runBeyondCap && above && below && x > 0 && x + 1 < w) {
                auto atCap = [](std::uint32_t cell) {
                    return ReferenceLineAnalysis::distance2OfCell(cell) == kCap2;
                };
                runBeyondCap = atCap(row[x - 1]) && atCap(row[x + 1]) && atCap(above[x]) && atCap(below[x]);
                survey.beyondCap[b] = runBeyondCap;
            }
            // A pass lies as far from the lines as the nearer of its two
            // pixels: the smaller cell, as the distance is in the top bits.
            if (x + 1 < w) {
                const std::int32_t next = ReferenceLineAnalysis::basinOfCell(row[x + 1]);
                if (next >= 0 && next != b)
                    survey.passes.add(b, next,
                                      ReferenceLineAnalysis::distance2OfCell(std::min(row[x], row[x + 1])));
            }
            if (!below)
                continue;
            // Most pixels lie inside their basin: nothing below to note.
            const std::uint32_t own = row[x] & kBasinMask;
            const int left = x > 0 ? x - 1 : x;
            const int right = x + 1 < w ? x + 1 : x;
            if ((((below[left] ^ own) | (below[x] ^ own) | (below[right] ^ own)) & kBasinMask) == 0)
                continue;
            const std::int32_t next = ReferenceLineAnalysis::basinOfCell(below[x]);
            if (next >= 0 && next != b)
                survey.passes.add(b, next,
                                  ReferenceLineAnalysis::distance2OfCell(std::min(row[x], below[x])));
            // Diagonal passes too: a ridge running slantwise steps from pixel
            // to pixel diagonally, its 4-neighbours up to 0.7 pixels lower, a
            // dip that would cut it into pieces. Two pixels with no line
            // pixel beside them (d^2 >= 2) never meet across a line.
            if (d2 < 2)
                continue;
            for (const int nx : {left, right}) {
                const std::int32_t diagonal = ReferenceLineAnalysis::basinOfCell(below[nx]);
                if (diagonal < 0 || diagonal == b)
                    continue;
                const int level = ReferenceLineAnalysis::distance2OfCell(std::min(row[x], below[nx]));
                // Through a pixel next to both, of either basin and as far
                // from the lines, a side-by-side pass is as high already.
                auto asHigh = [&](std::uint32_t between) {
                    const std::int32_t basin = ReferenceLineAnalysis::basinOfCell(between);
                    return (basin == b || basin == diagonal) &&
                           ReferenceLineAnalysis::distance2OfCell(between) >= level;
                };
                if (level >= 2 && !asHigh(row[nx]) && !asHigh(below[x]))
                    survey.passes.add(b, diagonal, level);
            }
        }
        closeRun(w);
    }
}

} // namespace

ReferenceLineAnalysis::ReferenceLineAnalysis(const QImage &input)
{
    if (input.isNull() || input.width() <= 0 || input.height() <= 0)
        return;
    QImage page = input;
    const QImage::Format format = page.format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
        format != QImage::Format_RGB32)
        page = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const int w = page.width();
    const int h = page.height();
    const std::size_t n = std::size_t(w) * h;
    m_size = QSize(w, h);
    m_cells.resize(n);
    std::uint32_t *cells = m_cells.data();
    distanceColumns(page, cells, 0, w);
    distanceRows(cells, w, 0, h);
    for (int y = 0; y < h; ++y)
        climbRow(cells, w, h, y, cells + std::size_t(y) * w);

    // Basins: every free pixel takes the basin of the summit its climb ends
    // at; each climb is walked once, the pixels on the way taking its basin.
    const std::ptrdiff_t step[] = {0, -1, 1, -std::ptrdiff_t(w), std::ptrdiff_t(w)};
    std::vector<std::size_t> path;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t code = cells[i] & kBasinMask;
        if (code < kUnlabelled || code == kBasinMask)
            continue;
        if (code == kUnlabelled + Left || code == kUnlabelled + Up) {
            cells[i] =
                (cells[i] & ~kBasinMask) | (cells[std::ptrdiff_t(i) + step[code - kUnlabelled]] & kBasinMask);
            continue;
        }
        std::size_t at = i;
        std::uint32_t label;
        for (;;) {
            path.push_back(at);
            const std::uint32_t dir = (cells[at] & kBasinMask) - kUnlabelled;
            if (dir == Summit) {
                if (m_basinPeak.size() >= kUnlabelled) {
                    m_cells.clear();
                    return;
                }
                label = std::uint32_t(m_basinPeak.size());
                m_basinPeak.push_back(std::uint16_t(cells[at] >> kDistanceShift));
                break;
            }
            at = std::size_t(std::ptrdiff_t(at) + step[dir]);
            if ((cells[at] & kBasinMask) < kUnlabelled) {
                label = cells[at] & kBasinMask;
                break;
            }
        }
        for (std::size_t p : path)
            cells[p] = (cells[p] & ~kBasinMask) | label;
        path.clear();
    }

    const std::int32_t basins = basinCount();
    BasinSurvey all(basins);
    surveyBasins(cells, w, h, 0, h, all);
    for (std::int32_t b = 0; b < basins; ++b) {
        if (all.beyondCap[b])
            m_basinPeak[b] = kBeyondCap;
    }
    m_basinArea = std::move(all.area);
    m_basinBounds.resize(basins);
    for (std::int32_t b = 0; b < basins; ++b)
        m_basinBounds[b] = QRect(QPoint(all.minX[b], all.minY[b]), QPoint(all.maxX[b], all.maxY[b]));
    // The passes grouped by level, in a fixed order within a level.
    std::vector<std::int32_t> perLevel(kCap2 + 1, 0);
    all.passes.forEach([&](std::int32_t, std::int32_t, int level) { ++perLevel[level]; });
    m_passStart.assign(kCap2 + 2, 0);
    for (int level = 0; level <= kCap2; ++level)
        m_passStart[level + 1] = m_passStart[level] + perLevel[level];
    m_passes.resize(m_passStart.back());
    std::vector<std::int32_t> fillAt(m_passStart.begin(), m_passStart.end() - 1);
    all.passes.forEach([&](std::int32_t p, std::int32_t q, int level) {
        m_passes[fillAt[level]++] = {p, q};
    });
    for (int level = 0; level <= kCap2; ++level)
        std::sort(m_passes.begin() + m_passStart[level], m_passes.begin() + m_passStart[level + 1],
                  [](const Pass &x, const Pass &y) { return std::pair(x.a, x.b) < std::pair(y.a, y.b); });
}

LineAnalysis::Regions ReferenceLineAnalysis::regions(int gapClosing) const
{
    // A pixel is deep when at least half the width plus one pixel from the
    // lines (4 d^2 >= (g + 2)^2 in whole numbers; the widest setting asks
    // for the cap). A deep pass joins its two sides, a shallow one closes its
    // gap between two groups of basins that each have room for a disc one
    // pixel deeper still (4 d^2 >= (g + 4)^2; past the cap for the widest
    // settings). Passes are taken from the highest down, and a group with no
    // such room yet (a corner, a narrow tip, a leg about as wide as the gap,
    // a small enclosed area) joins at its highest pass whatever lies beyond:
    // along a tip or leg about as wide as the gap, the distance wavers a
    // fraction of a pixel about the deep level, and each piece above it
    // would otherwise hold a gap of its own closed.
    gapClosing = std::clamp(gapClosing, 0, kMaxGapClosing);
    const int deep4 = std::min((gapClosing + 2) * (gapClosing + 2), 4 * kCap2);
    const int room4 = std::min((gapClosing + 4) * (gapClosing + 4), 4 * kBeyondCap);
    const std::int32_t basins = basinCount();
    std::vector<std::int32_t> parent(basins);
    for (std::int32_t b = 0; b < basins; ++b)
        parent[b] = b;
    std::vector<std::uint16_t> peak = m_basinPeak;
    auto find = [&](std::int32_t b) {
        while (parent[b] != b) {
            parent[b] = parent[parent[b]];
            b = parent[b];
        }
        return b;
    };
    for (int level = kCap2; level >= 1; --level) {
        const bool deep = 4 * level >= deep4;
        for (std::int32_t e = m_passStart[level]; e < m_passStart[level + 1]; ++e) {
            std::int32_t ra = find(m_passes[e].a);
            std::int32_t rb = find(m_passes[e].b);
            if (ra == rb)
                continue;
            if (!deep && 4 * peak[ra] >= room4 && 4 * peak[rb] >= room4)
                continue; // a gap between two regions: closed
            if (ra > rb)
                std::swap(ra, rb);
            parent[rb] = ra;
            peak[ra] = std::max(peak[ra], peak[rb]);
        }
    }

    LineAnalysis::Regions regions;
    regions.regionOfBasin.resize(basins);
    std::vector<std::int32_t> dense(basins, -1);
    for (std::int32_t b = 0; b < basins; ++b) {
        const std::int32_t root = find(b);
        if (dense[root] < 0) {
            dense[root] = std::int32_t(regions.bounds.size());
            regions.bounds.push_back(QRect());
            regions.area.push_back(0);
        }
        const std::int32_t r = dense[root];
        regions.regionOfBasin[b] = r;
        regions.bounds[r] |= m_basinBounds[b];
        regions.area[r] += m_basinArea[b];
    }
    return regions;
}
} // namespace TestSupport
