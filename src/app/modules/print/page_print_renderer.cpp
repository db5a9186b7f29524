#include "app/modules/print/page_print_renderer.h"

#include "painter/views/painters/painter.h"
#include "runtime/worker_pools.h"

#include <QPainter>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <deque>

namespace {
// About 4 MB of pixels per band and layer (three layers a band).
constexpr qint64 bandPixels = 1024 * 1024;
// Bands drawn at once, each on a thread of the pool, while the device takes
// the ones before: at most about 100 MB of bands held.
constexpr int mostBandsAhead = 8;

// Whether `drawable` can change pixels within `area` (page coordinates).
bool touches(const Drawable &drawable, const QRectF &area)
{
    const std::optional<QRectF> bounds = drawable.paintBounds();
    return !bounds || (!bounds->isNull() && bounds->intersects(area));
}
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
        p.translate(0, -top);
        p.scale(pixels.width() / size.width(), pixels.height() / size.height());
    };
    QPainter canvas(&band);
    // The band's rows in page coordinates, two pixels wider all round: only
    // what can reach them is drawn (each stroke's path is stroked by every
    // band it is drawn in).
    const qreal perX = pixels.width() / size.width();
    const qreal perY = pixels.height() / size.height();
    const QRectF area(-2 / perX, (top - 2) / perY, (pixels.width() + 4) / perX, (rows + 4) / perY);
    DrawableList here;
    if (m_content == Content::AsColored) {
        for (const DrawablePtr &drawable : m_document.drawables)
            if (!drawable->hidden() && touches(*drawable, area))
                here.append(drawable);
    }
    if (!here.isEmpty()) {
        // A layer of their own, so erase strokes clear strokes and not the paper.
        QImage colours(band.size(), QImage::Format_ARGB32_Premultiplied);
        colours.fill(Qt::transparent);
        QPainter p(&colours);
        toBand(p);
        Painter::paintDrawables(p, here, size);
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
    canvas.drawImage(0, 0, lines);
    return band;
}

bool PagePrintRenderer::paint(QPainter &device, const PrintLayout &layout,
                              const std::function<bool()> &cancelled) const
{
    if (m_document.isNull() || layout.target.isEmpty())
        return true;
    const QSizeF exact = layout.pagePixels();
    const QSize pixels(std::max(1, qRound(exact.width())), std::max(1, qRound(exact.height())));
    const int rows = int(std::clamp<qint64>(bandPixels / pixels.width(), 1, pixels.height()));
    const int bands = (pixels.height() + rows - 1) / rows;
    const int ahead = std::clamp(WorkerPools::threadsFor(WorkerPools::Work::Slices), 1, mostBandsAhead);
    device.save();
    // Page pixels onto the sheet: the layout's placement at one device pixel each.
    device.setTransform(layout.pageToDevice(QSizeF(pixels)), true);
    // The bands are drawn on the slices pool, a few ahead of the device, which
    // takes them in order on this thread.
    std::deque<QFuture<QImage>> drawing;
    int next = 0;
    bool finished = true;
    for (int band = 0; band < bands; ++band) {
        for (; next < bands && int(drawing.size()) < ahead; ++next) {
            const int top = next * rows;
            const int height = std::min(rows, pixels.height() - top);
            drawing.push_back(
                QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Slices),
                                  [this, pixels, top, height] { return renderBand(pixels, top, height); }));
        }
        if (cancelled && cancelled()) {
            finished = false;
            break;
        }
        const QImage image = drawing.front().result();
        drawing.pop_front();
        device.drawImage(QPointF(0, band * rows), image);
    }
    // Bands still being drawn read this renderer.
    for (QFuture<QImage> &band : drawing)
        band.waitForFinished();
    device.restore();
    return finished;
}

QImage PagePrintRenderer::render(const QSize &pixels) const
{
    if (m_document.isNull() || pixels.isEmpty())
        return {};
    return renderBand(pixels, 0, pixels.height());
}
