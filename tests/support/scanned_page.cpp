/*
 * Builds a synthetic JPEG of a printed page for tests. jpeg() draws the outlines from shapes()
 * through strokeMask(), reads the mask's alpha as ink cover, and mixes ink and paper colour pixel
 * by pixel before light and noise are applied. Callers can reach shapes() and strokeMask() too, so
 * an expected mask can be made from the same geometry as the page. The random generator has a
 * fixed seed, so repeated calls with the same arguments get the same noise.
 */
#include "scanned_page.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace ScannedPage {
QPainterPath star(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        // Starts straight up (y grows downwards) and turns 36 degrees a step; even steps are tips,
        // odd ones notches.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF p = centre + QPointF(r * std::cos(a), r * std::sin(a));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QList<Shape> shapes()
{
    return {{circle(QPointF(230, 260), 160), QPoint(230, 260)},
            {star(QPointF(620, 330), 210, 90), QPoint(620, 340)},
            {circle(QPointF(860, 600), 110), QPoint(860, 600)}};
}

QList<QPoint> specks()
{
    return {{60, 700}, {480, 640}, {980, 80}, {420, 60}, {700, 700}};
}

QImage strokeMask(QSize size, qreal width, bool fillInside)
{
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(width > 0 ? QPen(Qt::black, width) : QPen(Qt::NoPen));
    p.setBrush(fillInside ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    for (const Shape &s : shapes())
        p.drawPath(s.path);
    return mask;
}

QByteArray jpeg(QColor paper, qreal darkCorner)
{
    const QImage ink = strokeMask(size, lineWidth);
    const QColor inkColour(45, 40, 38);
    const QList<QPoint> dust = specks();
    QRandomGenerator random(7);
    QImage scan(size, QImage::Format_RGB32);
    const qreal diagonal = std::hypot(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(scan.scanLine(y));
        const auto *cover = reinterpret_cast<const QRgb *>(ink.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            qreal a = qAlpha(cover[x]) / 255.0;
            for (const QPoint &s : dust)
                a = std::max(a, (std::abs(x - s.x()) <= 1 && y == s.y()) ? 1.0 : 0.0);
            // Light falls linearly with the distance from the top-left: with darkCorner 0.6,
            // halfway along the diagonal gets 1 - 0.4 * 0.5 = 0.8.
            const qreal light = 1 - (1 - darkCorner) * std::hypot(x, y) / diagonal;
            // Roughly Gaussian, deviation 6.
            qreal noise = -2;
            for (int k = 0; k < 4; ++k)
                noise += random.generateDouble();
            // Four uniform draws less 2 have mean 0 and variance 4/12, so deviation 1/sqrt(3);
            // this factor brings it to 6.
            noise *= 6 * std::sqrt(3.0);
            // The three channels share one noise value, so the grain changes brightness, not hue;
            // without the clamp, sums outside 0..255 would wrap in qRgb.
            auto channel = [&](int p, int i) {
                return std::clamp(int(std::lround((p * (1 - a) + i * a) * light + noise)), 0, 255);
            };
            line[x] = qRgb(channel(paper.red(), inkColour.red()), channel(paper.green(), inkColour.green()),
                           channel(paper.blue(), inkColour.blue()));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    scan.save(&buffer, "JPEG", 60);
    return bytes;
}
} // namespace ScannedPage
