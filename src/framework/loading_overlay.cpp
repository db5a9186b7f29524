/*
 * Draws a spinner on a rounded white box over the host and fades it through the overlayOpacity
 * property. showOverlay() and dismiss() restart the same animation from the present opacity, so a
 * change of direction midway does not jump. m_active holds the wanted state, which the end of a
 * fade reads to decide whether to hide.
 */
#include "framework/loading_overlay.h"

#include "framework/spinner.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace {
LoadingOverlay *s_overlay = nullptr;
}

LoadingOverlay *LoadingOverlay::instance()
{
    return s_overlay;
}

LoadingOverlay::LoadingOverlay(QWidget *host) : QWidget(host)
{
    s_overlay = this;
    // Input goes to the screen beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(host->rect());
    host->installEventFilter(this);
    hide();
    m_fade = new QPropertyAnimation(this, "overlayOpacity", this);
    m_fade->setDuration(200);
    connect(this, &LoadingOverlay::opacityChanged, this, qOverload<>(&QWidget::update));
    // A fade-in ends here too, with m_active true, and must leave the overlay and its timer
    // running.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (!m_active) {
            hide();
            if (m_timer) {
                killTimer(m_timer);
                m_timer = 0;
            }
        }
    });
}

LoadingOverlay::~LoadingOverlay()
{
    if (s_overlay == this)
        s_overlay = nullptr;
}

void LoadingOverlay::showOverlay()
{
    m_active = true;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // A call during a fade-out finds the timer still running and keeps it, so there is never a
    // second one.
    if (!m_timer)
        m_timer = startTimer(Spinner::frameMs);
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void LoadingOverlay::dismiss()
{
    m_active = false;
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(0.0);
    m_fade->start();
}

void LoadingOverlay::timerEvent(QTimerEvent *)
{
    // Repaints just the middle: 64 px square covers the 56 px box with 4 px to spare on each side.
    update(QRect(rect().center() - QPoint(32, 32), QSize(64, 64)));
}

bool LoadingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LoadingOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const QRectF box(rect().center() - QPointF(28, 28), QSizeF(56, 56));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawRoundedRect(box, 10, 10);
    Spinner::paint(p, box.center(), 16, palette().color(QPalette::Highlight), 4);
}
