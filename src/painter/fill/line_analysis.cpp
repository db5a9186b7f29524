#include "painter/fill/line_analysis.h"
#include "logging/log_categories.h"
#include "painter/fill/line_rows.h"
#include "painter/fill/line_strip.h"
#include "runtime/parallel_parts.h"
#include "runtime/worker_pools.h"
#include <QElapsedTimer>
#include <QPromise>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <limits>

using namespace LineRows;

namespace {

// Sorts keys of `bits` bits, a byte at a time from the lowest.
void sortKeys(std::vector<std::uint64_t> &keys, int bits)
{
    std::vector<std::uint64_t> sorted(keys.size());
    for (int shift = 0; shift < bits; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (const std::uint64_t key : keys)
            ++start[((key >> shift) & 0xFF) + 1];
        if (std::find(start.begin(), start.end(), keys.size()) != start.end())
            continue; // all alike in this byte
        for (int digit = 0; digit < 256; ++digit)
            start[digit + 1] += start[digit];
        for (const std::uint64_t key : keys)
            sorted[start[(key >> shift) & 0xFF]++] = key;
        keys.swap(sorted);
    }
}

// A thread's table of basins by label, kept and reused.
std::vector<std::uint32_t> &basinOfLabel()
{
    thread_local std::vector<std::uint32_t> basins;
    return basins;
}

} // namespace

std::shared_ptr<const LineAnalysis> LineAnalysis::analyze(const QImage &input,
                                                          const std::function<bool()> &isCancelled)
{
    if (input.isNull() || input.width() <= 0 || input.height() <= 0)
        return nullptr;
    auto cancelled = [&] { return isCancelled && isCancelled(); };
    QElapsedTimer timer;
    timer.start();

    QImage page = input;
    const QImage::Format format = page.format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
        format != QImage::Format_RGB32)
        page = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    std::shared_ptr<LineAnalysis> analysis(new LineAnalysis);
    LineAnalysis &a = *analysis;
    const int w = page.width();
    const int h = page.height();
    const std::size_t n = std::size_t(w) * h;
    a.m_size = QSize(w, h);
    a.m_page = page;
    a.m_cells.reset(new std::uint32_t[n]);
    std::uint32_t *cells = a.m_cells.get();
    const int strips = (h + LineStrip::kRows - 1) / LineStrip::kRows;
    auto stripFirst = [](int strip) { return strip * LineStrip::kRows; };
    auto stripLast = [h](int strip) { return std::min(h, (strip + 1) * LineStrip::kRows); };

    // Each strip on its own: distances, climbs, basins by labels of the
    // strip's own, and what they add up to.
    std::vector<LineStrip::Result> results(strips);
    ParallelParts::run(strips, [&](int strip) {
        LineStrip::analyze(page, cells, stripFirst(strip), stripLast(strip), results[strip]);
    });
    if (cancelled())
        return nullptr;

    // The basins: each summit's label, and the labels of the climbs out of a
    // strip that lead to it, numbered in the order of their first pixels as
    // the page is read row by row (so whatever the strips). A climb out of a
    // strip ends in a label of the strip it enters, one that lies higher,
    // so following them always ends at a summit.
    auto tooMany = [&] {
        // More basins than cells can name: no page is that intricate.
        qCWarning(lcPainter) << "line analysis: too many basins in a page of" << w << "x" << h;
        return nullptr;
    };
    for (const LineStrip::Result &result : results) {
        if (result.tooManyLabels)
            return tooMany();
    }
    std::int32_t basins = 0;
    std::vector<LineStrip::Label *> chain;
    for (LineStrip::Result &result : results) {
        for (LineStrip::Label &label : result.labels) {
            LineStrip::Label *at = &label;
            while (at->basin < 0 && at->beyond >= 0) {
                chain.push_back(at);
                const int into = int(at->beyond / w) / LineStrip::kRows;
                at = &results[into].labels[cells[at->beyond] & kBasinMask];
            }
            if (at->basin < 0) {
                if (std::uint32_t(basins) >= kUnlabelled)
                    return tooMany();
                at->basin = basins++;
            }
            for (LineStrip::Label *on : chain)
                on->basin = at->basin;
            chain.clear();
        }
    }

    // The cells take their basins.
    ParallelParts::run(strips, [&](int strip) {
        const std::vector<LineStrip::Label> &labels = results[strip].labels;
        std::vector<std::uint32_t> &basinOf = basinOfLabel();
        basinOf.resize(labels.size());
        for (std::size_t l = 0; l < labels.size(); ++l)
            basinOf[l] = std::uint32_t(labels[l].basin);
        std::uint32_t *cell = cells + std::size_t(stripFirst(strip)) * w;
        std::uint32_t *end = cells + std::size_t(stripLast(strip)) * w;
        // Neighbouring cells mostly share a label.
        std::uint32_t label = kBasinMask;
        std::uint32_t basin = kBasinMask;
        for (; cell != end; ++cell) {
            const std::uint32_t own = *cell & kBasinMask;
            if (own != label) {
                label = own;
                basin = own == kBasinMask ? kBasinMask : basinOf[own];
            }
            *cell = (*cell & ~kBasinMask) | basin;
        }
    });
    if (cancelled())
        return nullptr;

    // What each strip's labels add up to, and the passes between their
    // basins, as (basin, basin, level) in one number that sorts by the lower
    // basin, then the higher, then the level.
    a.m_basinPeak.assign(basins, 0);
    a.m_basinArea.assign(basins, 0);
    a.m_basinBounds.assign(basins, QRect());
    std::vector<std::uint8_t> beyondCap(basins, 0);
    std::vector<std::uint64_t> found;
    std::size_t passesFound = 0;
    for (const LineStrip::Result &result : results)
        passesFound += result.passes.size();
    PassTable seams;
    found.reserve(passesFound);
    auto addFound = [&found](std::int32_t p, std::int32_t q, int level) {
        if (p > q)
            std::swap(p, q);
        found.push_back((std::uint64_t(p) << 32) | (std::uint64_t(q) << 8) | std::uint64_t(level));
    };
    for (int strip = 0; strip < strips; ++strip) {
        const LineStrip::Result &result = results[strip];
        for (const LineStrip::Label &label : result.labels) {
            const std::int32_t b = label.basin;
            if (label.beyond < 0)
                a.m_basinPeak[b] = label.peak;
            a.m_basinArea[b] += label.area;
            a.m_basinBounds[b] |= QRect(QPoint(label.minX, label.minY), QPoint(label.maxX, label.maxY));
            beyondCap[b] |= std::uint8_t(label.beyondCap);
        }
        for (const PassTable::Entry &pass : result.passes) {
            const std::int32_t p = result.labels[pass.key >> 32].basin;
            const std::int32_t q = result.labels[pass.key & 0xFFFFFFFFu].basin;
            if (p != q)
                addFound(p, q, pass.level);
        }
        // The passes between this strip's last row and the next one's first.
        if (strip + 1 < strips) {
            const std::uint32_t *row = cells + std::size_t(stripLast(strip) - 1) * w;
            surveyRowPair(row, row + w, w, seams);
        }
    }
    results.clear();
    seams.forEach(addFound);
    for (std::int32_t b = 0; b < basins; ++b) {
        if (beyondCap[b])
            a.m_basinPeak[b] = kBeyondCap;
    }
    // The highest pass between each two basins, grouped by level and in the
    // order of their basins within a level, whatever the strips.
    sortKeys(found, 56);
    std::vector<std::int32_t> perLevel(kCap2 + 1, 0);
    std::size_t unique = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i + 1 < found.size() && found[i + 1] >> 8 == found[i] >> 8)
            continue; // a lower pass between the same two
        found[unique++] = found[i];
        ++perLevel[found[i] & 0xFF];
    }
    found.resize(unique);
    a.m_passStart.assign(kCap2 + 2, 0);
    for (int level = 0; level <= kCap2; ++level)
        a.m_passStart[level + 1] = a.m_passStart[level] + perLevel[level];
    a.m_passes.resize(unique);
    std::vector<std::int32_t> fillAt(a.m_passStart.begin(), a.m_passStart.end() - 1);
    for (const std::uint64_t pass : found)
        a.m_passes[fillAt[pass & 0xFF]++] = {std::int32_t(pass >> 32), std::int32_t((pass >> 8) & 0xFFFFFF)};
    if (cancelled())
        return nullptr;

    a.m_regions[kDefaultGapClosing] = a.buildRegions(kDefaultGapClosing);
    qCDebug(lcPainter) << "line analysis" << w << "x" << h << "in" << timer.elapsed() << "ms," << basins
                       << "basins," << a.m_passes.size() << "passes";
    return analysis;
}

int LineAnalysis::inkAt(int x, int y) const
{
    return inkOf(reinterpret_cast<const QRgb *>(m_page.constScanLine(y))[x], m_page.format());
}

QFuture<std::shared_ptr<const LineAnalysis>> LineAnalysis::analyzeAsync(const QImage &page, QThreadPool *pool)
{
    auto promise = std::make_shared<QPromise<std::shared_ptr<const LineAnalysis>>>();
    QFuture<std::shared_ptr<const LineAnalysis>> future = promise->future();
    promise->start();
    (pool ? pool : WorkerPools::pool(WorkerPools::Work::Analysis))->start([promise, page] {
        std::shared_ptr<const LineAnalysis> result = analyze(page, [&] { return promise->isCanceled(); });
        if (result)
            promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

const LineAnalysis::Regions &LineAnalysis::regions(int gapClosing) const
{
    gapClosing = std::clamp(gapClosing, 0, kMaxGapClosing);
    QMutexLocker lock(&m_regionsMutex);
    std::unique_ptr<Regions> &slot = m_regions[gapClosing];
    if (!slot)
        slot = buildRegions(gapClosing);
    return *slot;
}

std::unique_ptr<LineAnalysis::Regions> LineAnalysis::buildRegions(int gapClosing) const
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

    // Regions numbered in the order of their first basins: a group's first
    // basin is its root.
    auto regions = std::make_unique<Regions>();
    std::vector<std::int32_t> &regionOf = regions->regionOfBasin;
    regionOf.resize(basins);
    std::int32_t count = 0;
    for (std::int32_t b = 0; b < basins; ++b) {
        const std::int32_t root = find(b);
        regionOf[b] = root == b ? count++ : regionOf[root];
    }
    regions->bounds.resize(count);
    regions->area.resize(count);
    for (std::int32_t b = 0; b < basins; ++b) {
        const std::int32_t r = regionOf[b];
        regions->bounds[r] |= m_basinBounds[b];
        regions->area[r] += m_basinArea[b];
    }
    return regions;
}
