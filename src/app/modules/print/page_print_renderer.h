#pragma once
// Draws a page for paper or a file at the device's resolution: the strokes
// and fills from the drawing's own shapes (crisp at any size), the page's
// lines over them from their source (re-drawn from vectors when the page has
// them, else its picture scaled smoothly), on white. Blank prints the lines
// alone.
//
// A sheet at 600 dpi is drawn in bands, a few at once on the global thread
// pool, each with only the drawables that reach it, so no more than a few
// bands of the page are ever held in memory. Usable on any thread (QImage
// and QPainter only); the line painter is called from several at once.
#include "app/modules/print/print_layout.h"
#include "app/modules/widgets/paint/paint_document.h"

#include <QImage>
#include <functional>

class QPainter;

class PagePrintRenderer {
public:
    enum class Content { AsColored, Blank };
    // Paints the page's lines, dark on transparent, into `target` (in the
    // painter's coordinates); false when it could not, and the document's
    // page picture is drawn instead. Empty: the page picture is used.
    using LinePainter = std::function<bool(QPainter &painter, const QRectF &target)>;

    PagePrintRenderer(PaintDocument document, Content content, LinePainter lines = {});

    // Paints the page onto a device painter where `layout` places it.
    // `cancelled` is asked between bands; returns false when it said yes.
    bool paint(QPainter &device, const PrintLayout &layout,
               const std::function<bool()> &cancelled = {}) const;
    // The page alone at `pixels`, on white.
    QImage render(const QSize &pixels) const;

    const PaintDocument &document() const { return m_document; }
    bool hasVectorLines() const { return bool(m_lines); }
    // The page's lines straight onto `painter` in page coordinates (vectors
    // stay vectors on a PDF), nothing when Blank has no page.
    void paintLines(QPainter &painter) const;

private:
    // Rows [top, top + band height) of the page drawn at `pixels`.
    QImage renderBand(const QSize &pixels, int top, int rows) const;

    PaintDocument m_document;
    Content m_content;
    LinePainter m_lines;
};
