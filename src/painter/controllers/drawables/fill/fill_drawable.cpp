#include "painter/controllers/drawables/fill/fill_drawable.h"
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>
#include <vector>

FillDrawable::FillDrawable(const RegionFill &fill, QColor color, bool hidden)
    : Drawable(hidden), m_fill(fill), m_color(color)
{
}

void FillDrawable::draw(QPainter &canvas, const QSizeF &) const
{
    const QList<QRect> &rects = m_fill.rects();
    if (rects.isEmpty())
        return;
    canvas.save();
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(m_color);
    const QTransform device = canvas.deviceTransform();
    if (device.type() <= QTransform::TxScale) {
        // Whole device pixels: each page pixel's edges are rounded to the
        // device grid, so neighbouring rectangles meet without seam or
        // overlap at any zoom, and the painter keeps to its plain rectangle
        // fill.
        const QRect deviceArea(0, 0, canvas.device()->width() * canvas.device()->devicePixelRatio(),
                               canvas.device()->height() * canvas.device()->devicePixelRatio());
        std::vector<QRect> mapped;
        mapped.reserve(std::size_t(rects.size()));
        for (const QRect &r : rects) {
            const int x0 = qRound(device.m11() * r.left() + device.dx());
            const int x1 = qRound(device.m11() * (r.right() + 1) + device.dx());
            const int y0 = qRound(device.m22() * r.top() + device.dy());
            const int y1 = qRound(device.m22() * (r.bottom() + 1) + device.dy());
            const QRect d = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)),
                                  QPoint(std::max(x0, x1) - 1, std::max(y0, y1) - 1)) &
                            deviceArea;
            if (!d.isEmpty())
                mapped.push_back(d);
        }
        // Undo the device's pixel ratio so that the rectangles land as given.
        const qreal dpr = canvas.device()->devicePixelRatioF();
        canvas.setViewTransformEnabled(false);
        canvas.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        canvas.drawRects(mapped.data(), int(mapped.size()));
    } else {
        canvas.drawRects(rects.constData(), int(rects.size()));
    }
    canvas.restore();
}
