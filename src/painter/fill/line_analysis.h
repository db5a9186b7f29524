#pragma once
#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

// What the fill needs to know about a page's lines, worked out once per page
// (at document resolution) and shared read-only by every fill on that page.
//
// A pixel is line where its ink (darkness times opacity) reaches kLineInk, so
// black lines on transparent and on opaque white read alike. The free pixels
// are cut into basins: every free pixel climbs to its 4-neighbour farthest
// from the lines until it reaches a summit, and the pixels that reach the same
// summit form a basin. A basin is a corner or a stretch of a region; gaps in
// the lines are where two basins meet at a low pass (a pixel close to lines on
// both sides; basins meet side by side and corner to corner). For a
// gap-closing width, the regions are then the basins joined through their
// passes: a pass more than half that width from the lines joins, a lower one
// closes its gap, except that basins with no room for a disc a little wider
// than the gap (a corner, a narrow tip or leg, a small enclosed area) join
// the neighbour of their highest pass. Corners, tips and legs thus stay with
// their region, which plain thickening of the lines would cut off.
class LineAnalysis {
public:
    // Pixels this dark (0..255, darkness times opacity) are line. Well below
    // half: a thin grey line of a small page scaled up to document size is
    // nowhere half dark, and must still bound its regions.
    static constexpr int kLineInk = 80;
    static constexpr int kMaxGapClosing = 30;
    static constexpr int kDefaultGapClosing = 10;
    // Squared distances to the lines are kept up to this (almost 16 pixels);
    // farther is all alike, every gap-closing width decides below it.
    static constexpr int kDistanceCap2 = 255;

    // The regions of the page for one gap-closing width.
    struct Regions {
        // Region of each basin (dense, 0 .. count - 1).
        std::vector<std::int32_t> regionOfBasin;
        // Per region: the free pixels' bounds and number.
        std::vector<QRect> bounds;
        std::vector<std::int64_t> area;
    };

    // Analyses `page` (any format; document resolution) in strips of rows
    // spread over the cores (see ParallelParts); meant for a worker thread.
    // The same results whatever the number of cores. Returns null when
    // `page` is empty or `isCancelled` answers true between two steps.
    static std::shared_ptr<const LineAnalysis> analyze(const QImage &page,
                                                       const std::function<bool()> &isCancelled = {});
    // analyze() on `pool` (the analysis pool of WorkerPools by default). Cancelling the future
    // stops the work at its next step.
    static QFuture<std::shared_ptr<const LineAnalysis>> analyzeAsync(const QImage &page,
                                                                     QThreadPool *pool = nullptr);

    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }

    // Ink of a pixel, 0 (none) to 255 (opaque black).
    int inkAt(int x, int y) const;
    bool isLine(int x, int y) const { return basinAt(x, y) < 0; }

    // Per pixel, row by row, a cell: the basin in the low 24 bits
    // (kLineBasin for line pixels) and the squared distance to the lines in
    // the top 8 (0 for line pixels).
    static constexpr std::uint32_t kLineBasin = 0xFFFFFF;
    const std::uint32_t *cellLine(int y) const { return m_cells.get() + std::size_t(y) * m_size.width(); }
    static std::int32_t basinOfCell(std::uint32_t cell)
    {
        const std::uint32_t basin = cell & kLineBasin;
        return basin == kLineBasin ? -1 : std::int32_t(basin);
    }
    static int distance2OfCell(std::uint32_t cell) { return int(cell >> 24); }
    // Basin of a pixel; -1 for line pixels.
    std::int32_t basinAt(int x, int y) const { return basinOfCell(cellLine(y)[x]); }
    std::int32_t basinCount() const { return std::int32_t(m_basinPeak.size()); }

    // The regions for `gapClosing` (clamped to 0 .. kMaxGapClosing). The
    // default width's are made by analyze(); another width's are made at
    // their first use (a pass over the basins, a few milliseconds for a large
    // page) and kept. Safe from any thread.
    const Regions &regions(int gapClosing) const;

private:
    // A pass between two basins.
    struct Pass {
        std::int32_t a;
        std::int32_t b;
    };

    LineAnalysis() = default;
    std::unique_ptr<Regions> buildRegions(int gapClosing) const;

    QSize m_size;
    // The page (shared with the caller's picture when its format can be read
    // as it is), for the ink of the few pixels a fill looks at.
    QImage m_page;
    // Left uninitialised when made: every step writes all of them.
    std::unique_ptr<std::uint32_t[]> m_cells;
    // Per basin: squared distance of its summit to the lines (kBeyondCap for
    // a basin reaching about a pixel past the cap), bounds, pixels.
    static constexpr int kBeyondCap = kDistanceCap2 + 1;
    std::vector<std::uint16_t> m_basinPeak;
    std::vector<QRect> m_basinBounds;
    std::vector<std::int32_t> m_basinArea;
    // The highest pass between each two basins that meet, grouped by its
    // squared distance to the lines (m_passes[m_passStart[s] ..
    // m_passStart[s + 1]) are the passes at s).
    std::vector<Pass> m_passes;
    std::vector<std::int32_t> m_passStart;

    mutable QMutex m_regionsMutex;
    mutable std::array<std::unique_ptr<Regions>, kMaxGapClosing + 1> m_regions;
};

using LineAnalysisPtr = std::shared_ptr<const LineAnalysis>;
