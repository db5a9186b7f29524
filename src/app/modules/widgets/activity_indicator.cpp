/*
 * Draws the ticks from a phase taken from one clock, so no indicator has state of its own and a
 * caller animates it simply by repainting.
 */
#include "app/modules/widgets/activity_indicator.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPainter>
#include <QtMath>

namespace ActivityIndicator {
namespace {
constexpr int ticks = 12;

qint64 elapsedMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

void paint(QPainter &painter, const QPointF &centre, qreal radius)
{
    // Maps the position within the second to a tick: 500 ms gives 500 * 12 / 1000 = 6.
    const int lead = int(elapsedMs() % 1000 * ticks / 1000);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    const qreal width = radius / 5.0;
    for (int i = 0; i < ticks; ++i) {
        // The leading tick is darkest; the ones behind it fade out.
        const int behind = (lead - i + ticks) % ticks;
        QColor c(0x99, 0x99, 0x99);
        // Opacity falls from 1.0 at the leading tick to 0.25 at the one 11 behind.
        c.setAlphaF(1.0 - 0.75 * behind / (ticks - 1));
        painter.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        // The -90 degrees put tick 0 at the top.
        const qreal a = qDegreesToRadians(i * 360.0 / ticks - 90.0);
        const QPointF dir(qCos(a), qSin(a));
        // Stops half a pen width short, so the round cap ends at the radius.
        painter.drawLine(dir * radius * 0.5, dir * (radius - width / 2));
    }
    painter.restore();
}
} // namespace ActivityIndicator
