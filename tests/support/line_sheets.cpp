/*
 * Draws the same page of lines as SVG and as PDF, and measures sheets made from such pages. The
 * measuring rests on lineEdges(), which scans one pixel row for steps between paper and dark core;
 * edgeStats() averages their widths over sampled rows, and edgeShift() compares their places in
 * two sheets. renderPdfAt() turns a PDF file into an image that can be measured the same way.
 */
#include "support/line_sheets.h"

#include "support/pdf_files.h"

#include <QPainter>
#include <QPdfDocument>
#include <cmath>

namespace TestSupport {
namespace {
// Greys from kLight up count as paper and those down to kDark as core; what lies between belongs
// to a step.
constexpr int kLight = 225;
constexpr int kDark = 30;
// Longer steps are no line's edge: paper meeting a colour, say.
constexpr int kLongestEdge = 16;
} // namespace

QByteArray linesPageSvg()
{
    return QByteArrayLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='800' height='1000' viewBox='0 0 800 1000'>"
        "<rect x='60' y='60' width='680' height='880' fill='none' stroke='black' stroke-width='12'/>"
        "<line x1='120' y1='150' x2='120' y2='850' stroke='black' stroke-width='12'/>"
        "<rect x='200' y='350' width='400' height='300' fill='white' stroke='black' stroke-width='12'/>"
        "</svg>");
}

QByteArray linesPagePdf()
{
    // Symmetric top to bottom, so PDF's upward y draws it as the SVG does.
    const QByteArray drawing = "0 G 12 w 60 60 680 880 re S 120 150 m 120 850 l S "
                               "1 g 200 350 400 300 re B";
    // The place in the list is the object number: the drawing is 3 and the page 4, as the
    // references say.
    return pdfOf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
         "<< /Length " + QByteArray::number(drawing.size()) + " >>\nstream\n" + drawing + "\nendstream",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 800 1000] /Contents 3 0 R >>"});
}

QList<LineEdge> lineEdges(const QImage &sheet, int y)
{
    QList<LineEdge> edges;
    const QImage row = sheet.copy(0, y, sheet.width(), 1).convertToFormat(QImage::Format_RGB32);
    const auto *pixels = reinterpret_cast<const QRgb *>(row.constScanLine(0));
    auto grey = [pixels](int x) { return qGray(pixels[x]); };
    int last = -1; // the last pixel of paper or core
    bool lastDark = false;
    for (int x = 0; x < row.width(); ++x) {
        const int g = grey(x);
        // Skipped without moving `last`, so that x - last - 1 later counts these grey pixels.
        if (g > kDark && g < kLight)
            continue;
        const bool dark = g <= kDark;
        // The row's first paper or core pixel only sets the starting side. Grey that returns to
        // the same side, such as a line too faint to reach kDark, makes no edge.
        if (last >= 0 && dark != lastDark && x - last - 1 <= kLongestEdge) {
            // Where the grey crosses the middle, between pixel centres.
            const qreal middle = (kLight + kDark) / 2.0;
            qreal at = x;
            for (int k = last + 1; k <= x; ++k) {
                const int a = grey(k - 1), b = grey(k);
                if ((a - middle) * (b - middle) <= 0 && a != b) {
                    // Greys 255, 200, 50, 0 at x = 10 to 13 cross the middle, 127.5, between 11
                    // and 12: 11 + 0.5 + 72.5 / 150 is about 11.98, with a width of 2.
                    at = k - 1 + 0.5 + (a - middle) / (a - b);
                    break;
                }
            }
            edges.append({at, x - last - 1});
        }
        last = x;
        lastDark = dark;
    }
    return edges;
}

EdgeStats edgeStats(const QImage &sheet, int step)
{
    EdgeStats stats;
    qint64 total = 0;
    // `step` must be positive, or the loop does not advance.
    for (int y = 0; y < sheet.height(); y += step)
        for (const LineEdge &edge : lineEdges(sheet, y)) {
            total += edge.width;
            ++stats.count;
        }
    if (stats.count > 0)
        stats.meanWidth = qreal(total) / stats.count;
    return stats;
}

EdgeShift edgeShift(const QImage &a, const QImage &b, int step)
{
    EdgeShift shift;
    // Nothing compared leaves every figure at 0, so callers need to look at `compared` before
    // taking a zero shift for a match.
    if (a.size() != b.size())
        return shift;
    qreal total = 0;
    for (int y = 0; y < a.height(); y += step) {
        const QList<LineEdge> first = lineEdges(a, y), second = lineEdges(b, y);
        // Edges are paired by their order in the row, which means nothing when the counts differ.
        if (first.isEmpty() || first.size() != second.size())
            continue;
        for (int i = 0; i < first.size(); ++i) {
            const qreal apart = std::abs(first[i].at - second[i].at);
            shift.largest = std::max(shift.largest, apart);
            total += apart;
            ++shift.compared;
        }
    }
    if (shift.compared > 0)
        shift.mean = total / shift.compared;
    return shift;
}

QImage renderPdfAt(const QString &file, qreal dpi)
{
    QPdfDocument pdf;
    if (pdf.load(file) != QPdfDocument::Error::None || pdf.pageCount() != 1)
        return {};
    const QSizeF points = pdf.pagePointSize(0);
    // A point is 1/72 inch: 800 points at 144 dpi become 1600 pixels.
    const QSize pixels(qRound(points.width() * dpi / 72), qRound(points.height() * dpi / 72));
    const QImage page = pdf.render(0, pixels);
    QImage onWhite(page.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    // The painter is a temporary, so it has finished with the image before the return.
    QPainter(&onWhite).drawImage(0, 0, page);
    return onWhite;
}
} // namespace TestSupport
