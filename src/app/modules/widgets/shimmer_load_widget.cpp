/*
 * Paints rounded placeholder cards and a light band that sweeps across them. cardRects() derives
 * the grid from the widget's width, and paintEvent() fills the cards twice, first with the base
 * colour, then with a gradient placed by the time from clockMs(). The timer just asks for repaints
 * and runs from show to hide.
 */
#include "app/modules/widgets/shimmer_load_widget.h"

#include "app/helper/device_helper.h"

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

namespace {
constexpr int inset = 16;
constexpr int cardMargin = 6;
constexpr int cardRadius = 24;

// One clock, started at the first call, serves the whole process, so several of these widgets show
// their bands at the same phase.
qint64 clockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

ShimmerLoadWidget::ShimmerLoadWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

int ShimmerLoadWidget::columnCount() const
{
    const QSize s = window()->size();
    return DeviceHelper::isMobile(qMin(s.width(), s.height())) ? 2 : 3;
}

QList<QRect> ShimmerLoadWidget::cardRects() const
{
    const int columns = columnCount();
    // At a width of 392 with 2 columns a cell is (392 - 32) / 2 = 180 wide and 225 high, which
    // leaves a card of 168 by 213.
    const int cellWidth = qMax(1, (width() - 2 * inset) / columns);
    const int cellHeight = qRound(cellWidth / 0.8);
    QList<QRect> rects;
    for (int i = 0; i < cardCount; ++i) {
        const QRect cell(inset + (i % columns) * cellWidth, inset + (i / columns) * cellHeight, cellWidth,
                         cellHeight);
        rects.append(cell.adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin));
    }
    return rects;
}

void ShimmerLoadWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath cards;
    for (const QRect &r : cardRects())
        cards.addRoundedRect(r, cardRadius, cardRadius);
    p.fillPath(cards, QColor::fromRgba(baseColor));

    // The band: a third of the width, crossing from off the left edge to
    // off the right edge once per period.
    const qreal band = qMax(80.0, width() / 3.0);
    const qreal phase = qreal(clockMs() % periodMs) / periodMs;
    // At width 300 the band is 100 wide and its centre runs from -100 to 400, so the jump back
    // happens out of sight.
    const qreal centre = -band + phase * (width() + 2 * band);
    QLinearGradient gradient(centre - band / 2, 0, centre + band / 2, 0);
    QColor clear = QColor::fromRgba(highlightColor);
    clear.setAlpha(0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(0.5, QColor::fromRgba(highlightColor));
    gradient.setColorAt(1, clear);
    // Only the cards within the band: a rectangle clip costs nothing, where
    // clipping to the cards' outline would build a mask of the whole widget.
    p.setClipRect(QRectF(centre - band / 2, 0, band, height()));
    p.fillPath(cards, gradient);
}

void ShimmerLoadWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer)
        update();
    else
        QWidget::timerEvent(event);
}

void ShimmerLoadWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A repeated show event must not start a second timer, as just one id is kept for killTimer().
    if (!m_timer)
        m_timer = startTimer(40);
}

void ShimmerLoadWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}
