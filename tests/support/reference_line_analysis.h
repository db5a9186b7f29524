#pragma once
// The page's line analysis as it was worked out on one thread, step by step,
// kept as the reference that the engine's parallel analysis must match: the
// same cells (distance and basin of every pixel, basins numbered in the
// order of their first pixel) and the same regions at every gap closing.
#include "painter/fill/line_analysis.h"
#include <QImage>
#include <QSize>
#include <cstdint>
#include <vector>

namespace TestSupport {
class ReferenceLineAnalysis {
public:
    static constexpr int kLineInk = LineAnalysis::kLineInk;
    static constexpr int kMaxGapClosing = LineAnalysis::kMaxGapClosing;
    static constexpr int kDistanceCap2 = LineAnalysis::kDistanceCap2;
    static constexpr std::uint32_t kLineBasin = LineAnalysis::kLineBasin;
    static std::int32_t basinOfCell(std::uint32_t cell) { return LineAnalysis::basinOfCell(cell); }
    static int distance2OfCell(std::uint32_t cell) { return LineAnalysis::distance2OfCell(cell); }

    // Analyses `page` (any format); empty for an empty page or one with
    // more basins than cells can name.
    explicit ReferenceLineAnalysis(const QImage &page);

    bool isEmpty() const { return m_cells.empty(); }
    QSize size() const { return m_size; }
    const std::uint32_t *cellLine(int y) const { return m_cells.data() + std::size_t(y) * m_size.width(); }
    std::int32_t basinCount() const { return std::int32_t(m_basinPeak.size()); }
    // The regions for `gapClosing`, worked out anew at each call.
    LineAnalysis::Regions regions(int gapClosing) const;

private:
    struct Pass {
        std::int32_t a;
        std::int32_t b;
    };
    static constexpr int kBeyondCap = kDistanceCap2 + 1;

    QSize m_size;
    std::vector<std::uint32_t> m_cells;
    std::vector<std::uint16_t> m_basinPeak;
    std::vector<QRect> m_basinBounds;
    std::vector<std::int32_t> m_basinArea;
    std::vector<Pass> m_passes;
    std::vector<std::int32_t> m_passStart;
};
} // namespace TestSupport
