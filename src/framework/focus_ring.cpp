#include "framework/focus_ring.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
// The ring stands this far outside the control.
constexpr int kOutset = 3;

bool movesFocus(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}
} // namespace

FocusRing::FocusRing(QWidget *frame) : QWidget(frame), m_frame(frame)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

FocusRing::~FocusRing()
{
    qApp->removeEventFilter(this);
}

void FocusRing::setKeyboardInUse(bool inUse)
{
    if (inUse == m_keyboard)
        return;
    m_keyboard = inUse;
    place();
}

void FocusRing::follow(QWidget *focus)
{
    for (const QPointer<QWidget> &w : std::as_const(m_watched)) {
        if (w)
            w->removeEventFilter(this);
    }
    m_watched.clear();
    m_target = focus && focus != m_frame && m_frame->isAncestorOf(focus) ? focus : nullptr;
    // The control and the parents that carry it: a move of any moves it.
    for (QWidget *w = m_target; w && w != m_frame; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
    place();
    // Again once the layouts that may still move it have run.
    schedulePlace();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_lastInputWasKey = true;
        if (movesFocus(static_cast<QKeyEvent *>(event)->key()))
            setKeyboardInUse(true);
        break;
    case QEvent::ShortcutOverride:
        // A key on its way to a shortcut: the key press itself may not come.
        m_lastInputWasKey = true;
        break;
    case QEvent::FocusIn: {
        // Sent before the focus change is told: any control of the frame.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (m_lastInputWasKey &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
             reason == Qt::ShortcutFocusReason) &&
            watched->isWidgetType() && m_frame->isAncestorOf(static_cast<QWidget *>(watched)))
            setKeyboardInUse(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        m_lastInputWasKey = false;
        setKeyboardInUse(false);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        if (watched != this && m_watched.contains(static_cast<QWidget *>(watched)))
            schedulePlace();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::schedulePlace()
{
    if (m_placePending)
        return;
    m_placePending = true;
    // Once the layouts that move the control have run.
    QTimer::singleShot(0, this, [this] {
        m_placePending = false;
        place();
    });
}

void FocusRing::place()
{
    QWidget *target = m_target;
    if (!m_keyboard || !target || !target->isVisible() || !m_frame->isVisible()) {
        hide();
        return;
    }
    // What of the control shows (a control half scrolled away is ringed
    // where it shows), grown by the ring, within the frame.
    const QRect shown = target->visibleRegion().boundingRect();
    if (shown.isEmpty()) {
        hide();
        return;
    }
    const QRect ring = QRect(target->mapTo(m_frame, shown.topLeft()), shown.size())
                           .adjusted(-kOutset, -kOutset, kOutset, kOutset) &
                       m_frame->rect();
    setGeometry(ring);
    show();
    raise();
    update();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring =
        m_target ? m_target->palette().color(QPalette::Highlight) : palette().color(QPalette::Highlight);
    const QRectF outer = QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ring, kWidth));
    p.drawRoundedRect(outer, 6, 6);
    // A white edge inside it, so the ring shows on the highlight colour too.
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(
        outer.adjusted(kWidth / 2.0 + 0.5, kWidth / 2.0 + 0.5, -kWidth / 2.0 - 0.5, -kWidth / 2.0 - 0.5), 5,
        5);
}
