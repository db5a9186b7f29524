#include "painter/fill/line_analysis.h"
#include "logging/log_categories.h"
#include <QElapsedTimer>
#include <QPromise>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LINE_ANALYSIS_SSE2 1
#endif

namespace {

constexpr int kCap2 = LineAnalysis::kDistanceCap2;
// Vertical distances from this far on give squared distances past the cap.
constexpr int kColumnCap = 16;
static_assert(kColumnCap * kColumnCap > kCap2 && (kColumnCap - 1) * (kColumnCap - 1) <= kCap2);
// Along a row, pixels farther than this give squared distances past the cap.
constexpr int kRowReach = kColumnCap - 1;

// The page is worked out in strips of this many rows, each on one thread at
// a time: a strip and what is read around it stay in a core's cache, and a
// page has enough strips to keep every core busy.
constexpr int kStripRows = 64;

// The threads the analysis spreads its steps over, besides the one that
// runs it. Apart from Qt's global pool, which the raster engine splits
// image conversions and scaling over while the UI thread waits.
QThreadPool &stepPool()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setObjectName(QStringLiteral("line-analysis"));
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

// Runs work(part, scratch) for every part 0 .. parts - 1 on the calling
// thread and on those of the step pool's threads that are free, none waited
// for: a step never queues behind other work, however busy the pool. Each
// thread has a Scratch of its own, made empty.
template <typename Scratch, typename Work> void forEachPart(int parts, const Work &work)
{
    std::atomic<int> next{0};
    auto drain = [&] {
        Scratch scratch;
        for (int part; (part = next.fetch_add(1, std::memory_order_relaxed)) < parts;)
            work(part, scratch);
    };
    QSemaphore done;
    int helpers = 0;
    while (helpers < parts - 1 && stepPool().tryStart([&] {
        drain();
        done.release();
    }))
        ++helpers;
    drain();
    done.acquire(helpers);
}

struct NoScratch {};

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

int inkOf(QRgb c, QImage::Format format)
{
    switch (format) {
    case QImage::Format_ARGB32_Premultiplied:
        return inkOf<QImage::Format_ARGB32_Premultiplied>(c);
    case QImage::Format_RGB32:
        return inkOf<QImage::Format_RGB32>(c);
    default:
        return inkOf<QImage::Format_ARGB32>(c);
    }
}

// Which pixels are line, a bit each, 64 to a word, rows starting on a word.
class LineBits {
public:
    explicit LineBits(const QImage &page)
        : m_words((page.width() + 63) / 64), m_bits(std::size_t(m_words) * page.height(), 0)
    {
        const int h = page.height();
        forEachPart<NoScratch>((h + kStripRows - 1) / kStripRows, [&](int part, NoScratch &) {
            const int last = std::min(h, (part + 1) * kStripRows);
            for (int y = part * kStripRows; y < last; ++y) {
                const QRgb *in = reinterpret_cast<const QRgb *>(page.constScanLine(y));
                std::uint64_t *out = m_bits.data() + std::size_t(y) * m_words;
                switch (page.format()) {
                case QImage::Format_ARGB32_Premultiplied:
                    readPremultipliedRow(in, page.width(), out);
                    break;
                case QImage::Format_RGB32:
                    readRow<QImage::Format_RGB32>(in, 0, page.width(), out);
                    break;
                default:
                    readRow<QImage::Format_ARGB32>(in, 0, page.width(), out);
                }
            }
        });
    }

    // Row y as one byte a pixel, 0xFF for line, into `out` (64 bytes a word).
    void expandRow(int y, std::uint8_t *out) const
    {
        const std::uint64_t *row = m_bits.data() + std::size_t(y) * m_words;
        for (int word = 0; word < m_words; ++word) {
            const std::uint64_t bits = row[word];
            std::uint8_t *at = out + std::size_t(word) * 64;
            if (bits == 0) {
                std::memset(at, 0, 64);
                continue;
            }
#ifdef LINE_ANALYSIS_SSE2
            // Each of 8 bytes holding the same 8 bits, and each keeping its own.
            const __m128i bitOf = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
            constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
            for (int k = 0; k < 4; ++k) {
                const std::uint64_t sixteen = (bits >> (16 * k)) & 0xFFFF;
                const __m128i spread = _mm_set_epi64x(std::int64_t((sixteen >> 8) * kEveryByte),
                                                      std::int64_t((sixteen & 0xFF) * kEveryByte));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(at + 16 * k),
                                 _mm_cmpeq_epi8(_mm_and_si128(spread, bitOf), bitOf));
            }
#else
            for (int i = 0; i < 64; ++i)
                at[i] = std::uint8_t(-std::uint8_t((bits >> i) & 1));
#endif
        }
    }

private:
    template <QImage::Format format> static void readRow(const QRgb *in, int from, int w, std::uint64_t *out)
    {
        for (int x = from; x < w; ++x) {
            if (inkOf<format>(in[x]) >= LineAnalysis::kLineInk)
                out[x >> 6] |= std::uint64_t(1) << (x & 63);
        }
    }

    // The pages the fill is given are premultiplied: 16 pixels at a time.
    static void readPremultipliedRow(const QRgb *in, int w, std::uint64_t *out)
    {
        int x = 0;
#ifdef LINE_ANALYSIS_SSE2
        // The luma as inkOf() has it, from blue and red, then green, in
        // 16-bit halves of each pixel; the ink is alpha minus the luma.
        const __m128i halves = _mm_set1_epi32(0x00FF00FF);
        const __m128i blueRed = _mm_set1_epi32((77 << 16) | 29);
        const __m128i green = _mm_set1_epi32(150);
        const __m128i half = _mm_set1_epi32(128);
        const __m128i belowLine = _mm_set1_epi32(LineAnalysis::kLineInk - 1);
        for (; x + 16 <= w; x += 16) {
            unsigned bits = 0;
            for (int j = 0; j < 4; ++j) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x + 4 * j));
                const __m128i br = _mm_and_si128(p, halves);
                const __m128i ga = _mm_and_si128(_mm_srli_epi32(p, 8), halves);
                const __m128i luma = _mm_srli_epi32(
                    _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(br, blueRed), _mm_madd_epi16(ga, green)),
                                  half),
                    8);
                const __m128i line = _mm_cmpgt_epi32(_mm_sub_epi32(_mm_srli_epi32(p, 24), luma), belowLine);
                bits |= unsigned(_mm_movemask_ps(_mm_castsi128_ps(line))) << (4 * j);
            }
            out[x >> 6] |= std::uint64_t(bits) << (x & 63);
        }
#endif
        readRow<QImage::Format_ARGB32_Premultiplied>(in, x, w, out);
    }

    int m_words;
    std::vector<std::uint64_t> m_bits;
};

// Row kernels over a whole number of 16 bytes.

// A step down (or up) a column: 0 on a line, else one more, up to the cap.
void columnStep(std::uint8_t *distance, const std::uint8_t *line, std::size_t wide)
{
#ifdef LINE_ANALYSIS_SSE2
    const __m128i one = _mm_set1_epi8(1);
    const __m128i cap = _mm_set1_epi8(kColumnCap);
    for (std::size_t x = 0; x < wide; x += 16) {
        __m128i *at = reinterpret_cast<__m128i *>(distance + x);
        const __m128i d = _mm_min_epu8(_mm_add_epi8(_mm_loadu_si128(at), one), cap);
        _mm_storeu_si128(at,
                         _mm_andnot_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x)), d));
    }
#else
    for (std::size_t x = 0; x < wide; ++x)
        distance[x] = line[x] ? 0 : std::uint8_t(std::min(distance[x] + 1, kColumnCap));
#endif
}

void minInto(std::uint8_t *into, const std::uint8_t *other, std::size_t wide)
{
#ifdef LINE_ANALYSIS_SSE2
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

// Squares, capped at 255.
void squares(const std::uint8_t *in, std::uint8_t *out, std::size_t wide)
{
#ifdef LINE_ANALYSIS_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t x = 0; x < wide; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
        const __m128i low = _mm_unpacklo_epi8(v, zero);
        const __m128i high = _mm_unpackhi_epi8(v, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x),
                         _mm_packus_epi16(_mm_mullo_epi16(low, low), _mm_mullo_epi16(high, high)));
    }
#else
    for (std::size_t x = 0; x < wide; ++x)
        out[x] = std::uint8_t(std::min(int(in[x]) * in[x], 255));
#endif
}

// Squared distances of one row from its squared column distances g^2 (with
// kRowReach more on either side, at the cap beyond the page): the least
// (x - u)^2 + g(u)^2 over the u within reach, capped. The lower envelope of
// the row's parabolas, as nothing farther can be below the cap.
void rowDistances(const std::uint8_t *column2, std::size_t wide, std::uint8_t *out)
{
    static_assert(kCap2 == 255, "the sums saturate at the cap");
#ifdef LINE_ANALYSIS_SSE2
    auto load = [](const std::uint8_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
    for (std::size_t x = 0; x < wide; x += 16) {
        const std::uint8_t *centre = column2 + kRowReach + x;
        __m128i least = load(centre);
        for (int k = 1; k <= kRowReach; ++k) {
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

// The cells hold a squared distance in their top byte.
constexpr int kDistanceShift = 24;
constexpr std::uint32_t kBasinMask = LineAnalysis::kLineBasin;

// Where each free pixel climbs: to the 4-neighbour with the largest
// (distance, place) if that is larger than its own; a summit otherwise.
// Written into the cell's basin bits as kUnlabelled + direction until
// labelled.
enum Climb : int { Summit = 0, Left, Right, Up, Down };
constexpr std::uint32_t kUnlabelled = LineAnalysis::kLineBasin - 8;

// The cells of a row of w with their squared distances and climbs, from
// the squared distances of the row and of those above and below it (all
// zero beyond the page, row[-1] and row[w] included).
//
// Keys compare by distance, then by place in column order: left < up <
// self < down < right, so that ties climb along rows and walking a wide flat
// area reads memory in order. The largest key is thus the first of right,
// down, self, up and left as far as the farthest of them. Line pixels
// (distance 0) never win.
void climbRow(const std::uint8_t *above, const std::uint8_t *row, const std::uint8_t *below, int w,
              std::uint32_t *out)
{
    int x = 0;
#ifdef LINE_ANALYSIS_SSE2
    auto load = [](const std::uint8_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
    auto select = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi8(-1);
    auto code = [](int dir) { return _mm_set1_epi8(char(std::uint8_t(kUnlabelled + std::uint32_t(dir)))); };
    for (; x + 16 <= w; x += 16) {
        const __m128i self = load(row + x);
        const __m128i left = load(row + x - 1);
        const __m128i right = load(row + x + 1);
        const __m128i up = load(above + x);
        const __m128i down = load(below + x);
        const __m128i most =
            _mm_max_epu8(_mm_max_epu8(_mm_max_epu8(left, up), _mm_max_epu8(right, down)), self);
        __m128i low = code(Left);
        low = select(_mm_cmpeq_epi8(up, most), code(Up), low);
        low = select(_mm_cmpeq_epi8(self, most), code(Summit), low);
        low = select(_mm_cmpeq_epi8(down, most), code(Down), low);
        low = select(_mm_cmpeq_epi8(right, most), code(Right), low);
        low = select(_mm_cmpeq_epi8(self, zero), ones, low);
        // Cells of the low byte, two bytes of ones and the distance.
        const __m128i lowHalves[] = {_mm_unpacklo_epi8(low, ones), _mm_unpackhi_epi8(low, ones)};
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
        const int dir = row[x + 1] == most ? Right
                        : below[x] == most ? Down
                        : self == most     ? Summit
                        : above[x] == most ? Up
                                           : Left;
        out[x] = (std::uint32_t(self) << kDistanceShift) | (kUnlabelled + std::uint32_t(dir));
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

    std::size_t size() const { return m_count; }

    // Empty again, keeping its room.
    void clear()
    {
        std::fill(m_entries.begin(), m_entries.end(), Entry{kEmpty, 0});
        m_count = 0;
        m_last = 0;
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

// The end of the run of cells of row[x]'s basin from x on.
int runEnd(const std::uint32_t *row, int x, int w)
{
    const std::uint32_t basin = row[x] & kBasinMask;
    int end = x + 1;
#ifdef LINE_ANALYSIS_SSE2
    const __m128i mask = _mm_set1_epi32(int(kBasinMask));
    const __m128i own = _mm_set1_epi32(int(basin));
    for (; end + 4 <= w; end += 4) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + end));
        const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(cells, mask), own)));
        if (same != 0xF)
            return end + std::countr_one(unsigned(same));
    }
#endif
    while (end < w && (row[end] & kBasinMask) == basin)
        ++end;
    return end;
}

// Whether a pixel of from .. to - 1 lies past the cap: at the cap with its
// four neighbours at the cap too, so about a pixel farther.
bool reachesBeyondCap(const std::uint8_t *above, const std::uint8_t *row, const std::uint8_t *below, int from,
                      int to)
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
        ++x;
    }
    return false;
}

#ifdef LINE_ANALYSIS_SSE2
// What visit() in surveyRowPair() finds for row[x .. x + 3], four at a time
// (1 <= x, x + 5 <= w).
template <typename Add>
void passesOfFour(const std::uint32_t *row, const std::uint32_t *below, int x, const Add &add)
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
    const __m128i free = differ(b, mask);
    const __m128i vertical =
        _mm_and_si128(free, _mm_and_si128(differ(underBasin, mask), differ(underBasin, b)));
    const __m128i verticalLevel = least(d, distance(under));
    // A diagonal pass, as visit() has it.
    auto diagonal = [&](__m128i corner, __m128i beside, __m128i *level) {
        const __m128i other = basin(corner);
        *level = least(d, distance(corner));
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
    const __m128i values[] = {b,         basin(under), basin(belowLeft), basin(belowRight), verticalLevel,
                              leftLevel, rightLevel};
    for (int k = 0; k < 7; ++k)
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes[k]), values[k]);
    for (int lane = 0; lane < 4; ++lane) {
        for (int kind = 0; kind < 3; ++kind) {
            if (found[kind] & (1 << lane))
                add(lanes[0][lane], lanes[1 + kind][lane], lanes[4 + kind][lane]);
        }
    }
}
#endif

// The passes between a row and the row below it, side by side and corner to
// corner, given to add(a, b, level).
template <typename Add>
void surveyRowPair(const std::uint32_t *row, const std::uint32_t *below, int w, const Add &add)
{
    auto visit = [&](int x) {
        // Most pixels lie inside their basin: nothing below to note.
        const std::uint32_t own = row[x] & kBasinMask;
        const int left = x > 0 ? x - 1 : x;
        const int right = x + 1 < w ? x + 1 : x;
        if ((((below[left] ^ own) | (below[x] ^ own) | (below[right] ^ own)) & kBasinMask) == 0)
            return;
        const std::int32_t b = LineAnalysis::basinOfCell(row[x]);
        if (b < 0)
            return;
        // A pass lies as far from the lines as the nearer of its two pixels:
        // the smaller cell, as the distance is in the top bits.
        const std::int32_t next = LineAnalysis::basinOfCell(below[x]);
        if (next >= 0 && next != b)
            add(b, next, LineAnalysis::distance2OfCell(std::min(row[x], below[x])));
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
                add(b, diagonal, level);
        }
    };
    int x = 0;
#ifdef LINE_ANALYSIS_SSE2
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
        visit(0);
        for (x = 1; x + 9 <= w; x += 8) {
            const __m128i first = _mm_and_si128(differences(x), mask);
            const __m128i second = _mm_and_si128(differences(x + 4), mask);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(first, second), zero)) == 0xFFFF)
                continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(first, zero)) != 0xFFFF)
                passesOfFour(row, below, x, add);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(second, zero)) != 0xFFFF)
                passesOfFour(row, below, x + 4, add);
        }
    }
#endif
    for (; x < w; ++x)
        visit(x);
}

// A label given to pixels of a strip: a summit in the strip, or a pixel
// beyond the strip that climbs lead to. With what the strip's pixels of it
// add up to.
struct StripLabel {
    // Page index of the pixel beyond the strip; -1 for a summit.
    std::int64_t beyond = -1;
    std::int32_t basin = -1;
    int minX = std::numeric_limits<int>::max();
    int minY = std::numeric_limits<int>::max();
    int maxX = -1;
    int maxY = -1;
    std::int32_t area = 0;
    // Squared distance of a summit to the lines.
    std::uint16_t peak = 0;
    // Whether a pixel lies past the cap: at the cap with its four neighbours
    // at the cap too, so about a pixel farther.
    bool beyondCap = false;
};

// What a strip leaves for the steps after it: its labels in the order of
// their first pixels, and the highest pass between each two of them met
// within the strip.
struct StripResult {
    std::vector<StripLabel> labels;
    std::vector<PassTable::Entry> passes;
    bool tooManyLabels = false;
};

// A thread's working memory for strips, made at its first strip.
struct StripScratch {
    std::vector<std::uint8_t> line;
    std::vector<std::uint8_t> up;
    std::vector<std::uint8_t> down;
    // Column distances, then squared distances of the strip's rows and the
    // row on either side; squared column distances of one row, widened by
    // kRowReach on either side.
    std::vector<std::uint8_t> column;
    std::vector<std::uint8_t> distance2;
    std::vector<std::uint8_t> column2;
    std::vector<std::uint8_t> zeros;
    std::vector<std::int32_t> exitUp;
    std::vector<std::int32_t> exitDown;
    // Pixels of a climb being walked, in runs along rows.
    struct Run {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Run> runs;
    PassTable passes;
};

// The strip's rows first .. last - 1 (of a page w x h whose line pixels are
// `lines`): distances and climbs written into their cells, then basins by
// labels of the strip's own, what each label adds up to, and the passes
// between them within the strip. Reads and writes no other strip's cells.
void analyzeStrip(const LineBits &lines, std::uint32_t *cells, int w, int h, int first, int last,
                  StripScratch &s, StripResult &result)
{
    const std::size_t wide = std::size_t((w + 63) / 64) * 64;
    // The squared distances of the rows around the strip too: climbs look
    // at them.
    const int r0 = std::max(0, first - 1);
    const int r1 = std::min(h, last + 1);
    s.line.resize(wide);
    s.up.resize(wide);
    s.down.resize(wide);
    s.column.resize(std::size_t(kStripRows + 2) * wide);
    // Squared distances a row apart, with zeros between rows and around.
    const std::size_t pitch = wide + 16;
    s.distance2.resize(std::size_t(kStripRows + 2) * pitch + 16);
    std::fill_n(s.distance2.begin(), 16, std::uint8_t(0));
    s.column2.resize(wide + 2 * kRowReach);

    // Distances down each column, capped: from the lines up to kColumnCap
    // rows above and below.
    std::fill(s.up.begin(), s.up.end(), std::uint8_t(kColumnCap));
    for (int y = std::max(0, r0 - kRowReach); y < r1; ++y) {
        lines.expandRow(y, s.line.data());
        columnStep(s.up.data(), s.line.data(), wide);
        if (y >= r0)
            std::memcpy(s.column.data() + std::size_t(y - r0) * wide, s.up.data(), wide);
    }
    std::fill(s.down.begin(), s.down.end(), std::uint8_t(kColumnCap));
    for (int y = std::min(h - 1, r1 - 1 + kRowReach); y >= r0; --y) {
        lines.expandRow(y, s.line.data());
        columnStep(s.down.data(), s.line.data(), wide);
        if (y < r1)
            minInto(s.column.data() + std::size_t(y - r0) * wide, s.down.data(), wide);
    }
    // Then along each row: exact Euclidean distances, squared and capped.
    // Beyond the page's sides lies no line.
    std::fill(s.column2.begin(), s.column2.end(), std::uint8_t(kCap2));
    for (int y = r0; y < r1; ++y) {
        squares(s.column.data() + std::size_t(y - r0) * wide, s.column2.data() + kRowReach, wide);
        std::fill(s.column2.begin() + kRowReach + w, s.column2.end(), std::uint8_t(kCap2));
        std::uint8_t *distance2 = s.distance2.data() + 16 + std::size_t(y - r0) * pitch;
        rowDistances(s.column2.data(), wide, distance2);
        std::fill(distance2 + w, distance2 + pitch, std::uint8_t(0));
    }
    auto distance2Row = [&](int y) { return s.distance2.data() + 16 + std::size_t(y - r0) * pitch; };
    s.zeros.assign(pitch, 0);
    std::uint32_t *strip = cells + std::size_t(first) * w;
    for (int y = first; y < last; ++y)
        climbRow(y > 0 ? distance2Row(y - 1) : s.zeros.data(), distance2Row(y),
                 y + 1 < h ? distance2Row(y + 1) : s.zeros.data(), w, strip + std::size_t(y - first) * w);

    // Basins: every free pixel takes the label of the summit its climb ends
    // at, or of the pixel beyond the strip it climbs out to; each climb is
    // walked once, the pixels on the way taking its label.
    std::vector<StripLabel> &labels = result.labels;
    labels.clear();
    s.exitUp.assign(std::size_t(w), -1);
    s.exitDown.assign(std::size_t(w), -1);
    const std::size_t n = std::size_t(last - first) * w;
    const std::size_t lastRow = n - w;
    const std::ptrdiff_t step[] = {0, -1, 1, -std::ptrdiff_t(w), std::ptrdiff_t(w)};
    auto newLabel = [&](std::int64_t beyond, std::uint16_t peak) -> std::int32_t {
        if (labels.size() >= kUnlabelled) {
            result.tooManyLabels = true;
            return -1;
        }
        StripLabel label;
        label.beyond = beyond;
        label.peak = peak;
        labels.push_back(label);
        return std::int32_t(labels.size() - 1);
    };
    auto climbsTo = [strip](std::size_t i, Climb dir) {
        return (strip[i] & kBasinMask) == kUnlabelled + dir;
    };
    auto give = [strip](std::size_t from, std::size_t to, std::uint32_t label) {
        std::size_t p = from;
#ifdef LINE_ANALYSIS_SSE2
        const __m128i distances = _mm_set1_epi32(int(~kBasinMask));
        const __m128i basin = _mm_set1_epi32(int(label));
        for (; p + 4 <= to; p += 4) {
            __m128i *at = reinterpret_cast<__m128i *>(strip + p);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), distances), basin));
        }
#endif
        for (; p < to; ++p)
            strip[p] = (strip[p] & ~kBasinMask) | label;
    };
    std::vector<StripScratch::Run> &runs = s.runs;
    for (std::size_t i = 0; i < n;) {
        const std::uint32_t code = strip[i] & kBasinMask;
        if (code < kUnlabelled || code == kBasinMask) {
            ++i;
            continue;
        }
        if (code == kUnlabelled + Left || (code == kUnlabelled + Up && i >= std::size_t(w))) {
            // Climbs to a pixel met before, which has its label already, as
            // the pixels after it that climb left then have.
            const std::uint32_t label = strip[std::ptrdiff_t(i) + step[code - kUnlabelled]] & kBasinMask;
            std::size_t end = i + 1;
            while (end < n && climbsTo(end, Left))
                ++end;
            give(i, end, label);
            i = end;
            continue;
        }
        std::size_t at = i;
        std::int32_t label;
        for (;;) {
            // Along the run of pixels climbing right, then a step on.
            std::size_t end = at;
            while (climbsTo(end, Right))
                ++end;
            const std::uint32_t endCode = strip[end] & kBasinMask;
            if (endCode < kUnlabelled) {
                runs.push_back({at, end});
                label = std::int32_t(endCode);
                break;
            }
            runs.push_back({at, end + 1});
            const std::uint32_t dir = endCode - kUnlabelled;
            if (dir == Summit) {
                label = newLabel(-1, std::uint16_t(strip[end] >> kDistanceShift));
                break;
            }
            if (dir == Up && end < std::size_t(w)) {
                std::int32_t &exit = s.exitUp[end];
                if (exit < 0)
                    exit = newLabel(std::int64_t(first - 1) * w + std::int64_t(end), 0);
                label = exit;
                break;
            }
            if (dir == Down && end >= lastRow) {
                std::int32_t &exit = s.exitDown[end - lastRow];
                if (exit < 0)
                    exit = newLabel(std::int64_t(last) * w + std::int64_t(end - lastRow), 0);
                label = exit;
                break;
            }
            at = std::size_t(std::ptrdiff_t(end) + step[dir]);
            if ((strip[at] & kBasinMask) < kUnlabelled) {
                label = std::int32_t(strip[at] & kBasinMask);
                break;
            }
        }
        if (label < 0)
            return;
        for (const StripScratch::Run &run : runs)
            give(run.begin, run.end, std::uint32_t(label));
        // The walk set out along the row.
        i = runs.front().end;
        runs.clear();
    }

    // Bounds, sizes and passes within the strip.
    PassTable &passes = s.passes;
    passes.clear();
    auto addPass = [&passes](std::int32_t a, std::int32_t b, int level) { passes.add(a, b, level); };
    for (int y = first; y < last; ++y) {
        const std::uint32_t *row = strip + std::size_t(y - first) * w;
        const std::uint8_t *d2 = distance2Row(y);
        const std::uint8_t *above = y > 0 ? distance2Row(y - 1) : nullptr;
        const std::uint8_t *below = y + 1 < h ? distance2Row(y + 1) : nullptr;
        for (int x = 0; x < w;) {
            const std::uint32_t label = row[x] & kBasinMask;
            const int end = runEnd(row, x, w);
            if (label != kBasinMask) {
                StripLabel &l = labels[label];
                l.area += end - x;
                l.minX = std::min(l.minX, x);
                l.maxX = std::max(l.maxX, end - 1);
                l.minY = std::min(l.minY, y);
                l.maxY = std::max(l.maxY, y);
                if (!l.beyondCap && above && below)
                    l.beyondCap = reachesBeyondCap(above, d2, below, std::max(x, 1), std::min(end, w - 1));
                if (end < w && (row[end] & kBasinMask) != kBasinMask)
                    passes.add(std::int32_t(label), std::int32_t(row[end] & kBasinMask),
                               LineAnalysis::distance2OfCell(std::min(row[end - 1], row[end])));
            }
            x = end;
        }
        // Passes down to the next strip's first row are seen once both
        // strips have their basins.
        if (y + 1 < last)
            surveyRowPair(row, row + w, w, addPass);
    }
    result.passes.clear();
    result.passes.reserve(passes.size());
    passes.forEach([&](std::int32_t a, std::int32_t b, int level) {
        result.passes.push_back({(std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b), level});
    });
}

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
    const int strips = (h + kStripRows - 1) / kStripRows;
    auto stripFirst = [](int strip) { return strip * kStripRows; };
    auto stripLast = [h](int strip) { return std::min(h, (strip + 1) * kStripRows); };

    // Each strip on its own: distances, climbs, basins by labels of the
    // strip's own, and what they add up to.
    std::vector<StripResult> results(strips);
    {
        const LineBits lines(page);
        if (cancelled())
            return nullptr;
        forEachPart<StripScratch>(strips, [&](int strip, StripScratch &scratch) {
            analyzeStrip(lines, cells, w, h, stripFirst(strip), stripLast(strip), scratch, results[strip]);
        });
    }
    if (cancelled())
        return nullptr;

    // The basins: each summit's label, and the labels of the climbs out of a
    // strip that lead to it, numbered in the order of their first pixels as
    // the page is read row by row (so whatever the strips). A climb out of a
    // strip ends in a label of the strip it enters, one that lies higher,
    // so following them always ends at a summit.
    std::int32_t basins = 0;
    std::vector<StripLabel *> chain;
    auto tooMany = [&] {
        // More basins than cells can name: no page is that intricate.
        qCWarning(lcPainter) << "line analysis: too many basins in a page of" << w << "x" << h;
        return nullptr;
    };
    for (const StripResult &result : results) {
        if (result.tooManyLabels)
            return tooMany();
    }
    for (int strip = 0; strip < strips; ++strip) {
        for (StripLabel &label : results[strip].labels) {
            StripLabel *at = &label;
            while (at->basin < 0 && at->beyond >= 0) {
                chain.push_back(at);
                const int into = int(at->beyond / w) / kStripRows;
                at = &results[into].labels[cells[at->beyond] & kBasinMask];
            }
            if (at->basin < 0) {
                if (std::uint32_t(basins) >= kUnlabelled)
                    return tooMany();
                at->basin = basins++;
            }
            for (StripLabel *on : chain)
                on->basin = at->basin;
            chain.clear();
        }
    }

    // The cells take their basins; each strip's passes and what its labels
    // add up to go to their basins.
    forEachPart<std::vector<std::uint32_t>>(strips, [&](int strip, std::vector<std::uint32_t> &basinOf) {
        const std::vector<StripLabel> &labels = results[strip].labels;
        basinOf.resize(labels.size() + 1);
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
    a.m_basinPeak.assign(basins, 0);
    a.m_basinArea.assign(basins, 0);
    std::vector<int> minX(basins, std::numeric_limits<int>::max());
    std::vector<int> minY(basins, std::numeric_limits<int>::max());
    std::vector<int> maxX(basins, -1);
    std::vector<int> maxY(basins, -1);
    std::vector<std::uint8_t> beyondCap(basins, 0);
    // Every pass met, as (basin, basin, level) in one number that sorts by
    // the lower basin, then the higher, then the level.
    std::vector<std::uint64_t> found;
    auto addFound = [&found](std::int32_t p, std::int32_t q, int level) {
        if (p > q)
            std::swap(p, q);
        found.push_back((std::uint64_t(p) << 32) | (std::uint64_t(q) << 8) | std::uint64_t(level));
    };
    for (int strip = 0; strip < strips; ++strip) {
        const StripResult &result = results[strip];
        for (const StripLabel &label : result.labels) {
            const std::int32_t b = label.basin;
            if (label.beyond < 0)
                a.m_basinPeak[b] = label.peak;
            a.m_basinArea[b] += label.area;
            minX[b] = std::min(minX[b], label.minX);
            minY[b] = std::min(minY[b], label.minY);
            maxX[b] = std::max(maxX[b], label.maxX);
            maxY[b] = std::max(maxY[b], label.maxY);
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
            surveyRowPair(row, row + w, w, addFound);
        }
    }
    results.clear();
    for (std::int32_t b = 0; b < basins; ++b) {
        if (beyondCap[b])
            a.m_basinPeak[b] = kBeyondCap;
    }
    a.m_basinBounds.resize(basins);
    for (std::int32_t b = 0; b < basins; ++b)
        a.m_basinBounds[b] = QRect(QPoint(minX[b], minY[b]), QPoint(maxX[b], maxY[b]));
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
    (pool ? pool : QThreadPool::globalInstance())->start([promise, page] {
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

    auto regions = std::make_unique<Regions>();
    regions->regionOfBasin.resize(basins);
    std::vector<std::int32_t> dense(basins, -1);
    for (std::int32_t b = 0; b < basins; ++b) {
        const std::int32_t root = find(b);
        if (dense[root] < 0) {
            dense[root] = std::int32_t(regions->bounds.size());
            regions->bounds.push_back(QRect());
            regions->area.push_back(0);
        }
        const std::int32_t r = dense[root];
        regions->regionOfBasin[b] = r;
        regions->bounds[r] |= m_basinBounds[b];
        regions->area[r] += m_basinArea[b];
    }
    return regions;
}
