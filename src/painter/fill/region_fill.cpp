#include "painter/fill/region_fill.h"
#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Empty: not filled (another region's free pixels); Region: the region's
// own; Under: taken under a line's edge; Candidate: a line pixel or a speck
// not (yet) taken. The filled ones have the low bit set.
enum Mark : std::uint8_t { Empty = 0, Region = 1, Candidate = 2, Under = 3 };
constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

// Working grid of a fill, every mark of which the fill writes first. Kept
// per thread and reused: a fresh page-sized buffer on every click would cost
// more than the fill itself.
std::uint8_t *scratchGrid(std::size_t size)
{
    thread_local std::vector<std::uint8_t> grid;
    if (grid.size() < size)
        grid.resize(size);
    return grid.data();
}

bool isFilled(std::uint8_t mark)
{
    return mark & 1;
}

// The first x from `x` on in `row` (of `w` marks) whose mark is filled, or
// not filled: eight marks at a time through long runs.
int skipRun(const std::uint8_t *row, int x, int w, bool filled)
{
    const std::uint64_t all = filled ? kLowBits : 0;
    while (x + 8 <= w) {
        std::uint64_t eight;
        std::memcpy(&eight, row + x, 8);
        if ((eight & kLowBits) != all)
            break;
        x += 8;
    }
    while (x < w && isFilled(row[x]) == filled)
        ++x;
    return x;
}

} // namespace

RegionFill RegionFill::compute(const LineAnalysis &analysis, QPoint at, int gapClosing)
{
    RegionFill fill;
    if (!QRect(QPoint(0, 0), analysis.size()).contains(at))
        return fill;
    const std::int32_t basin = analysis.basinAt(at.x(), at.y());
    if (basin < 0)
        return fill; // on a line
    const LineAnalysis::Regions &regions = analysis.regions(gapClosing);
    const std::int32_t *regionOf = regions.regionOfBasin.data();
    const std::int32_t region = regionOf[basin];

    // The region's bounds, widened by the reach under the lines.
    const QRect area = regions.bounds[region].adjusted(-kEdgeReach, -kEdgeReach, kEdgeReach, kEdgeReach) &
                       QRect(QPoint(0, 0), analysis.size());
    const int w = area.width();
    const int h = area.height();
    const int left = area.left();
    const int top = area.top();
    std::uint8_t *mark = scratchGrid(std::size_t(w) * h);

    // The region's own pixels, and what may be taken under the lines.
    std::int64_t regionPixels = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t *cells = analysis.cellLine(top + y) + left;
        std::uint8_t *out = mark + std::size_t(y) * w;
        // Neighbouring pixels mostly share a basin: each run is looked up once.
        int x = 0;
        while (x < w) {
            const std::uint32_t basin = cells[x] & LineAnalysis::kLineBasin;
            int end = x + 1;
            while (end < w && (cells[end] & LineAnalysis::kLineBasin) == basin)
                ++end;
            const std::int32_t b = LineAnalysis::basinOfCell(basin);
            Mark m = Candidate;
            if (b >= 0 && regionOf[b] == region)
                m = Region;
            else if (b >= 0 && regions.area[regionOf[b]] > kSpeckArea)
                m = Empty;
            std::memset(out + x, m, std::size_t(end - x));
            if (m == Region)
                regionPixels += end - x;
            x = end;
        }
    }

    // Under the lines' edges: into line pixels that touch the region, then
    // on into ever darker ones, until a core pixel or kEdgeReach steps.
    // Specks enclosed in the lines are taken whatever their ink.
    auto ink = [&](int x, int y) { return analysis.inkAt(left + x, top + y); };
    auto isSpeck = [&](int x, int y) { return !analysis.isLine(left + x, top + y); };
    std::vector<QPoint> front;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *row = mark + std::size_t(y) * w;
        const std::uint8_t *above = y > 0 ? row - w : nullptr;
        const std::uint8_t *below = y + 1 < h ? row + w : nullptr;
        for (int x = 0; x < w; ++x) {
            // Candidates are few: jump to the next one.
            const void *found = std::memchr(row + x, Candidate, std::size_t(w - x));
            if (!found)
                break;
            x = int(static_cast<const std::uint8_t *>(found) - row);
            bool touches = false;
            for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1) && !touches; ++nx)
                touches =
                    row[nx] == Region || (above && above[nx] == Region) || (below && below[nx] == Region);
            if (touches)
                front.push_back(QPoint(x, y));
        }
    }
    for (const QPoint &p : front)
        mark[std::size_t(p.y()) * w + p.x()] = Under;
    std::vector<QPoint> next;
    for (int reach = 1; reach < kEdgeReach && !front.empty(); ++reach) {
        for (const QPoint &p : front) {
            const int from = ink(p.x(), p.y());
            if (from >= kCoreInk)
                continue;
            for (int ny = std::max(p.y() - 1, 0); ny <= std::min(p.y() + 1, h - 1); ++ny) {
                for (int nx = std::max(p.x() - 1, 0); nx <= std::min(p.x() + 1, w - 1); ++nx) {
                    std::uint8_t &m = mark[std::size_t(ny) * w + nx];
                    if (m == Candidate && (ink(nx, ny) >= from || isSpeck(nx, ny))) {
                        m = Under;
                        next.push_back(QPoint(nx, ny));
                    }
                }
            }
        }
        front.swap(next);
        next.clear();
    }

    fill.takeRects(mark, w, h, area.topLeft());
    fill.takeMask(mark, w, area.topLeft());
    fill.m_regionPixels = regionPixels;
    return fill;
}

RegionFill RegionFill::fromMask(const QImage &mask, QPoint topLeft)
{
    RegionFill fill;
    if (mask.isNull())
        return fill;
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    std::uint8_t *mark = scratchGrid(std::size_t(w) * h);
    bool exact = true; // only 0 and 255, as mask() gives
    for (int y = 0; y < h; ++y) {
        const uchar *in = grey.constScanLine(y);
        std::uint8_t *out = mark + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            out[x] = in[x] >= 0x80 ? Region : Empty;
            exact = exact && (in[x] == 0 || in[x] == 0xFF);
        }
    }
    fill.takeRects(mark, w, h, topLeft);
    // A mask as a journal keeps it is taken as it is.
    if (exact && fill.m_bounds == QRect(topLeft, grey.size()))
        fill.m_mask = grey;
    else
        fill.takeMask(mark, w, topLeft);
    fill.m_regionPixels = fill.m_pixels;
    return fill;
}

void RegionFill::takeRects(const std::uint8_t *mark, int w, int h, QPoint topLeft)
{
    // The runs of each row; a run alike to one of the row above lengthens
    // that one's rectangle.
    struct Open {
        int x0;
        int x1;
        qsizetype rect;
    };
    std::vector<Open> open;
    std::vector<Open> nextOpen;
    std::int64_t pixels = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *row = mark + std::size_t(y) * w;
        std::size_t o = 0;
        int x = 0;
        for (;;) {
            x = skipRun(row, x, w, false);
            if (x == w)
                break;
            const int x0 = x;
            x = skipRun(row, x, w, true);
            const int x1 = x - 1;
            pixels += x1 - x0 + 1;
            while (o < open.size() && open[o].x0 < x0)
                ++o;
            if (o < open.size() && open[o].x0 == x0 && open[o].x1 == x1) {
                m_rects[open[o].rect].setBottom(topLeft.y() + y);
                nextOpen.push_back(open[o]);
            } else {
                nextOpen.push_back({x0, x1, m_rects.size()});
                m_rects.append(QRect(topLeft.x() + x0, topLeft.y() + y, x1 - x0 + 1, 1));
            }
        }
        open.swap(nextOpen);
        nextOpen.clear();
    }
    for (const QRect &r : std::as_const(m_rects))
        m_bounds |= r;
    m_pixels = pixels;
}

void RegionFill::takeMask(const std::uint8_t *mark, int w, QPoint topLeft)
{
    if (m_rects.isEmpty())
        return;
    m_mask = QImage(m_bounds.size(), QImage::Format_Grayscale8);
    const int x0 = m_bounds.left() - topLeft.x();
    const int y0 = m_bounds.top() - topLeft.y();
    const int width = m_bounds.width();
    for (int y = 0; y < m_bounds.height(); ++y) {
        const std::uint8_t *in = mark + std::size_t(y0 + y) * w + x0;
        uchar *out = m_mask.scanLine(y);
        for (int x = 0; x < width; ++x)
            out[x] = std::uint8_t(-(in[x] & 1));
    }
}

QImage RegionFill::toImage(QColor color) const
{
    if (isEmpty())
        return {};
    QImage image(m_bounds.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb premultiplied = qPremultiply(color.rgba());
    for (int y = 0; y < m_bounds.height(); ++y) {
        const uchar *in = m_mask.constScanLine(y);
        QRgb *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < m_bounds.width(); ++x)
            out[x] = in[x] ? premultiplied : 0;
    }
    return image;
}
