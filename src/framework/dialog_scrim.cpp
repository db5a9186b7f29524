/*
 * Covers its parent's content with a dimmed layer and keeps the keyboard inside the dialog
 * standing on it. Both the first focus and the Tab cycle take their targets from tabStops(), which
 * is worked out afresh each time, so controls hidden or disabled meanwhile drop out. Closing is
 * left to the router, and the focus is handed back when the layer is hidden with the focus inside.
 */
#include "framework/dialog_scrim.h"

#include "framework/frame_accessibility.h"
#include "framework/router.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

DialogScrim::DialogScrim(QWidget *parent, QWidget *content, const QColor &barrier)
    : QWidget(parent), m_content(content), m_barrier(barrier)
{
    FrameAccessibility::install();
    // Read before anything in the dialog takes the focus; the QPointer turns null if that control
    // is deleted meanwhile.
    m_returnFocus = QApplication::focusWidget();
    content->setParent(this);
    content->setAutoFillBackground(true);
}

QList<QWidget *> DialogScrim::tabStops() const
{
    QList<QWidget *> stops;
    if (!m_content)
        return stops;
    QWidget *w = m_content;
    // The focus chain is a ring through the whole window, so the walk also meets widgets outside
    // the content and passes over them until it is back at the start.
    do {
        if (w == m_content || m_content->isAncestorOf(w)) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled() &&
                !w->focusProxy())
                stops.append(w);
        }
        w = w->nextInFocusChain();
    } while (w && w != m_content);
    return stops;
}

void DialogScrim::focusContent()
{
    if (!m_content)
        return;
    // A content that takes the focus (itself or by its proxy) says where.
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty() || m_content->focusProxy() || (m_content->focusPolicy() & Qt::TabFocus))
        m_content->setFocus();
    else
        stops.first()->setFocus(Qt::OtherFocusReason);
}

bool DialogScrim::focusNextPrevChild(bool next)
{
    // Closing with the focus inside: it goes back where it was before.
    if (!isVisible()) {
        if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled()) {
            m_returnFocus->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty())
        return true; // nothing to reach, and nothing behind either
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // With three stops and the last focused, Tab gives (2 + 1) % 3 = 0; from the first, Shift+Tab
    // gives (0 + 2) % 3 = 2. Adding count - 1 avoids a negative remainder. Focus outside the stops
    // enters at the first or last.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DialogScrim::layoutContent()
{
    if (!m_content)
        return;
    QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
    // Leaves at least 16 pixels on each side: a 400 by 300 layer allows 368 by 268. The lower
    // bound keeps the size positive when the layer is smaller than the margins.
    hint = hint.boundedTo(size() - QSize(32, 32)).expandedTo(QSize(1, 1));
    QRect r(QPoint(0, 0), hint);
    r.moveCenter(rect().center());
    m_content->setGeometry(r);
}

void DialogScrim::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_barrier);
}

void DialogScrim::mousePressEvent(QMouseEvent *e)
{
    if (m_content && !m_content->geometry().contains(e->position().toPoint()) && Router::instance())
        Router::instance()->back();
}

void DialogScrim::keyPressEvent(QKeyEvent *e)
{
    // Escape closes this dialog, as a click outside it would, but never
    // only a notice that happens to show.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && Router::instance()) {
        Router::instance()->closeDialog(m_content);
        return;
    }
    // Enter presses the focused button (Space already does).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_content) {
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (button && m_content->isAncestorOf(button) && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}
