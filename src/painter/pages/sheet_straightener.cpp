#include "painter/pages/sheet_straightener.h"

#include <QLineF>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KELVORY_SSE2 1
#endif

namespace {

// Width over height of the common sheets, portrait and landscape: A sizes,
// US Letter.
constexpr std::array<double, 4> kSheetProportions{0.70710678, 0.77272727, 1.41421356, 1.29411765};
// Proportions this close to a common sheet's are that sheet's.
constexpr double kSnap = 0.035;
// A camera's focal length, in shares of the photo's long side, when the
// corners do not tell it, and the range of lenses (a phone's wide camera to
// a zoom, a photo cropped).
constexpr double kUsualFocal = 0.9;
constexpr double kShortestFocal = 0.55;
constexpr double kLongestFocal = 2.5;

struct Vec3 {
    double x, y, z;
};
Vec3 crossOf(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec3 a, Vec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

double SheetStraightener::proportions(const std::array<QPointF, 4> &corners, QSize page)
{
    // The corners seen from the picture's middle (where the camera looked),
    // as rays: the rectangle's corners m1 (top-left), m2 (top-right), m3
    // (bottom-left) and m4 (bottom-right). The rectangle's sides are then
    // along n2 and n3; their lengths' ratio depends on the focal length.
    const QPointF centre(page.width() / 2.0, page.height() / 2.0);
    auto ray = [&](QPointF p) { return Vec3{p.x() - centre.x(), p.y() - centre.y(), 1}; };
    const Vec3 m1 = ray(corners[0]), m2 = ray(corners[1]), m3 = ray(corners[3]), m4 = ray(corners[2]);
    const double k2 = dot(crossOf(m1, m4), m3) / dot(crossOf(m2, m4), m3);
    const double k3 = dot(crossOf(m1, m4), m2) / dot(crossOf(m3, m4), m2);
    const Vec3 n2{k2 * m2.x - m1.x, k2 * m2.y - m1.y, k2 * m2.z - m1.z};
    const Vec3 n3{k3 * m3.x - m1.x, k3 * m3.y - m1.y, k3 * m3.z - m1.z};
    const double longSide = std::max(page.width(), page.height());
    auto ratioAt = [&](double focal2) {
        const double across = n2.x * n2.x + n2.y * n2.y + focal2 * n2.z * n2.z;
        const double down = n3.x * n3.x + n3.y * n3.y + focal2 * n3.z * n3.z;
        const double ratio = std::sqrt(across / down);
        return down > 0 && across > 0 && std::isfinite(ratio) ? ratio : 0.0;
    };
    // The corners tell the focal length only roughly (not at all when the
    // sides are near parallel); a length out of the lenses' range is noise.
    double focal2 = kUsualFocal * kUsualFocal * longSide * longSide;
    if (std::abs(n2.z * n3.z) > 1e-12) {
        const double f2 = -(n2.x * n3.x + n2.y * n3.y) / (n2.z * n3.z);
        if (f2 >= kShortestFocal * kShortestFocal * longSide * longSide &&
            f2 <= kLongestFocal * kLongestFocal * longSide * longSide)
            focal2 = f2;
    }
    double ratio = ratioAt(focal2);
    if (ratio <= 0) {
        const double top = QLineF(corners[0], corners[1]).length() + QLineF(corners[3], corners[2]).length();
        const double side = QLineF(corners[0], corners[3]).length() + QLineF(corners[1], corners[2]).length();
        return side > 0 ? top / side : 1;
    }
    // A common sheet that some lens in the range shows so is that sheet:
    // the nearest such to the estimate.
    double low = ratio, high = ratio;
    for (double f = kShortestFocal; f <= kLongestFocal; f += 0.05) {
        if (const double r = ratioAt(f * f * longSide * longSide); r > 0) {
            low = std::min(low, r);
            high = std::max(high, r);
        }
    }
    double best = ratio;
    double nearest = std::numeric_limits<double>::infinity();
    for (const double sheet : kSheetProportions) {
        if (std::abs(std::clamp(sheet, low, high) / sheet - 1) >= kSnap)
            continue;
        if (const double off = std::abs(std::log(sheet / ratio)); off < nearest) {
            best = sheet;
            nearest = off;
        }
    }
    return best;
}

QSize SheetStraightener::straightSize(const std::array<QPointF, 4> &corners, QSize page)
{
    const double ratio = proportions(corners, page);
    const double height =
        std::max(QLineF(corners[0], corners[3]).length(), QLineF(corners[1], corners[2]).length());
    double w = height * ratio, h = height;
    const double most = double(page.width()) * page.height();
    if (w * h > most) {
        const double shrink = std::sqrt(most / (w * h));
        w *= shrink;
        h *= shrink;
    }
    return QSize(std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h))));
}

GreyPlane SheetStraightener::warp(const GreyPlane &brightness, const SheetOutline &outline, QSize size,
                                  GreyPlane &outside)
{
    const int ow = size.width(), oh = size.height();
    const QPolygonF rect{QPointF(0, 0), QPointF(ow, 0), QPointF(ow, oh), QPointF(0, oh)};
    const QPolygonF sheet{outline.corners[0], outline.corners[1], outline.corners[2], outline.corners[3]};
    QTransform t;
    if (!QTransform::quadToQuad(rect, sheet, t)) {
        outside = GreyPlane(ow, oh, 1);
        return GreyPlane(ow, oh);
    }
    // Every pixel of both is written below.
    GreyPlane out = GreyPlane::unset(ow, oh);
    outside = GreyPlane::unset(ow, oh);
    const int w = brightness.width, h = brightness.height;
    // The outline's cell of each page column and row, looked up rather than
    // divided for every pixel.
    std::vector<int> cellOf(std::max(w, h));
    for (std::size_t i = 0; i < cellOf.size(); ++i)
        cellOf[i] = int(i) / outline.cell;
    inBands(oh, [&](int from, int to) {
        // Held here: the loop's byte stores could otherwise be taken to
        // change them, and each read again for every pixel.
        const double m11 = t.m11(), m12 = t.m12(), m13 = t.m13(), m21 = t.m21(), m22 = t.m22(), m23 = t.m23();
        const double m31 = t.m31(), m32 = t.m32(), m33 = t.m33();
        const std::uint8_t *pixels = brightness.pixels.data();
        const std::uint8_t *paper = outline.paper.pixels.data();
        const std::size_t paperWidth = std::size_t(outline.paper.width);
        const int *cellOfPixel = cellOf.data();
        const int width = w, height = h, outWidth = ow;
        const double right = width - 0.5, bottom = height - 0.5;
        const int lastX0 = std::max(0, width - 2), lastY0 = std::max(0, height - 2);
        // Where each pixel of a row falls on the photo, x and y in turn.
        std::vector<double> at(2 * std::size_t(outWidth));
        for (int v = from; v < to; ++v) {
            std::uint8_t *row = out.row(v);
            std::uint8_t *off = outside.row(v);
            const double cy = v + 0.5;
            // The row's share of each sum, the same products as per pixel.
            const double zy = m23 * cy, xy = m21 * cy, yy = m22 * cy;
            // Page pixel centres sit at half pixels. Both of a pixel at once
            // where the processor has the instructions, in the same steps.
            int u = 0;
#ifdef KELVORY_SSE2
            const __m128d m1 = _mm_set_pd(m12, m11), rowShare = _mm_set_pd(yy, xy), m3 = _mm_set_pd(m32, m31);
            const __m128d half = _mm_set1_pd(0.5);
            for (; u < outWidth; ++u) {
                const double cx = u + 0.5;
                const double z = m13 * cx + zy + m33;
                const __m128d sums = _mm_add_pd(_mm_add_pd(_mm_mul_pd(m1, _mm_set1_pd(cx)), rowShare), m3);
                _mm_storeu_pd(at.data() + 2 * u, _mm_sub_pd(_mm_div_pd(sums, _mm_set1_pd(z)), half));
            }
#endif
            for (; u < outWidth; ++u) {
                const double cx = u + 0.5;
                const double z = m13 * cx + zy + m33;
                at[2 * u] = (m11 * cx + xy + m31) / z - 0.5;
                at[2 * u + 1] = (m12 * cx + yy + m32) / z - 0.5;
            }
            for (int u = 0; u < outWidth; ++u) {
                const double x = at[2 * u], y = at[2 * u + 1];
                if (!(x >= -0.5 && y >= -0.5 && x < right && y < bottom) ||
                    !paper[std::size_t(cellOfPixel[int(y + 0.5)]) * paperWidth + cellOfPixel[int(x + 0.5)]]) {
                    off[u] = 1;
                    row[u] = 0;
                    continue;
                }
                off[u] = 0;
                // Both at least -0.5 here: truncated, they are clamped to the
                // pixel the floor would have been.
                const int x0 = std::clamp(int(x), 0, lastX0);
                const int y0 = std::clamp(int(y), 0, lastY0);
                const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
                const double fx = std::clamp(x - x0, 0.0, 1.0), fy = std::clamp(y - y0, 0.0, 1.0);
                const std::uint8_t *r0 = pixels + std::size_t(y0) * width;
                const std::uint8_t *r1 = pixels + std::size_t(y1) * width;
                const double above = r0[x0] + (r0[x1] - r0[x0]) * fx;
                const double below = r1[x0] + (r1[x1] - r1[x0]) * fx;
                row[u] = std::uint8_t(above + (below - above) * fy + 0.5);
            }
        }
    });
    return out;
}
