/*
 * Works on a page row by row to find lines, distances to them, climbs and passes between basins.
 * The output of one step fits the input of the next: line bytes feed column distances, their
 * squares feed the row distances, and climbRow() packs those with a direction into 32-bit cells.
 * Once the directions have given way to basins, surveyRowPair() reads two rows of cells and notes
 * where basins meet. The vector and portable branches must give equal results, so a change to one
 * belongs in the other too.
 */
#include "painter/fill/line_rows.h"
#include <bit>
#include <cstring>
// Sixteen bytes at a time on every x86-64 processor; KELVORY_NO_SIMD builds
// the portable loops alone, which give the same results.
#if (defined(__SSE2__) || defined(_M_X64)) && !defined(KELVORY_NO_SIMD)
#include <emmintrin.h>
#define LINE_ROWS_SSE2 1
#endif

using namespace LineRows;

// Writes a mask byte per pixel, then pads the row to `wide` bytes. `out` must hold `wide` bytes,
// and `wide` must not be below the page's width, as the unsigned count of padding bytes would wrap
// round.
void LineRows::lineRow(const QImage &page, int y, std::uint8_t *out, std::size_t wide)
{
    const QRgb *in = reinterpret_cast<const QRgb *>(page.constScanLine(y));
    const int w = page.width();
    int x = 0;
    switch (page.format()) {
    case QImage::Format_ARGB32_Premultiplied: {
#ifdef LINE_ROWS_SSE2
        // The pages the fill is given are premultiplied: 16 pixels at a time.
        // The luma as inkOf() has it, from blue and red, then green, in
        // 16-bit halves of each pixel; the ink is alpha minus the luma.
        const __m128i halves = _mm_set1_epi32(0x00FF00FF);
        // The weights 77, 150 and 29 add up to 256, so a grey keeps its value as luma: opaque grey
        // 175 gives (175 * 256 + 128) >> 8 = 175 and ink 255 - 175 = 80.
        const __m128i blueRed = _mm_set1_epi32((77 << 16) | 29);
        const __m128i green = _mm_set1_epi32(150);
        const __m128i half = _mm_set1_epi32(128);
        const __m128i belowLine = _mm_set1_epi32(kLineInk - 1);
        for (; x + 16 <= w; x += 16) {
            __m128i line[4];
            for (int j = 0; j < 4; ++j) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x + 4 * j));
                const __m128i br = _mm_and_si128(p, halves);
                // Green lands in the low half and alpha in the high half, where the weight in
                // `green` is 0, so alpha adds nothing to the luma.
                const __m128i ga = _mm_and_si128(_mm_srli_epi32(p, 8), halves);
                const __m128i luma = _mm_srli_epi32(
                    _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(br, blueRed), _mm_madd_epi16(ga, green)),
                                  half),
                    8);
                // SSE2 compares with "greater than", hence the limit one below kLineInk. A line
                // pixel becomes 32 one bits, which the signed packs below narrow to the byte 0xFF,
                // in pixel order. columnStep() needs those full bytes, as it clears distances with
                // an and-not.
                line[j] = _mm_cmpgt_epi32(_mm_sub_epi32(_mm_srli_epi32(p, 24), luma), belowLine);
            }
            _mm_storeu_si128(
                reinterpret_cast<__m128i *>(out + x),
                _mm_packs_epi16(_mm_packs_epi32(line[0], line[1]), _mm_packs_epi32(line[2], line[3])));
        }
#endif
        // Takes the last w % 16 pixels after the vector loop, or the whole row in the portable
        // build.
        for (; x < w; ++x)
            out[x] = isLine<QImage::Format_ARGB32_Premultiplied>(in[x]);
        break;
    }
    case QImage::Format_RGB32:
        for (; x < w; ++x)
            out[x] = isLine<QImage::Format_RGB32>(in[x]);
        break;
    // Whatever is neither premultiplied nor RGB32 is read as ARGB32, so other formats have to be
    // converted beforehand, as LineAnalysis::analyze() does.
    default:
        for (; x < w; ++x)
            out[x] = isLine<QImage::Format_ARGB32>(in[x]);
    }
    // The padding counts as free, so the steps that run over `wide` bytes read defined values
    // there.
    std::memset(out + w, 0, wide - std::size_t(w));
}

// Moves the column distances on by one row, in place: 0 on a line pixel, else one more than
// before, up to kColumnCap. Run down the page it counts rows from the nearest line above, run up
// the page from the nearest below. With SSE2, here and in the other steps that take `wide`, whole
// blocks of 16 bytes are read and written, so the buffers need room for `wide` rounded up to 16.
void LineRows::columnStep(std::uint8_t *distance, const std::uint8_t *line, std::size_t wide)
{
#ifdef LINE_ROWS_SSE2
    const __m128i one = _mm_set1_epi8(1);
    const __m128i cap = _mm_set1_epi8(kColumnCap);
    for (std::size_t x = 0; x < wide; x += 16) {
        __m128i *at = reinterpret_cast<__m128i *>(distance + x);
        // The addition wraps at 255, so the distances must start at or below kColumnCap, with that
        // cap under 255.
        const __m128i d = _mm_min_epu8(_mm_add_epi8(_mm_loadu_si128(at), one), cap);
        _mm_storeu_si128(at,
                         _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x)), d));
    }
#else
    for (std::size_t x = 0; x < wide; ++x)
        distance[x] = line[x] ? 0 : std::uint8_t(std::min(distance[x] + 1, kColumnCap));
#endif
}

// Keeps the smaller of two rows in `into`. With the distances to the nearest line above and below,
// say 7 and 3, this leaves 3, the distance to the nearest in the column.
void LineRows::minInto(std::uint8_t *into, const std::uint8_t *other, std::size_t wide)
{
#ifdef LINE_ROWS_SSE2
    for (std::size_t x = 0; x < wide; x += 16) {
        __m128i *at = reinterpret_cast<__m128i *>(into + x);
        _mm_storeu_si128(at, _mm_min_epu8(_mm_loadu_si128(at),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(other + x))));
    }
#else
    for (std::size_t x = 0; x < wide; ++x)
        into[x] = std::min(into[x], other[x]);
#endif
}

// Squares saturate at 255: 15 gives 225, 16 gives 256 and so 255.
void LineRows::squares(const std::uint8_t *in, std::uint8_t *out, std::size_t wide)
{
#ifdef LINE_ROWS_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t x = 0; x < wide; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
        const __m128i low = _mm_unpacklo_epi8(v, zero);
        const __m128i high = _mm_unpackhi_epi8(v, zero);
        // The pack reads its 16-bit input as signed, so the values squared here must not exceed
        // 181 (32761); 182 squared would count as negative and come out as 0.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
                         _mm_packus_epi16(_mm_mullo_epi16(low, low), _mm_mullo_epi16(high, high)));
    }
#else
    for (std::size_t x = 0; x < wide; ++x)
        out[x] = std::uint8_t(std::min(int(in[x]) * in[x], 255));
#endif
}

void LineRows::rowDistances(const std::uint8_t *column2, std::size_t wide, std::uint8_t *out)
{
    static_assert(kCap2 == 255, "the sums saturate at the cap");
#ifdef LINE_ROWS_SSE2
    auto load = [](const std::uint8_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
    for (std::size_t x = 0; x < wide; x += 16) {
        const std::uint8_t *centre = column2 + kRowReach + x;
        __m128i least = load(centre);
        for (int k = 1; k <= kRowReach; ++k) {
            // k * k has to fit in a byte, which holds for k up to 15. The saturating additions
            // then stop at 255, the cap itself, where a wrapped sum would pass for a near line.
            const __m128i k2 = _mm_set1_epi8(char(k * k));
            least = _mm_min_epu8(least, _mm_min_epu8(_mm_adds_epu8(load(centre - k), k2),
                                                     _mm_adds_epu8(load(centre + k), k2)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), least);
    }
#else
    for (std::size_t x = 0; x < wide; ++x) {
        const std::uint8_t *centre = column2 + kRowReach + x;
        int least = centre[0];
        for (int k = 1; k <= kRowReach; ++k)
            least = std::min({least, k * k + centre[-k], k * k + centre[k]});
        out[x] = std::uint8_t(std::min(least, kCap2));
    }
#endif
}

// The cells of a row of w with their squared distances and climbs, from
// the squared distances of the row and of those above and below it (all
// zero beyond the page, row[-1] and row[w] included).
//
void LineRows::climbRow(const std::uint8_t *above, const std::uint8_t *row, const std::uint8_t *below, int w,
                        std::uint32_t *out)
{
    int x = 0;
#ifdef LINE_ROWS_SSE2
    auto load = [](const std::uint8_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
    auto select = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    // Just the low byte of kUnlabelled + dir is kept. The two bytes above it are filled with ones
    // further down, so kUnlabelled must have ones there for the cells to match the portable loop.
    auto code = [](int dir) { return _mm_set1_epi8(char(std::uint8_t(kUnlabelled + std::uint32_t(dir)))); };
    for (; x + 16 <= w; x += 16) {
        const __m128i self = load(row + x);
        const __m128i left = load(row + x - 1);
        const __m128i right = load(row + x + 1);
        const __m128i up = load(above + x);
        const __m128i down = load(below + x);
        const __m128i most =
            _mm_max_epu8(_mm_max_epu8(_mm_max_epu8(left, up), _mm_max_epu8(right, down)), self);
        // Later selections overwrite earlier ones, so this runs the portable loop's tests from
        // last to first. Left needs no test: `most` is one of the five values, and if none of the
        // other four equals it, left does. The line test comes last, as it must win over every
        // direction.
        __m128i low = code(Left);
        low = select(_mm_cmpeq_epi8(up, most), code(Up), low);
        low = select(_mm_cmpeq_epi8(self, most), code(Summit), low);
        low = select(_mm_cmpeq_epi8(down, most), code(Down), low);
        low = select(_mm_cmpeq_epi8(right, most), code(Right), low);
        low = select(_mm_cmpeq_epi8(self, zero), ones, low);
        // Cells of the low byte, two bytes of ones and the distance.
        const __m128i lowHalves[] = {_mm_unpacklo_epi8(low, ones), _mm_unpackhi_epi8(low, ones)};
        // On a little-endian machine the bytes of a cell are low, 0xFF, 0xFF, distance. A line
        // pixel has a low byte of ones and distance 0, which makes it 0x00FFFFFF.
        const __m128i highHalves[] = {_mm_unpacklo_epi8(ones, self), _mm_unpackhi_epi8(ones, self)};
        for (int k = 0; k < 2; ++k) {
            __m128i *to = reinterpret_cast<__m128i *>(out + x + 8 * k);
            _mm_storeu_si128(to, _mm_unpacklo_epi16(lowHalves[k], highHalves[k]));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(lowHalves[k], highHalves[k]));
        }
    }
#endif
    for (; x < w; ++x) {
        const int self = row[x];
        if (self == 0) {
            out[x] = kBasinMask; // line
            continue;
        }
        const int most = std::max({int(row[x - 1]), int(above[x]), self, int(below[x]), int(row[x + 1])});
        // The order of the tests settles ties and keeps climbs from going round in circles. Right
        // and down win even when merely as high as the pixel itself, up and left only when higher,
        // so a step either gains distance or moves on in reading order. Of two neighbours at 4
        // with lower ones around them, the left one climbs right and the right one is the summit.
        const int dir = row[x + 1] == most ? Right
                        : below[x] == most ? Down
                        : self == most     ? Summit
                        : above[x] == most ? Up
                                           : Left;
        out[x] = (std::uint32_t(self) << kDistanceShift) | (kUnlabelled + std::uint32_t(dir));
    }
}

// Returns the index just past the run of pixels that share the basin of row[x], whatever their
// distances; x must be below w. Line pixels share one basin value, so they form runs as well.
int LineRows::runEnd(const std::uint32_t *row, int x, int w)
{
    const std::uint32_t basin = row[x] & kBasinMask;
    int end = x + 1;
#ifdef LINE_ROWS_SSE2
    const __m128i mask = _mm_set1_epi32(int(kBasinMask));
    const __m128i own = _mm_set1_epi32(int(basin));
    for (; end + 4 <= w; end += 4) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + end));
        const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(cells, mask), own)));
        // A set bit is a matching pixel, the lowest bit the first. For 0b1011 two ones come before
        // the first zero, so the run ends at end + 2.
        if (same != 0xF)
            return end + std::countr_one(unsigned(same));
    }
#endif
    while (end < w && (row[end] & kBasinMask) == basin)
        ++end;
    return end;
}

// Tells whether the run from `from` up to but not including `to` has a pixel at the cap whose four
// neighbours are at the cap too. It may read row[from - 1] and row[to], so the row needs a byte on
// both sides of the run.
bool LineRows::reachesBeyondCap(const std::uint8_t *above, const std::uint8_t *row, const std::uint8_t *below,
                                int from, int to)
{
    auto beyond = [&](int x) {
        return row[x - 1] == kCap2 && row[x + 1] == kCap2 && above[x] == kCap2 && below[x] == kCap2;
    };
    int x = from;
    // Short runs lie near the lines, long ones may reach far from them.
    for (; x < to && x < from + 16; ++x) {
        if (row[x] == kCap2 && beyond(x))
            return true;
    }
    while (x < to) {
        const void *found = std::memchr(row + x, kCap2, std::size_t(to - x));
        if (!found)
            return false;
        x = int(static_cast<const std::uint8_t *>(found) - row);
        if (beyond(x))
            return true;
        // Steps past the pixel that failed; otherwise memchr would find it again without end.
        ++x;
    }
    return false;
}

#ifdef LINE_ROWS_SSE2
namespace {
// What visit() in surveyRowPair() finds for row[x .. x + 3], four at a time
// (1 <= x, x + 5 <= w).
void passesOfFour(const std::uint32_t *row, const std::uint32_t *below, int x, PassTable &passes)
{
    auto load = [](const std::uint32_t *at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    };
    const __m128i mask = _mm_set1_epi32(int(kBasinMask));
    const __m128i one = _mm_set1_epi32(1);
    auto basin = [&](__m128i cells) { return _mm_and_si128(cells, mask); };
    auto distance = [](__m128i cells) { return _mm_srli_epi32(cells, kDistanceShift); };
    // Distances fit in 16 bits.
    auto least = [](__m128i a, __m128i b) { return _mm_min_epi16(a, b); };
    auto differ = [](__m128i a, __m128i b) {
        return _mm_xor_si128(_mm_cmpeq_epi32(a, b), _mm_set1_epi32(-1));
    };
    const __m128i own = load(row + x);
    const __m128i besideLeft = load(row + x - 1);
    const __m128i besideRight = load(row + x + 1);
    const __m128i belowLeft = load(below + x - 1);
    const __m128i under = load(below + x);
    const __m128i belowRight = load(below + x + 1);
    const __m128i b = basin(own);
    const __m128i d = distance(own);
    const __m128i underBasin = basin(under);
    // The value of `mask` as a basin marks a line pixel, and such a pixel has no passes.
    const __m128i free = differ(b, mask);
    const __m128i vertical =
        _mm_and_si128(free, _mm_and_si128(differ(underBasin, mask), differ(underBasin, b)));
    const __m128i verticalLevel = least(d, distance(under));
    // A diagonal pass, as visit() has it.
    auto diagonal = [&](__m128i corner, __m128i beside, __m128i *level) {
        const __m128i other = basin(corner);
        *level = least(d, distance(corner));
        // Lanes where `between` belongs to one of the two basins and is at least as far from the
        // lines as the diagonal pass. With distances 9 and 4 at the two ends the level is 4, so a
        // pixel between them at 5 in either basin rules the diagonal out.
        auto asHigh = [&](__m128i between) {
            const __m128i of = basin(between);
            return _mm_andnot_si128(_mm_cmpgt_epi32(*level, distance(between)),
                                    _mm_or_si128(_mm_cmpeq_epi32(of, b), _mm_cmpeq_epi32(of, other)));
        };
        __m128i pass = _mm_and_si128(free, _mm_and_si128(differ(other, mask), differ(other, b)));
        pass = _mm_and_si128(pass, _mm_and_si128(_mm_cmpgt_epi32(d, one), _mm_cmpgt_epi32(*level, one)));
        return _mm_andnot_si128(_mm_or_si128(asHigh(beside), asHigh(under)), pass);
    };
    __m128i leftLevel;
    __m128i rightLevel;
    const __m128i left = diagonal(belowLeft, besideLeft, &leftLevel);
    const __m128i right = diagonal(belowRight, besideRight, &rightLevel);
    const int found[] = {_mm_movemask_ps(_mm_castsi128_ps(vertical)), _mm_movemask_ps(_mm_castsi128_ps(left)),
                         _mm_movemask_ps(_mm_castsi128_ps(right))};
    if ((found[0] | found[1] | found[2]) == 0)
        return;
    alignas(16) std::int32_t lanes[8][4];
    // The order matters to the loop below: slot 0 is the pixel's own basin, 1 to 3 the other basin
    // and 4 to 6 the level for straight down, down left and down right.
    const __m128i values[] = {b,         basin(under), basin(belowLeft), basin(belowRight), verticalLevel,
                              leftLevel, rightLevel};
    for (int k = 0; k < 7; ++k)
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes[k]), values[k]);
    for (int lane = 0; lane < 4; ++lane) {
        for (int kind = 0; kind < 3; ++kind) {
            if (found[kind] & (1 << lane))
                passes.add(lanes[0][lane], lanes[1 + kind][lane], lanes[4 + kind][lane]);
        }
    }
}
} // namespace
#endif

// Notes the passes from the pixels of `row` to the three pixels below them. Neighbours within one
// row are not compared here. The same two basins may be added many times, at different levels.
void LineRows::surveyRowPair(const std::uint32_t *row, const std::uint32_t *below, int w, PassTable &passes)
{
    auto visit = [&](int x) {
        // Most pixels lie inside their basin: nothing below to note.
        const std::uint32_t own = row[x] & kBasinMask;
        // At the ends of the row the missing side falls back to x. The diagonal is then the pixel
        // straight below, which asHigh(row[x]) turns down, so the pass is not noted twice.
        const int left = x > 0 ? x - 1 : x;
        const int right = x + 1 < w ? x + 1 : x;
        // XOR leaves basin bits only where a lower pixel differs from this one. This also leaves
        // early when all four are line pixels.
        if ((((below[left] ^ own) | (below[x] ^ own) | (below[right] ^ own)) & kBasinMask) == 0)
            return;
        const std::int32_t b = LineAnalysis::basinOfCell(row[x]);
        if (b < 0)
            return;
        // A pass lies as far from the lines as the nearer of its two pixels:
        // the smaller cell, as the distance is in the top bits.
        const std::int32_t next = LineAnalysis::basinOfCell(below[x]);
        if (next >= 0 && next != b)
            passes.add(b, next, LineAnalysis::distance2OfCell(std::min(row[x], below[x])));
        // Diagonal passes too: a ridge running slantwise steps from pixel to
        // pixel diagonally, its 4-neighbours up to 0.7 pixels lower, a dip
        // that would cut it into pieces. Two pixels with no line pixel beside
        // them (d^2 >= 2) never meet across a line.
        if (LineAnalysis::distance2OfCell(row[x]) < 2)
            return;
        for (const int nx : {left, right}) {
            const std::int32_t diagonal = LineAnalysis::basinOfCell(below[nx]);
            if (diagonal < 0 || diagonal == b)
                continue;
            const int level = LineAnalysis::distance2OfCell(std::min(row[x], below[nx]));
            // Through a pixel next to both, of either basin and as far from
            // the lines, a side-by-side pass is as high already.
            auto asHigh = [&](std::uint32_t between) {
                const std::int32_t basin = LineAnalysis::basinOfCell(between);
                return (basin == b || basin == diagonal) && LineAnalysis::distance2OfCell(between) >= level;
            };
            if (level >= 2 && !asHigh(row[nx]) && !asHigh(below[x]))
                passes.add(b, diagonal, level);
        }
    };
    int x = 0;
#ifdef LINE_ROWS_SSE2
    // Eight pixels at a time past those whose basin is that of the three
    // pixels below them.
    if (w > 9) {
        auto load = [](const std::uint32_t *at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        };
        auto differences = [&](int x) {
            const __m128i own = load(row + x);
            return _mm_or_si128(
                _mm_or_si128(_mm_xor_si128(own, load(below + x - 1)), _mm_xor_si128(own, load(below + x))),
                _mm_xor_si128(own, load(below + x + 1)));
        };
        const __m128i mask = _mm_set1_epi32(int(kBasinMask));
        const __m128i zero = _mm_setzero_si128();
        // Pixel 0 goes alone because the blocks read one pixel to the left.
        visit(0);
        // A block also reads one pixel past its eight, hence x + 9. For w = 20 blocks start at 1
        // and 9, and the loop at the end visits 17 to 19.
        for (x = 1; x + 9 <= w; x += 8) {
            // The differences still hold distance bits, which the mask removes, as only the basins
            // count here.
            const __m128i first = _mm_and_si128(differences(x), mask);
            const __m128i second = _mm_and_si128(differences(x + 4), mask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(first, second), zero)) == 0xFFFF)
                continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(first, zero)) != 0xFFFF)
                passesOfFour(row, below, x, passes);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(second, zero)) != 0xFFFF)
                passesOfFour(row, below, x + 4, passes);
        }
    }
#endif
    for (; x < w; ++x)
        visit(x);
}
