#include "painter/pages/sheet_finder.h"

#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELVORY_SSE2 1
#endif

namespace {

// Dark lines up to twice this wide (cells) are closed over; light threads
// and grain of the surround up to twice the second wide are smoothed out,
// the sheet's light margin around a printed frame kept.
constexpr int kLineClosing = 3;
constexpr int kTextureOpening = 1;
// The sheet covers at least this share of the picture; the surround at
// least the second.
constexpr double kLeastSheet = 0.1;
constexpr double kLeastSurround = 0.01;
// Sheet against surround: the paper's whiteness at least this much above
// the surround's, the surround at most this share of the paper's...
constexpr int kLeastContrast = 24;
constexpr double kDarkestSurround = 0.85;
// ...and most of that step taken at the edge itself (a shadow fades over
// many cells).
constexpr double kSharpStep = 0.55;
// Rings each side of the edge, in cells, where the two are measured.
constexpr int kRingFrom = 4;
constexpr int kRingTo = 9;
constexpr int kNearRing = 2;
// The sheet's edge kept off the paper, in page pixels at least.
constexpr int kEdgeClearance = 6;
// Corners: angles between the sides within this many degrees of a right
// angle, sides straight to this many cells, the sheet filling the four
// sides' quadrilateral to within these shares.
constexpr double kAngleSlack = 40;
constexpr double kStraightness = 1.2;
constexpr double kLeastFill = 0.9;
constexpr double kMostFill = 1.06;

enum class Extreme { Max, Min };

// dst[i] = the maximum (or minimum) of a[i] and b[i], for i up to n; dst may
// be a, and b may lie ahead of it in the same row.
void pickInto(std::uint8_t *dst, const std::uint8_t *a, const std::uint8_t *b, int n, Extreme extreme)
{
    int i = 0;
#ifdef KELVORY_SSE2
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i),
                         extreme == Extreme::Max ? _mm_max_epu8(x, y) : _mm_min_epu8(x, y));
    }
#endif
    for (; i < n; ++i)
        dst[i] = extreme == Extreme::Max ? std::max(a[i], b[i]) : std::min(a[i], b[i]);
}

// Separable maximum or minimum over a square of side 2 * radius + 1, cut at
// the plane's edges. Each way, over `n` values padded with `radius` of the
// extreme's identity at either end: the extreme of runs of 2, 4 ... `span`
// values (the largest power of two in the square's side) by doubling, then
// each value the extreme of the two runs that cover its square.
void rankFilter(GreyPlane &plane, int radius, Extreme extreme)
{
    const int w = plane.width, h = plane.height, side = 2 * radius + 1;
    int span = 1;
    while (span * 2 <= side)
        span *= 2;
    const std::uint8_t identity = extreme == Extreme::Max ? 0 : 255;
    // Along the rows.
    const int n = w + 2 * radius;
    std::vector<std::uint8_t> line(n, identity);
    for (int y = 0; y < h; ++y) {
        std::copy(plane.row(y), plane.row(y) + w, line.begin() + radius);
        for (int run = 1; run < span; run *= 2)
            pickInto(line.data(), line.data(), line.data() + run, n - run, extreme);
        pickInto(plane.row(y), line.data(), line.data() + (side - span), w, extreme);
    }
    // Down the columns, a row at a time.
    const int rowCount = h + 2 * radius;
    std::vector<std::uint8_t> rows(std::size_t(rowCount) * w, identity);
    std::copy(plane.pixels.begin(), plane.pixels.end(), rows.begin() + std::ptrdiff_t(radius) * w);
    auto row = [&](int i) { return rows.data() + std::size_t(i) * w; };
    for (int run = 1; run < span; run *= 2)
        for (int i = 0; i + run < rowCount; ++i)
            pickInto(row(i), row(i), row(i + run), w, extreme);
    for (int y = 0; y < h; ++y)
        pickInto(plane.row(y), row(y), row(y + side - span), w, extreme);
}

constexpr std::array<std::array<int, 2>, 4> kSteps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};

// Marks (with `mark`) the cells that `takes` and that are 4-connected to
// `seeds` through such cells (seeds it does not take are left); returns how
// many.
template <typename Takes>
std::int64_t flood(GreyPlane &labels, const std::vector<int> &seeds, Takes takes, std::uint8_t mark)
{
    std::vector<int> queue;
    for (int s : seeds)
        if (takes(labels.pixels[s])) {
            labels.pixels[s] = mark;
            queue.push_back(s);
        }
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int x = queue[q] % labels.width, y = queue[q] / labels.width;
        for (const auto &d : kSteps) {
            const int nx = x + d[0], ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= labels.width || ny >= labels.height || !takes(labels.at(nx, ny)))
                continue;
            labels.at(nx, ny) = mark;
            queue.push_back(ny * labels.width + nx);
        }
    }
    return std::int64_t(queue.size());
}

auto valued(std::uint8_t v)
{
    return [v](std::uint8_t l) { return l == v; };
}

// Per cell, its 4-connected distance (1 .. cap) to the nearest cell of the
// other side of `sheet` (1 for cells touching it; the picture's border is no
// other side); cap where farther.
std::vector<std::uint8_t> distanceToOtherSide(const GreyPlane &sheet, int cap)
{
    const int w = sheet.width, h = sheet.height;
    std::vector<std::uint8_t> d(sheet.pixels.size(), std::uint8_t(cap));
    std::vector<int> queue;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (const auto &s : kSteps) {
                const int nx = x + s[0], ny = y + s[1];
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && sheet.at(nx, ny) != sheet.at(x, y)) {
                    d[std::size_t(y) * w + x] = 1;
                    queue.push_back(y * w + x);
                    break;
                }
            }
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int x = queue[q] % w, y = queue[q] / w;
        const std::uint8_t next = d[queue[q]] + 1;
        if (next >= cap)
            continue;
        for (const auto &s : kSteps) {
            const int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || sheet.at(nx, ny) != sheet.at(x, y))
                continue;
            std::uint8_t &dn = d[std::size_t(ny) * w + nx];
            if (dn > next) {
                dn = next;
                queue.push_back(ny * w + nx);
            }
        }
    }
    return d;
}

double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

std::vector<QPointF> convexHull(std::vector<QPointF> points)
{
    std::sort(points.begin(), points.end(),
              [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    std::vector<QPointF> hull(2 * points.size());
    std::size_t k = 0;
    for (const QPointF &p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// The four hull points spanning the largest quadrilateral.
std::array<QPointF, 4> largestQuad(const std::vector<QPointF> &hull)
{
    const int n = int(hull.size());
    double best = -1;
    std::array<int, 4> at{0, 1, 2, 3};
    for (int i = 0; i < n; ++i)
        for (int k = i + 2; k < n - 1; ++k) {
            double left = -1, right = -1;
            int j = i + 1, l = k + 1;
            for (int c = i + 1; c < k; ++c)
                if (const double a = std::abs(cross(hull[i], hull[c], hull[k])); a > left) {
                    left = a;
                    j = c;
                }
            for (int c = k + 1; c < n; ++c)
                if (const double a = std::abs(cross(hull[k], hull[c], hull[i])); a > right) {
                    right = a;
                    l = c;
                }
            if (left + right > best) {
                best = left + right;
                at = {i, j, k, l};
            }
        }
    return {hull[at[0]], hull[at[1]], hull[at[2]], hull[at[3]]};
}

struct Line {
    QPointF point;
    QPointF direction; // unit
    double distance(QPointF p) const
    {
        const QPointF d = p - point;
        return std::abs(d.x() * direction.y() - d.y() * direction.x());
    }
};

std::optional<QPointF> intersection(const Line &a, const Line &b)
{
    const double det = a.direction.x() * b.direction.y() - a.direction.y() * b.direction.x();
    if (std::abs(det) < 1e-9)
        return std::nullopt;
    const QPointF d = b.point - a.point;
    const double t = (d.x() * b.direction.y() - d.y() * b.direction.x()) / det;
    return a.point + t * a.direction;
}

// The line through `points` closest to all of them.
Line fitted(const std::vector<QPointF> &points)
{
    QPointF mean;
    for (const QPointF &p : points)
        mean += p;
    mean /= double(points.size());
    double sxx = 0, sxy = 0, syy = 0;
    for (const QPointF &p : points) {
        const QPointF d = p - mean;
        sxx += d.x() * d.x();
        sxy += d.x() * d.y();
        syy += d.y() * d.y();
    }
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    return {mean, QPointF(std::cos(angle), std::sin(angle))};
}

double area(const std::array<QPointF, 4> &quad)
{
    double a = 0;
    for (int i = 0; i < 4; ++i)
        a += quad[i].x() * quad[(i + 1) % 4].y() - quad[(i + 1) % 4].x() * quad[i].y();
    return a / 2;
}

// The sheet's four corners from the points of its edge (cells), when it has
// four straight sides meeting in corners within (about) the picture.
std::optional<std::array<QPointF, 4>> cornersOf(const std::vector<QPointF> &edge, std::int64_t sheetArea,
                                                int w, int h)
{
    std::vector<QPointF> hull = convexHull(edge);
    if (hull.size() < 4)
        return std::nullopt;
    // Enough hull points to find the corners by.
    if (hull.size() > 160) {
        std::vector<QPointF> fewer;
        const double step = double(hull.size()) / 160;
        for (double i = 0; i < double(hull.size()); i += step)
            fewer.push_back(hull[std::size_t(i)]);
        hull = std::move(fewer);
    }
    std::array<QPointF, 4> corners = largestQuad(hull);

    // Each side fitted to the edge points near it, away from the corners;
    // twice, the second time closer.
    double squares = 0;
    std::size_t used = 0;
    for (const double tolerance : {4.0, 1.5}) {
        std::array<Line, 4> sides;
        squares = 0;
        used = 0;
        for (int s = 0; s < 4; ++s) {
            const QPointF a = corners[s], b = corners[(s + 1) % 4];
            const double length = QLineF(a, b).length();
            if (length < 8)
                return std::nullopt;
            const Line side{a, (b - a) / length};
            std::vector<QPointF> near;
            for (const QPointF &p : edge) {
                const QPointF d = p - a;
                const double t = (d.x() * side.direction.x() + d.y() * side.direction.y()) / length;
                if (t >= 0.12 && t <= 0.88 && side.distance(p) <= tolerance)
                    near.push_back(p);
            }
            // A side mostly out of the picture (or hidden) has no corners.
            if (double(near.size()) < std::max(12.0, 0.35 * length))
                return std::nullopt;
            sides[s] = fitted(near);
            for (const QPointF &p : near)
                squares += sides[s].distance(p) * sides[s].distance(p);
            used += near.size();
        }
        for (int s = 0; s < 4; ++s) {
            const std::optional<QPointF> c = intersection(sides[(s + 3) % 4], sides[s]);
            if (!c)
                return std::nullopt;
            corners[s] = *c;
        }
    }
    if (std::sqrt(squares / double(used)) > kStraightness)
        return std::nullopt;
    for (const QPointF &c : corners)
        if (c.x() < -0.03 * w || c.y() < -0.03 * h || c.x() > 1.03 * w || c.y() > 1.03 * h)
            return std::nullopt;
    // Clockwise as shown (y down), convex, near right angles.
    if (area(corners) < 0)
        std::reverse(corners.begin(), corners.end());
    for (int i = 0; i < 4; ++i) {
        const QPointF prev = corners[(i + 3) % 4], at = corners[i], next = corners[(i + 1) % 4];
        if (cross(at, next, prev) <= 0)
            return std::nullopt;
        const double angle = QLineF(at, next).angleTo(QLineF(at, prev));
        if (std::abs(angle - 90) > kAngleSlack && std::abs(angle - 270) > kAngleSlack)
            return std::nullopt;
    }
    const double fill = double(sheetArea) / area(corners);
    if (fill < kLeastFill || fill > kMostFill)
        return std::nullopt;
    // Starting from the top-left.
    const auto first = std::min_element(corners.begin(), corners.end(),
                                        [](QPointF a, QPointF b) { return a.x() + a.y() < b.x() + b.y(); });
    std::rotate(corners.begin(), first, corners.end());
    return corners;
}

} // namespace

int SheetFinder::cellFor(QSize page)
{
    return std::max(1, (std::max(page.width(), page.height()) + kReducedSide - 1) / kReducedSide);
}

SheetOutline SheetFinder::find(const GreyPlane &whiteness, int cell)
{
    const int w = whiteness.width, h = whiteness.height;
    const std::int64_t cells = std::int64_t(w) * h;
    if (w < 8 * kLineClosing || h < 8 * kLineClosing)
        return {};
    GreyPlane smooth = whiteness;
    rankFilter(smooth, kLineClosing, Extreme::Max);
    rankFilter(smooth, kLineClosing, Extreme::Min);
    rankFilter(smooth, kTextureOpening, Extreme::Min);
    rankFilter(smooth, kTextureOpening, Extreme::Max);

    std::array<std::int64_t, 256> hist{};
    for (std::uint8_t v : smooth.pixels)
        ++hist[v];
    const int split = otsuSplit(hist);

    enum : std::uint8_t { Surround, Light, Dark, Seed, Sheet };
    GreyPlane labels(w, h);
    for (std::size_t i = 0; i < smooth.pixels.size(); ++i)
        labels.pixels[i] = smooth.pixels[i] > split ? Light : Dark;
    std::vector<int> border;
    for (int x = 0; x < w; ++x)
        border.insert(border.end(), {x, (h - 1) * w + x});
    for (int y = 0; y < h; ++y)
        border.insert(border.end(), {y * w, y * w + w - 1});

    // The sheet's light: the light area around the middle, or else the
    // largest, rather one clear of the picture's border.
    const int middle = (h / 2) * w + w / 2;
    if (labels.pixels[middle] == Light) {
        flood(labels, {middle}, valued(Light), Seed);
    } else {
        // Light reaching the picture's border is rather no sheet.
        GreyPlane touching = labels;
        flood(touching, border, valued(Light), Surround);
        int bestSeed = -1;
        for (const bool clear : {true, false}) {
            GreyPlane pieces = labels;
            std::int64_t best = 0;
            for (int i = 0; i < int(cells); ++i) {
                if (pieces.pixels[i] != Light || (clear && touching.pixels[i] != Light))
                    continue;
                if (const std::int64_t n = flood(pieces, {i}, valued(Light), Seed); n > best) {
                    best = n;
                    bestSeed = i;
                }
            }
            if (bestSeed >= 0)
                break;
        }
        if (bestSeed < 0)
            return {};
        flood(labels, {bestSeed}, valued(Light), Seed);
    }
    // The surround: other light reaching the picture's border (a light table,
    // a page's empty margin around a photo) and the dark reached from the
    // border or from that light through dark. Dark shapes printed on the
    // sheet, however large, lie within its light margin and stay with it.
    flood(labels, border, valued(Light), Surround);
    std::vector<int> darkSeeds = border;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (labels.at(x, y) == Dark)
                for (const auto &s : kSteps) {
                    const int nx = x + s[0], ny = y + s[1];
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && labels.at(nx, ny) == Surround) {
                        darkSeeds.push_back(y * w + x);
                        break;
                    }
                }
    flood(labels, darkSeeds, valued(Dark), Surround);
    // The sheet: what is left joined to its light.
    const int seed = int(std::find(labels.pixels.begin(), labels.pixels.end(), Seed) - labels.pixels.begin());
    const std::int64_t sheetArea = flood(
        labels, {seed}, [](std::uint8_t l) { return l != Surround && l != Sheet; }, Sheet);
    if (sheetArea < kLeastSheet * double(cells) || cells - sheetArea < kLeastSurround * double(cells))
        return {};
    GreyPlane sheet(w, h);
    for (std::size_t i = 0; i < labels.pixels.size(); ++i)
        sheet.pixels[i] = labels.pixels[i] == Sheet ? 1 : 0;

    // A sheet against a surround, or light and shade on one sheet?
    const std::vector<std::uint8_t> distance = distanceToOtherSide(sheet, 16);
    std::array<double, 4> sum{};
    std::array<std::int64_t, 4> count{};
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i) {
        const int d = distance[i];
        const int side = sheet.pixels[i] ? 0 : 1;
        if (d >= kRingFrom && d <= kRingTo) {
            sum[side] += smooth.pixels[i];
            ++count[side];
        } else if (d == kNearRing) {
            sum[2 + side] += smooth.pixels[i];
            ++count[2 + side];
        }
    }
    if (std::find(count.begin(), count.end(), 0) != count.end())
        return {};
    const double paperRing = sum[0] / double(count[0]), surroundRing = sum[1] / double(count[1]);
    const double paperNear = sum[2] / double(count[2]), surroundNear = sum[3] / double(count[3]);
    const double contrast = paperRing - surroundRing;
    if (contrast < kLeastContrast || surroundRing > kDarkestSurround * paperRing ||
        paperNear - surroundNear < kSharpStep * contrast)
        return {};

    SheetOutline outline;
    outline.found = SheetOutline::Found::Paper;
    outline.cell = cell;
    outline.paper = GreyPlane(w, h);
    const int clearance = std::max(2, (kEdgeClearance + cell - 1) / cell);
    for (std::size_t i = 0; i < sheet.pixels.size(); ++i)
        outline.paper.pixels[i] = sheet.pixels[i] && distance[i] > clearance ? 1 : 0;

    // The edge: midway between each sheet cell and its surround neighbours.
    std::vector<QPointF> edge;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!sheet.at(x, y))
                continue;
            for (const auto &s : kSteps) {
                const int nx = x + s[0], ny = y + s[1];
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && !sheet.at(nx, ny))
                    edge.emplace_back(x + 0.5 + 0.5 * s[0], y + 0.5 + 0.5 * s[1]);
            }
        }
    if (const auto corners = cornersOf(edge, sheetArea, w, h)) {
        outline.found = SheetOutline::Found::Corners;
        for (int i = 0; i < 4; ++i)
            outline.corners[i] = (*corners)[i] * cell;
    }
    return outline;
}
