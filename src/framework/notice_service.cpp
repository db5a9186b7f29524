/*
 * Runs queued notices through sliding bars along the bottom of the host widget. show() queues a
 * notice and showNext() builds its bar and slides it up; a timer, a downward swipe or
 * closeCurrent() then leads to slideOut(), whose end calls finish(), which removes the bar and
 * turns to the queue again. floor() works out the lowest line a bar may reach from the
 * process-wide list of kept-clear widgets, and the event filter moves a resting or arriving bar
 * when that line or the host changes.
 */
#include "framework/notice_service.h"

#include "framework/gesture_tolerance.h"

#include <QAccessible>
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

// Lives outside the service, so widgets can be registered before one exists; the QPointers turn
// null when their widgets are destroyed.
QList<QPointer<QWidget>> &keptClear()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}
} // namespace

// The floating bar of one notice.
namespace {
class NoticeBar : public QWidget {
public:
    NoticeBar(QWidget *host, const Notice &n) : QWidget(host), m_background(n.background)
    {
        setObjectName(QStringLiteral("noticeBar"));
        // Never takes the keyboard: a passing notice takes no key.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(n.text);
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

    // Below `floor` (in the host) the bar is cut off: it slides out from
    // behind what lies there.
    void setFloor(int floor)
    {
        m_floor = floor;
        clip();
    }

protected:
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        clip();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        clip();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, m_background.isValid() ? m_background : QColor(0xFF323232));
    }

private:
    // Masks the rows below the floor; y() and m_floor are both in host coordinates. With a host
    // 700 high, a floor of 600 and a bar 56 high, y = 570 leaves the top 30 rows showing, and at y
    // = 544 the mask goes.
    void clip()
    {
        const int shown = m_floor - y();
        // At the host's bottom edge the host cuts it off already.
        if (shown >= height() || m_floor >= parentWidget()->height())
            clearMask();
        else if (shown > 0)
            setMask(QRegion(0, 0, width(), shown));
        else
            setMask(QRegion(-1, -1, 1, 1)); // nothing (an empty mask would show all)
    }

    QColor m_background;
    QLabel *m_label;
    // Until setFloor() is called this is beyond any host's bottom edge, so early moves and resizes
    // leave the bar unmasked.
    int m_floor = QWIDGETSIZE_MAX;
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
    // A service created later may have taken over the pointer, which then must stay.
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

void NoticeService::keepClearOf(QWidget *widget)
{
    QList<QPointer<QWidget>> &widgets = keptClear();
    // Destroyed widgets are dropped at each registration, so the list does not fill up with null
    // entries.
    widgets.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
    if (!widgets.contains(widget))
        widgets.append(widget);
    if (s_notices)
        s_notices->watchKeptClear();
}

void NoticeService::watchKeptClear()
{
    // Shown, hidden or moved while a notice is up: the notice moves too.
    for (const QPointer<QWidget> &w : std::as_const(keptClear())) {
        // Installing the same filter again does not make it run twice, so this can be repeated for
        // each notice, which also picks up widgets that have since come into the host.
        if (w && m_host->isAncestorOf(w))
            w->installEventFilter(this);
    }
}

// The smallest top edge among the visible kept-clear widgets, else the host's height. With a host
// 800 high and such widgets at y = 740 and y = 700 the floor is 700, and a bar 56 high rests at
// 644.
int NoticeService::floor() const
{
    int floor = m_host->height();
    for (const QPointer<QWidget> &w : std::as_const(keptClear())) {
        if (w && w->isVisible() && m_host->isAncestorOf(w))
            floor = qMin(floor, w->mapTo(m_host, QPoint(0, 0)).y());
    }
    return floor;
}

int NoticeService::restingY() const
{
    return floor() - m_current->height() - kMargin;
}

// Sets size and floor but not position: callers must move the bar afterwards, since restingY()
// depends on the height found here. The width is fixed first, so adjustSize() can change only the
// height.
void NoticeService::place()
{
    if (!m_current)
        return;
    m_current->setFixedWidth(qMax(m_host->width() - 2 * kMargin, 100));
    m_current->adjustSize();
    static_cast<NoticeBar *>(m_current.data())->setFloor(floor());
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
    watchKeptClear();
    place();
    const int x = (m_host->width() - bar->width()) / 2;
    const int below = floor();
    // With its top edge on the floor the bar is wholly hidden at first, by its mask or by the
    // host's edge.
    bar->move(x, below);
    bar->show();
    bar->raise();
    // A screen reader says it as it comes.
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(bar, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    // The bar owns the animation and is also the context of the timer below, so deleting the bar
    // ends both. The timer runs at least slideMs, so it does not cut the slide-in short; the
    // default 2000 ms gives one second of sliding and one at rest.
    auto *in = new QPropertyAnimation(bar, "pos", bar);
    in->setDuration(slideMs);
    in->setEasingCurve(QEasingCurve::OutCirc);
    in->setStartValue(QPoint(x, below));
    in->setEndValue(QPoint(x, restingY()));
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
    // The timer, a swipe and closeCurrent() can all ask for the same bar to go; the first one
    // wins.
    if (!m_current || m_leaving)
        return;
    m_leaving = true;
    if (m_anim)
        m_anim->stop();
    auto *out = new QPropertyAnimation(m_current, "pos", m_current);
    out->setDuration(slideMs);
    out->setEasingCurve(QEasingCurve::OutCirc);
    // Starts from wherever the bar is, so one dismissed halfway in turns back without a jump.
    out->setStartValue(m_current->pos());
    out->setEndValue(QPoint(m_current->x(), floor()));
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
    // Deletion has to wait: this runs from the finished signal of an animation the bar owns.
    m_current->deleteLater();
    // Cleared before the signal, so a listener already finds no bar shown.
    m_current = nullptr;
    m_leaving = false;
    emit noticeRemoved(text);
    showNext();
}

bool NoticeService::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool moved =
        type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide;
    const bool keptClearWidget =
        watched->isWidgetType() && keptClear().contains(static_cast<QWidget *>(watched));
    // A leaving bar keeps the target it set out for. The bar's own moves do not match here, so
    // moving it below does not set this off again.
    if (moved && m_current && !m_leaving && (watched == m_host || keptClearWidget)) {
        place();
        const QPoint resting((m_host->width() - m_current->width()) / 2, restingY());
        // A slide-in under way is given a new end and keeps its timing; moving the bar directly
        // would be undone by the next animation step.
        if (m_anim && m_anim->state() == QAbstractAnimation::Running)
            m_anim->setEndValue(resting);
        else
            m_current->move(resting);
    } else if (watched == m_current) {
        // Kept in global coordinates, because the bar may itself be sliding during the swipe. For
        // a finger, whose tolerance is 16, a press at y = 500 dismisses at 517 but not at 516;
        // upward movement gives a negative difference and does nothing.
        static QPointF pressAt;
        if (event->type() == QEvent::MouseButtonPress) {
            pressAt = static_cast<QMouseEvent *>(event)->globalPosition();
        } else if (event->type() == QEvent::MouseMove) {
            // A swipe downwards dismisses the notice.
            const auto *move = static_cast<QMouseEvent *>(event);
            if (move->globalPosition().y() - pressAt.y() > GestureTolerance::dragStart(move))
                slideOut();
        }
    }
    return QObject::eventFilter(watched, event);
}
