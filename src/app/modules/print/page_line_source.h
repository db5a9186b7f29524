#pragma once
// Where a page's lines come from when it is printed or written to a file:
// its picture (none), an SVG document, or a page of a PDF book. From a
// source the lines are drawn again at the device's resolution instead of
// scaling up the page picture. A value: the bytes are implicitly shared.
#include "app/modules/print/page_print_renderer.h"
#include "platform/pages/page_file_reader.h"

#include <QByteArray>

class PageLineSource {
public:
    enum class Kind { None, Svg, Pdf };

    PageLineSource() = default;
    // An SVG document with nothing it refers to outside itself.
    static PageLineSource svg(QByteArray sanitised);
    // An SVG file as it was read, its outside references cut out first
    // (parses the document: off the UI thread).
    static PageLineSource svgFile(const QByteArray &file);
    // The source of a page read from a file: its SVG document when the
    // picture drawn from it is shown as it is (clean line art, which scan
    // cleanup leaves alone); none for pictures and for SVG documents that
    // the cleanup changes. Off the UI thread.
    static PageLineSource of(const PageFileReader::Page &page);
    // Page `page` (from 0) of the PDF file `book`.
    static PageLineSource pdfPage(QByteArray book, int page);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::None; }
    const QByteArray &bytes() const { return m_bytes; }
    int page() const { return m_page; }

    // Draws the lines into `target`, dark on transparent, on the thread
    // that calls it (false when the source does not draw: the page picture
    // stands in); empty for none. A PDF page is rendered once at the size
    // `target` has on the device and kept by this painter (and its copies):
    // make one for each print.
    PagePrintRenderer::LinePainter painter() const;

private:
    Kind m_kind = Kind::None;
    QByteArray m_bytes;
    int m_page = 0;
};
