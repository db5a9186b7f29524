#include "framework/notice_service.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
NoticeService *s_notices = nullptr;
constexpr int kMargin = 0; // the bar spans the window's width at its bottom edge
} // namespace

// The floating bar of one notice.
namespace {
class NoticeBar : public QWidget {
public:
    NoticeBar(QWidget *host, const Notice &n) : QWidget(host), m_background(n.background)
    {
        setObjectName(QStringLiteral("noticeBar"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        if (!n.icon.isNull()) {
            auto *icon = new QLabel(this);
            icon->setPixmap(n.icon.pixmap(24, 24));
            row->addWidget(icon);
        }
        m_label = new QLabel(n.text, this);
        m_label->setWordWrap(true);
        QFont font = m_label->font();
        font.setPixelSize(14);
        m_label->setFont(font);
        QPalette pal = m_label->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        m_label->setPalette(pal);
        row->addWidget(m_label, 1);
    }
    QString text() const { return m_label->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, m_background.isValid() ? m_background : QColor(0xFF323232));
    }

private:
    QColor m_background;
    QLabel *m_label;
};
} // namespace

NoticeService *NoticeService::instance()
{
    return s_notices;
}

NoticeService::NoticeService(QWidget *host) : QObject(host), m_host(host)
{
    s_notices = this;
    host->installEventFilter(this);
}

NoticeService::~NoticeService()
{
    if (s_notices == this)
        s_notices = nullptr;
}

void NoticeService::show(const Notice &notice)
{
    m_queue.append(notice);
    if (!m_current)
        showNext();
}

QWidget *NoticeService::currentBar() const
{
    return m_current;
}

QString NoticeService::currentText() const
{
    return m_current ? m_currentText : QString();
}

void NoticeService::place()
{
    if (!m_current)
        return;
    m_current->setFixedWidth(qMax(m_host->width() - 2 * kMargin, 100));
    m_current->adjustSize();
}

void NoticeService::showNext()
{
    if (m_queue.isEmpty())
        return;
    const Notice n = m_queue.takeFirst();
    m_leaving = false;
    auto *bar = new NoticeBar(m_host, n);
    m_current = bar;
    m_currentText = n.text;
    bar->installEventFilter(this);
    place();
    const int x = (m_host->width() - bar->width()) / 2;
    bar->move(x, m_host->height());
    bar->show();
    bar->raise();
    auto *in = new QPropertyAnimation(bar, "pos", bar);
    in->setDuration(slideMs);
    in->setEasingCurve(QEasingCurve::OutCirc);
    in->setStartValue(QPoint(x, m_host->height()));
    in->setEndValue(QPoint(x, m_host->height() - bar->height() - kMargin));
    m_anim = in;
    in->start(QAbstractAnimation::DeleteWhenStopped);
    // The display time is counted from the start of the slide.
    QTimer::singleShot(qMax(n.durationMs, slideMs), bar, [this] { slideOut(); });
    emit noticeShown(n.text);
}

void NoticeService::closeCurrent()
{
    slideOut();
}

void NoticeService::slideOut()
{
    if (!m_current || m_leaving)
        return;
    m_leaving = true;
    if (m_anim)
        m_anim->stop();
    auto *out = new QPropertyAnimation(m_current, "pos", m_current);
    out->setDuration(slideMs);
    out->setEasingCurve(QEasingCurve::OutCirc);
    out->setStartValue(m_current->pos());
    out->setEndValue(QPoint(m_current->x(), m_host->height()));
    connect(out, &QPropertyAnimation::finished, this, &NoticeService::finish);
    m_anim = out;
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

void NoticeService::finish()
{
    if (!m_current)
        return;
    const QString text = m_currentText;
    m_current->hide();
    m_current->deleteLater();
    m_current = nullptr;
    m_leaving = false;
    emit noticeRemoved(text);
    showNext();
}

bool NoticeService::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_current && !m_leaving) {
        place();
        m_current->move((m_host->width() - m_current->width()) / 2,
                        m_host->height() - m_current->height() - kMargin);
    } else if (watched == m_current) {
        static QPointF pressAt;
        if (event->type() == QEvent::MouseButtonPress) {
            pressAt = static_cast<QMouseEvent *>(event)->globalPosition();
        } else if (event->type() == QEvent::MouseMove) {
            // A swipe downwards dismisses the notice.
            if (static_cast<QMouseEvent *>(event)->globalPosition().y() - pressAt.y() > 12)
                slideOut();
        }
    }
    return QObject::eventFilter(watched, event);
}
