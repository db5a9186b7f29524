#pragma once
// Pages of upright lines for printing tests, and what a printed sheet is
// measured by: how wide the step from paper to a line's dark core is (a
// crisp edge is about a pixel, a picture scaled up is several) and where it
// lies.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

namespace TestSupport {
// The same drawing of 800 x 1000 (points for the PDF), 12 wide: a frame, an
// upright bar inside it at the left, and a box filled white across the
// middle; as an SVG document and as a one-page PDF.
QByteArray linesPageSvg();
QByteArray linesPagePdf();
// The middle of the white box, and a point on the bar, in fractions of the page.
inline constexpr QPointF kLinesPageBox(0.5, 0.5);
inline constexpr QPointF kLinesPageBar(0.15, 0.5);

// One step between paper (light) and a line's core (dark) along a row:
// where its grey crosses the middle (in pixels, sub-pixel), and how many
// pixels lie between paper and core.
struct LineEdge {
    qreal at = 0;
    int width = 0;
};
QList<LineEdge> lineEdges(const QImage &sheet, int y);

// Over every `step`-th row: the mean width of the edges, and how many.
struct EdgeStats {
    qreal meanWidth = 0;
    int count = 0;
};
EdgeStats edgeStats(const QImage &sheet, int step = 5);

// The distance between the matching edges of two sheets of one size, over
// every `step`-th row where both have the same edges.
struct EdgeShift {
    qreal largest = 0;
    qreal mean = 0;
    int compared = 0;
};
EdgeShift edgeShift(const QImage &a, const QImage &b, int step = 5);

// The one page of the PDF file at `dpi`, on white; null when it does not read.
QImage renderPdfAt(const QString &file, qreal dpi);
} // namespace TestSupport
