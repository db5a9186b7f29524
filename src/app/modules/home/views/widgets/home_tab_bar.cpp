/*
 * Draws a strip of equally wide tabs and turns clicks, arrow keys and accessibility presses into
 * animateTo() calls on the attached TabController. The strip stores no selection itself: the
 * controller's index() decides the white label, the focus outline and the accessible state, while
 * animationValue() places the marker. The controller's signals come back as repaints and screen
 * reader notices. With no controller, tab 0 is drawn as selected and input changes nothing.
 */
#include "app/modules/home/views/widgets/home_tab_bar.h"

#include "app/modules/home/controllers/tab_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

HomeTabBar::HomeTabBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(height);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    AccessibleItems::install();
}

// Accepts null to detach. The old controller's connections are cut first, or it would go on
// repainting the strip and announcing tabs after being replaced.
void HomeTabBar::setTabController(TabController *controller)
{
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller) {
        connect(controller, &TabController::animationValueChanged, this, qOverload<>(&QWidget::update));
        // Selection and focus are announced together because the selected tab is also the one
        // reported as focused.
        connect(controller, &TabController::indexChanged, this, [this](int index) {
            AccessibleItems::notifySelection(this, index);
            AccessibleItems::notifyFocus(this, index);
        });
    }
    update();
}

void HomeTabBar::setLabels(const QStringList &labels)
{
    m_labels = labels;
    update();
}

QString HomeTabBar::accessibleItemText(int item, QAccessible::Text text) const
{
    return text == QAccessible::Name ? m_labels.value(item) : QString();
}

QAccessible::State HomeTabBar::accessibleItemState(int item) const
{
    QAccessible::State s;
    const int selected = m_controller ? m_controller->index() : 0;
    s.selectable = s.focusable = true;
    s.selected = item == selected;
    s.focused = hasFocus() && item == selected;
    return s;
}

int HomeTabBar::accessibleFocusItem() const
{
    return m_controller ? m_controller->index() : 0;
}

QStringList HomeTabBar::accessibleItemActions(int) const
{
    return {QAccessibleActionInterface::pressAction()};
}

void HomeTabBar::doAccessibleItemAction(int item, const QString &action)
{
    if (action == QAccessibleActionInterface::pressAction() && m_controller)
        m_controller->animateTo(item);
}

// Each edge is computed from the fractional width, so rounding doesn't add up along the strip: 400
// wide with 5 labels gives 80 each, and tab 2 starts at 160. Counting at least 1 avoids a division
// by zero before labels are set.
QRect HomeTabBar::tabRect(int index) const
{
    const int count = qMax(1, int(m_labels.size()));
    const qreal w = qreal(width()) / count;
    return QRectF(index * w, 0, w, height).toRect();
}

int HomeTabBar::tabAt(const QPoint &point) const
{
    for (int i = 0; i < m_labels.size(); ++i) {
        if (tabRect(i).contains(point))
            return i;
    }
    return -1;
}

void HomeTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(stripColor));
    p.drawRoundedRect(QRectF(rect()), radius, radius);

    const int count = qMax(1, int(m_labels.size()));
    const qreal w = qreal(width()) / count;
    // Measured in tabs, fractions included: with tabs 80 wide, 1.5 puts the marker at x = 120,
    // halfway between tabs 1 and 2.
    const qreal at = m_controller ? m_controller->animationValue() : 0.0;
    const QRectF marker(at * w, 0, w, height);
    p.setBrush(QColor::fromRgba(markerColor));
    p.drawRoundedRect(marker, radius, radius);

    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    const int selected = m_controller ? m_controller->index() : 0;
    for (int i = 0; i < m_labels.size(); ++i) {
        p.setPen(i == selected ? QColor(Qt::white) : QColor(Qt::black));
        const QRect r = tabRect(i).adjusted(4, 0, -4, 0);
        p.drawText(r, Qt::AlignCenter, fontMetrics().elidedText(m_labels[i], Qt::ElideRight, r.width()));
    }
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 90), 1, Qt::DotLine));
        p.drawRoundedRect(QRectF(tabRect(selected)).adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }
}

void HomeTabBar::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
}

void HomeTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    const int tab = tabAt(event->position().toPoint());
    // A click counts when press and release hit the same tab, so sliding off cancels it. The tab
    // >= 0 test is needed since -1 would otherwise match a press outside the tabs.
    if (event->button() == Qt::LeftButton && tab >= 0 && tab == m_pressed && m_controller)
        m_controller->animateTo(tab);
    m_pressed = -1;
}

void HomeTabBar::keyPressEvent(QKeyEvent *event)
{
    if (!m_controller)
        return QWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Left)
        m_controller->animateTo(m_controller->index() - 1);
    else if (event->key() == Qt::Key_Right)
        m_controller->animateTo(m_controller->index() + 1);
    else
        QWidget::keyPressEvent(event);
}
