// Cost of the fill on a generated 2048 x 2048 page: a sea with islands, and
// overlapping circles of all sizes with curves across, in anti-aliased black
// lines on white, with gaps of 2 to 10 pixels cut into the circles.
// - the floor: every region of free pixels labelled by a plain scanline
//   flood fill on one thread, the same pixels as the analysis calls line
//   left out (the median of as many runs);
// - precompute: the page's line analysis, the first run (fresh memory) and
//   the median of the runs after it, and that median over the floor; and
//   the heap blocks and bytes one analysis asks for (through operator new,
//   on every thread), the first (which sets up the threads' working memory)
//   and the last;
// - click to painted pixels: the fill of one region worked out and painted
//   into a document-sized layer, for one click in each of many regions of
//   all sizes (by size class, and over all), and the fill's megapixels per
//   second;
// - the regions of a gap-closing width other than the default, made at its
//   first use.
// The last line is "summary: fill_click_p95_ms=X floor_ms=F precompute_ms=Y
// precompute_over_floor=R", Y the median precompute.
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include <QElapsedTimer>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<std::int64_t> g_allocations{0};
std::atomic<std::int64_t> g_allocatedBytes{0};
} // namespace

void *operator new(std::size_t size)
{
    ++g_allocations;
    g_allocatedBytes += std::int64_t(size);
    if (void *block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void *block) noexcept
{
    std::free(block);
}
void operator delete[](void *block) noexcept
{
    std::free(block);
}
void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

constexpr int kSide = 2048;
constexpr int kPrecomputeRuns = 9;
constexpr int kMaxClicks = 600;

QImage generatePage()
{
    QRandomGenerator random(12);
    QImage page(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    struct Circle {
        QPointF centre;
        double radius;
    };
    std::vector<Circle> circles;
    // A sea on the left with a few islands; circles of all sizes on the
    // right, crossed by a few curves.
    for (int i = 0; i < 150; ++i) {
        const bool island = i < 12;
        // Radii spread evenly on a log scale, 5 to 640 pixels.
        const double radius =
            island ? 10 + random.bounded(50.0) : 5 * std::pow(128.0, random.generateDouble());
        const QPointF centre(island ? 80 + random.bounded(500.0) : 800 + random.bounded(kSide - 800.0),
                             random.bounded(double(kSide)));
        circles.push_back({centre, radius});
        p.setPen(QPen(Qt::black, 2 + random.bounded(3.0)));
        p.drawEllipse(centre, radius, radius);
    }
    for (int i = 0; i < 5; ++i) {
        QPainterPath curve(QPointF(900 + random.bounded(kSide - 900.0), 0));
        curve.cubicTo(QPointF(900 + random.bounded(kSide - 900.0), random.bounded(double(kSide))),
                      QPointF(900 + random.bounded(kSide - 900.0), random.bounded(double(kSide))),
                      QPointF(900 + random.bounded(kSide - 900.0), kSide));
        p.setPen(QPen(Qt::black, 3));
        p.drawPath(curve);
    }
    // Gaps: short white cuts across circle lines.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 200; ++i) {
        const Circle &c = circles[random.bounded(int(circles.size()))];
        const double angle = random.bounded(2 * M_PI);
        const double gap = 2 + random.bounded(9);
        const QPointF at = c.centre + c.radius * QPointF(std::cos(angle), std::sin(angle));
        p.drawEllipse(at, gap / 2, gap / 2);
    }
    return page;
}

// Labels the 4-connected regions of free pixels (ink below the line
// threshold) of a premultiplied page with a scanline flood fill, into
// `labels` (0 for line pixels); returns the number of regions.
int floodFillLabels(const QImage &page, std::vector<std::int32_t> &labels)
{
    const int w = page.width();
    const int h = page.height();
    labels.assign(std::size_t(w) * h, -1);
    // The line pixels first, as the analysis finds them.
    for (int y = 0; y < h; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(page.constScanLine(y));
        std::int32_t *out = labels.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            const QRgb c = in[x];
            const int luma = (qRed(c) * 77 + qGreen(c) * 150 + qBlue(c) * 29 + 128) >> 8;
            if (qAlpha(c) - luma >= LineAnalysis::kLineInk)
                out[x] = 0;
        }
    }
    struct Span {
        int y;
        int x;
    };
    std::vector<Span> stack;
    int count = 0;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (labels[std::size_t(y0) * w + x0] != -1)
                continue;
            const std::int32_t label = ++count;
            stack.push_back({y0, x0});
            while (!stack.empty()) {
                const Span s = stack.back();
                stack.pop_back();
                std::int32_t *row = labels.data() + std::size_t(s.y) * w;
                if (row[s.x] != -1)
                    continue;
                int left = s.x;
                while (left > 0 && row[left - 1] == -1)
                    --left;
                int right = s.x;
                while (right + 1 < w && row[right + 1] == -1)
                    ++right;
                std::fill(row + left, row + right + 1, label);
                // One seed per run of unlabelled pixels above and below.
                for (const int ny : {s.y - 1, s.y + 1}) {
                    if (ny < 0 || ny >= h)
                        continue;
                    const std::int32_t *next = labels.data() + std::size_t(ny) * w;
                    for (int x = left; x <= right; ++x) {
                        if (next[x] == -1 && (x == left || next[x - 1] != -1))
                            stack.push_back({ny, x});
                    }
                }
            }
        }
    }
    return count;
}

double percentile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(q * double(values.size() - 1) + 0.5))];
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main()
{
    const QImage page = generatePage();
    if (qEnvironmentVariableIsSet("BENCH_FILL_PAGE"))
        page.save(qEnvironmentVariable("BENCH_FILL_PAGE"));

    // The same page as the analysis reads it.
    const QImage premultiplied = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<double> floor;
    std::vector<std::int32_t> labels;
    int floodRegions = 0;
    for (int run = 0; run < kPrecomputeRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        floodRegions = floodFillLabels(premultiplied, labels);
        floor.push_back(msSince(timer));
    }
    labels = {};
    const double floorMedian = percentile({floor.begin() + 1, floor.end()}, 0.5);

    std::vector<double> precompute;
    LineAnalysisPtr analysis;
    std::int64_t allocations[2] = {0, 0};
    std::int64_t allocatedBytes[2] = {0, 0};
    for (int run = 0; run < kPrecomputeRuns; ++run) {
        analysis.reset();
        const std::int64_t allocationsBefore = g_allocations;
        const std::int64_t bytesBefore = g_allocatedBytes;
        QElapsedTimer timer;
        timer.start();
        analysis = LineAnalysis::analyze(page);
        precompute.push_back(msSince(timer));
        allocations[run == 0 ? 0 : 1] = g_allocations - allocationsBefore;
        allocatedBytes[run == 0 ? 0 : 1] = g_allocatedBytes - bytesBefore;
    }
    const double precomputeFirst = precompute.front();
    const double precomputeMedian = percentile({precompute.begin() + 1, precompute.end()}, 0.5);
    const LineAnalysis::Regions &regions = analysis->regions(LineAnalysis::kDefaultGapClosing);
    std::printf("page %dx%d: %d basins, %zu regions at gap closing %d\n", kSide, kSide,
                analysis->basinCount(), regions.bounds.size(), LineAnalysis::kDefaultGapClosing);
    std::printf("floor, a plain flood fill labelling %d regions: median of %d %.1f ms (min %.1f, max %.1f)\n",
                floodRegions, kPrecomputeRuns - 1, floorMedian,
                *std::min_element(floor.begin() + 1, floor.end()),
                *std::max_element(floor.begin() + 1, floor.end()));
    std::printf(
        "precompute: first %.1f ms, median of the next %d %.1f ms (min %.1f, max %.1f), %.2fx the floor\n",
        precomputeFirst, kPrecomputeRuns - 1, precomputeMedian,
        *std::min_element(precompute.begin() + 1, precompute.end()),
        *std::max_element(precompute.begin() + 1, precompute.end()), precomputeMedian / floorMedian);
    std::printf(
        "precompute allocations: first %lld blocks, %.1f MB; last %lld blocks, %.1f MB (the cells %.1f MB)\n",
        (long long)allocations[0], double(allocatedBytes[0]) / 1e6, (long long)allocations[1],
        double(allocatedBytes[1]) / 1e6, double(kSide) * kSide * 4 / 1e6);

    // One click in each region met by random points, up to kMaxClicks,
    // the larger regions first so that all sizes are in.
    QRandomGenerator random(7);
    QHash<std::int32_t, QPoint> clickOf;
    for (int tries = 0; tries < 400000 && clickOf.size() < kMaxClicks; ++tries) {
        const QPoint at(random.bounded(kSide), random.bounded(kSide));
        const std::int32_t basin = analysis->basinAt(at.x(), at.y());
        if (basin >= 0)
            clickOf.insert(regions.regionOfBasin[basin], at);
    }

    QImage layer(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // Warm-up: the first fill sets up its working memory.
    {
        const RegionFill warm = RegionFill::compute(*analysis, clickOf.begin().value(), 10);
        QPainter painter(&layer);
        FillDrawable(warm, Qt::red).draw(painter, QSizeF(kSide, kSide));
    }

    struct Click {
        std::int64_t pixels;
        double computeMs;
        double totalMs;
    };
    std::vector<Click> clicks;
    int hue = 0;
    for (auto it = clickOf.cbegin(); it != clickOf.cend(); ++it) {
        QElapsedTimer timer;
        timer.start();
        const RegionFill fill = RegionFill::compute(*analysis, it.value(), LineAnalysis::kDefaultGapClosing);
        const double computeMs = msSince(timer);
        const auto drawable = std::make_shared<const FillDrawable>(fill, QColor::fromHsv(hue, 180, 230));
        {
            QPainter painter(&layer);
            drawable->draw(painter, QSizeF(kSide, kSide));
        }
        clicks.push_back({fill.pixelCount(), computeMs, msSince(timer)});
        hue = (hue + 37) % 360;
    }

    std::vector<double> all;
    std::int64_t pixels = 0;
    double computeTotal = 0;
    double clickTotal = 0;
    struct SizeClass {
        const char *name;
        std::int64_t below;
        std::vector<double> ms;
    };
    SizeClass classes[] = {{"under 1 kpx", 1000, {}},
                           {"1 to 10 kpx", 10000, {}},
                           {"10 to 100 kpx", 100000, {}},
                           {"100 kpx to 1 Mpx", 1000000, {}},
                           {"1 Mpx and more", std::numeric_limits<std::int64_t>::max(), {}}};
    std::int64_t largest = 0;
    for (const Click &c : clicks) {
        all.push_back(c.totalMs);
        pixels += c.pixels;
        computeTotal += c.computeMs;
        clickTotal += c.totalMs;
        largest = std::max(largest, c.pixels);
        for (SizeClass &k : classes) {
            if (c.pixels < k.below) {
                k.ms.push_back(c.totalMs);
                break;
            }
        }
    }
    std::printf("click to painted pixels, %zu regions (largest %.2f Mpx):\n", clicks.size(),
                double(largest) / 1e6);
    for (const SizeClass &k : classes) {
        if (!k.ms.empty())
            std::printf("  %-17s %4zu regions: median %.2f ms, p95 %.2f ms, max %.2f ms\n", k.name,
                        k.ms.size(), percentile(k.ms, 0.5), percentile(k.ms, 0.95), percentile(k.ms, 1.0));
    }
    const double p95 = percentile(all, 0.95);
    std::printf("  all               %4zu regions: median %.2f ms, p95 %.2f ms, max %.2f ms\n", all.size(),
                percentile(all, 0.5), p95, percentile(all, 1.0));
    std::printf("fill rate: %.0f Mpx/s worked out, %.0f Mpx/s worked out and painted\n",
                double(pixels) / 1e3 / computeTotal, double(pixels) / 1e3 / clickTotal);

    QElapsedTimer timer;
    timer.start();
    analysis->regions(4);
    std::printf("regions at gap closing 4, first use: %.2f ms\n", msSince(timer));

    std::printf(
        "summary: fill_click_p95_ms=%.2f floor_ms=%.1f precompute_ms=%.1f precompute_over_floor=%.2f\n", p95,
        floorMedian, precomputeMedian, precomputeMedian / floorMedian);
    return 0;
}
