/*
 * Fills itself with the barrier colour, keeps the content centred and turns outside presses and
 * Escape into Router::back(). While a notice bar is up, back() closes that bar and the dialog
 * stays.
 */
#include "framework/dialog_scrim.h"

#include "framework/router.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

DialogScrim::DialogScrim(QWidget *parent, QWidget *content, const QColor &barrier)
    : QWidget(parent), m_content(content), m_barrier(barrier)
{
    content->setParent(this);
    content->setAutoFillBackground(true);
}

void DialogScrim::layoutContent()
{
    if (!m_content)
        return;
    QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
    // Leaves at least 16 px free on each side: a 400 px wide window caps the content at 368. The 1
    // x 1 minimum keeps a tiny window from giving a negative size.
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
    // Escape closes the dialog like a click outside it.
    if (e->key() == Qt::Key_Escape && Router::instance())
        Router::instance()->back();
    else
        QWidget::keyPressEvent(e);
}
