/*
 * Draws a rotating arc whose angle is computed from elapsed time instead of being stored, so a
 * late repaint does not slow the turning. The timer merely requests repaints; paintEvent() hands
 * the arc to the static paint(), which pixmap() uses as well.
 */
#include "framework/spinner.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace {
constexpr int turnMs = 600;

qint64 elapsedMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

Spinner::Spinner(qreal radius, const QColor &colour, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    resize(sizeHint());
}

void Spinner::setDisc(qreal radius)
{
    m_disc = radius;
    resize(sizeHint());
    updateGeometry();
    update();
}

void Spinner::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void Spinner::start()
{
    show();
    raise();
}

void Spinner::stop()
{
    hide();
}

// The larger of disc and arc decides: radius 10 without a disc gives ceil(22.5) + 4 = 27, with a
// disc of 16 it gives 36.
QSize Spinner::sizeHint() const
{
    // Two pixels to spare around the disc or the arc, for antialiasing.
    const int side = int(std::ceil(2 * std::max(m_disc, m_radius + penWidth / 2))) + 4;
    return {side, side};
}

int Spinner::angle()
{
    // Taking the remainder first keeps the result within 0 to 359: at 750 ms, 150 * 360 / 600
    // gives 90.
    return int(elapsedMs() % turnMs * 360 / turnMs);
}

void Spinner::paint(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour, qreal width)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF arc(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    // Qt counts arcs in sixteenths of a degree, anticlockwise; the minus sign makes the growing
    // angle turn clockwise.
    painter.drawArc(arc, -angle() * 16, 270 * 16);
    painter.restore();
}

QPixmap Spinner::pixmap(qreal radius, const QColor &colour, qreal devicePixelRatio)
{
    const int side = int(std::ceil(2 * radius + 2 * penWidth));
    // Allocated in device pixels, painted in logical ones: radius 8 gives side 21, or 42 real
    // pixels at ratio 2.
    QPixmap pm(QSize(side, side) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, QPointF(side / 2.0, side / 2.0), radius, colour);
    return pm;
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (m_disc > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(centre, m_disc, m_disc);
    }
    paint(p, centre, m_radius, m_colour);
}

void Spinner::showEvent(QShowEvent *event)
{
    // Tied to visibility, not to start(), so a spinner hidden along with its parent stops
    // repainting too.
    m_timer.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
