/*
 * Shows a network picture through three states, starting in Loading. A cached picture makes the
 * widget Ready inside the constructor; otherwise the loader's answer goes to setResult, which
 * moves to Ready or Failed and emits stateChanged. The spinner needs a running timer, so
 * updateTimer is called after a change of state or visibility.
 */
#include "app/modules/widgets/network_image_view.h"

#include "app/common/icons.h"
#include "app/modules/widgets/activity_indicator.h"
#include "platform/network_image_loader.h"

#include <QPainter>
#include <QTimerEvent>

namespace {
const QColor kErrorColor(0xFF757575);
}

NetworkImageView::NetworkImageView(const QString &url, QWidget *parent) : QWidget(parent), m_url(url)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QImage hit = NetworkImageLoader::instance()->cached(QUrl(url));
    // A hit emits no stateChanged, so whoever creates the widget has to read state() as well as
    // connect to the signal.
    if (!hit.isNull()) {
        m_image = hit;
        m_state = State::Ready;
        return;
    }
    NetworkImageLoader::instance()->load(
        QUrl(url), this, [this](const QImage &image, const QString &error) { setResult(image, error); });
}

void NetworkImageView::setSpinnerRadius(int radius)
{
    m_spinnerRadius = radius;
    update();
}

void NetworkImageView::setErrorIconSize(int size)
{
    m_errorIconSize = size;
    update();
}

void NetworkImageView::setResult(const QImage &image, const QString &error)
{
    m_image = image;
    m_error = error;
    // paintEvent compares sizes alone and could not tell a new picture from an old one fitted to
    // the same size, so the scaled copy is dropped here.
    m_scaled = QImage();
    m_state = error.isEmpty() ? State::Ready : State::Failed;
    updateTimer();
    update();
    emit stateChanged(m_state);
}

QRect NetworkImageView::pictureRect() const
{
    if (m_state != State::Ready || m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    const QSize s = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    // A picture of 400 by 200 in a widget of 300 by 300 becomes 300 by 150 and starts at (0, 75).
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

QSize NetworkImageView::sizeHint() const
{
    // Without a picture the hint leaves room for the spinner: 2 * 24 + 16 = 64 at the default
    // radius.
    return m_image.isNull() ? QSize(2 * m_spinnerRadius + 16, 2 * m_spinnerRadius + 16) : m_image.size();
}

void NetworkImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    switch (m_state) {
    case State::Loading:
        ActivityIndicator::paint(p, QRectF(rect()).center(), m_spinnerRadius);
        break;
    case State::Failed: {
        const QRect icon(QPoint(0, 0), QSize(m_errorIconSize, m_errorIconSize));
        Icons::error(kErrorColor).paint(&p, icon.translated(rect().center() - icon.center()));
        break;
    }
    case State::Ready: {
        const QRect target = pictureRect();
        if (target.isEmpty())
            break;
        // Scale once per size (smoothly), not on every paint.
        const qreal dpr = devicePixelRatioF();
        const QSize device = (QSizeF(target.size()) * dpr).toSize();
        if (m_scaled.size() != device)
            m_scaled = m_image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (m_multiplying)
            p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(target, m_scaled);
        break;
    }
    }
}

void NetworkImageView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer)
        update();
    else
        QWidget::timerEvent(event);
}

void NetworkImageView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTimer();
}

void NetworkImageView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTimer();
}

void NetworkImageView::updateTimer()
{
    // The indicator turns only while it can be seen.
    const bool spin = m_state == State::Loading && isVisible();
    // m_timer is 0 while no timer runs, so repeated calls neither start a second timer nor kill
    // one twice.
    if (spin && !m_timer)
        m_timer = startTimer(ActivityIndicator::frameMs);
    else if (!spin && m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}
