/*
 * Turns a page into pixels in horizontal bands. paint() settles on a whole number of page pixels
 * from the layout and draws band after band down the device, while render() asks for the whole
 * page as a single band; both go through renderBand(). A band is built from white paper, then a
 * colour layer, then the lines multiplied on top. The images live inside the call, and the methods
 * that draw leave the renderer itself unchanged.
 */
#include "app/modules/print/page_print_renderer.h"

#include "painter/views/painters/painter.h"

#include <QPainter>
#include <algorithm>

namespace {
// About 16 MB of pixels per band and layer.
constexpr qint64 bandPixels = 4 * 1024 * 1024;
} // namespace

PagePrintRenderer::PagePrintRenderer(PaintDocument document, Content content, LinePainter lines)
    : m_document(std::move(document)), m_content(content), m_lines(std::move(lines))
{
}

void PagePrintRenderer::paintLines(QPainter &painter) const
{
    const QRectF page = m_document.pageRect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An empty line painter must not be called, hence the test first. The page picture is the
    // fallback both for that case and for a painter that returned false.
    if ((!m_lines || !m_lines(painter, page)) && !m_document.pagePicture.isNull())
        painter.drawImage(page, m_document.pagePicture);
    painter.restore();
}

QImage PagePrintRenderer::renderBand(const QSize &pixels, int top, int rows) const
{
    const QSizeF size(m_document.size);
    QImage band(pixels.width(), rows, QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::white);
    auto toBand = [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moving before scaling makes `top` count in output pixels. A page 1000 units tall drawn
        // at 4000 pixels, with top 2000, puts page y 600 at 600 * 4 - 2000 = 400 in the band.
        p.translate(0, -top);
        p.scale(pixels.width() / size.width(), pixels.height() / size.height());
    };
    QPainter canvas(&band);
    if (m_content == Content::AsColored && !m_document.drawables.isEmpty()) {
        // A layer of their own, so erase strokes clear strokes and not the paper.
        QImage colours(band.size(), QImage::Format_ARGB32_Premultiplied);
        colours.fill(Qt::transparent);
        QPainter p(&colours);
        toBand(p);
        Painter::paintDrawables(p, m_document.drawables, size);
        // The painter must let go of the layer before canvas reads it; the block around the lines'
        // painter below does the same.
        p.end();
        canvas.drawImage(0, 0, colours);
    }
    QImage lines(band.size(), QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    {
        QPainter p(&lines);
        toBand(p);
        paintLines(p);
    }
    // As on screen: the lines multiply the colour beneath.
    canvas.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Transparent parts of the layer leave the canvas as it is, and white multiplies to no change,
    // so a page picture with white paper does not cover the fills.
    canvas.drawImage(0, 0, lines);
    return band;
}

bool PagePrintRenderer::paint(QPainter &device, const PrintLayout &layout,
                              const std::function<bool()> &cancelled) const
{
    if (m_document.isNull() || layout.target.isEmpty())
        return true;
    const QSizeF exact = layout.pagePixels();
    // At least one pixel each way, so the division below has no zero and the clamp's upper bound
    // is not under its lower one.
    const QSize pixels(std::max(1, qRound(exact.width())), std::max(1, qRound(exact.height())));
    // A page 4096 pixels wide gets 4194304 / 4096 = 1024 rows a band; one too wide for a full row
    // still gets 1. The last band takes what remains.
    const int rows = int(std::clamp<qint64>(bandPixels / pixels.width(), 1, pixels.height()));
    device.save();
    // Page pixels onto the sheet: the layout's placement at one device pixel each.
    device.setTransform(layout.pageToDevice(QSizeF(pixels)), true);
    for (int top = 0; top < pixels.height(); top += rows) {
        if (cancelled && cancelled()) {
            device.restore();
            return false;
        }
        const int height = std::min(rows, pixels.height() - top);
        device.drawImage(QPointF(0, top), renderBand(pixels, top, height));
    }
    device.restore();
    return true;
}

QImage PagePrintRenderer::render(const QSize &pixels) const
{
    if (m_document.isNull() || pixels.isEmpty())
        return {};
    return renderBand(pixels, 0, pixels.height());
}
