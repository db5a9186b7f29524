#pragma once
#include "painter/fill/line_analysis.h"
#include "painter/fill/pass_table.h"
#include <QImage>
#include <cstddef>
#include <cstdint>

// The line analysis's work on single rows of pixels, sixteen bytes at a time
// where the processor allows. Buffers of bytes are `wide` long, a whole
// number of 64 bytes at least as wide as the page.
namespace LineRows {

constexpr int kCap2 = LineAnalysis::kDistanceCap2;
constexpr int kLineInk = LineAnalysis::kLineInk;
// Vertical distances from this far on give squared distances past the cap.
constexpr int kColumnCap = 16;
static_assert(kColumnCap * kColumnCap > kCap2 && (kColumnCap - 1) * (kColumnCap - 1) <= kCap2);
// Along a row, pixels farther than this give squared distances past the cap.
constexpr int kRowReach = kColumnCap - 1;

// A cell: the squared distance in the top byte, the basin in the low 24 bits.
constexpr int kDistanceShift = 24;
constexpr std::uint32_t kBasinMask = LineAnalysis::kLineBasin;
// Where each free pixel climbs: to the 4-neighbour with the largest
// (distance, place) if that is larger than its own; a summit otherwise.
// Written into the cell's basin bits as kUnlabelled + direction until
// labelled.
enum Climb : int { Summit = 0, Left, Right, Up, Down };
constexpr std::uint32_t kUnlabelled = LineAnalysis::kLineBasin - 8;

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
template <QImage::Format format> inline std::uint8_t isLine(QRgb c)
{
    return inkOf<format>(c) >= kLineInk ? 0xFF : 0;
}
inline int inkOf(QRgb c, QImage::Format format)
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

// Row y of `page` (in one of the three formats) as a byte a pixel, 0xFF for
// line, 0 elsewhere and beyond the page's width.
void lineRow(const QImage &page, int y, std::uint8_t *out, std::size_t wide);
// A step down (or up) the columns: 0 on a line, else one more, up to the cap.
void columnStep(std::uint8_t *distance, const std::uint8_t *line, std::size_t wide);
void minInto(std::uint8_t *into, const std::uint8_t *other, std::size_t wide);
// Squares, capped at 255.
void squares(const std::uint8_t *in, std::uint8_t *out, std::size_t wide);
// Squared distances of one row from its squared column distances g^2 (with
// kRowReach more on either side, at the cap beyond the page): the least
// (x - u)^2 + g(u)^2 over the u within reach, capped. The lower envelope of
// the row's parabolas, as nothing farther can be below the cap.
void rowDistances(const std::uint8_t *column2, std::size_t wide, std::uint8_t *out);
// The cells of a row of w with their squared distances and climbs, from the
// squared distances of the row and of those above and below it (all zero
// beyond the page, row[-1] and row[w] included).
//
// Keys compare by distance, then by place in column order: left < up <
// self < down < right, so that ties climb along rows and walking a wide flat
// area reads memory in order. The largest key is thus the first of right,
// down, self, up and left as far as the farthest of them. Line pixels
// (distance 0) never win.
void climbRow(const std::uint8_t *above, const std::uint8_t *row, const std::uint8_t *below, int w,
              std::uint32_t *out);
// The end of the run of cells of row[x]'s basin from x on.
int runEnd(const std::uint32_t *row, int x, int w);
// Whether a pixel of from .. to - 1 of a row of squared distances lies past
// the cap: at the cap with its four neighbours at the cap too, so about a
// pixel farther.
bool reachesBeyondCap(const std::uint8_t *above, const std::uint8_t *row, const std::uint8_t *below, int from,
                      int to);
// The passes between the basins of a row of cells and of the row below it,
// side by side and corner to corner.
void surveyRowPair(const std::uint32_t *row, const std::uint32_t *below, int w, PassTable &passes);

} // namespace LineRows
