#pragma once
// The home screen's tab strip: 48 high, grey (0xFFEEEEEE) with corner radius
// 12, fixed-width tabs; the selected tab is marked by a darker grey box
// (0xFF757575, radius 12) filling it, with a white label, the others black.
// The marker follows the tab controller's animation. A click selects a tab,
// and so do the arrow keys while it has the focus. A screen reader finds a
// tab list whose page tabs are named by their labels, the selected one
// selected.
#include "app/common/accessible_items.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class TabController;

class HomeTabBar : public QWidget, public AccessibleItems {
    Q_OBJECT
public:
    explicit HomeTabBar(QWidget *parent = nullptr);

    void setTabController(TabController *controller);
    void setLabels(const QStringList &labels);
    QStringList labels() const { return m_labels; }
    QRect tabRect(int index) const;

    // AccessibleItems: the tabs.
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::PageTab; }
    int accessibleItemCount() const override { return int(m_labels.size()); }
    QString accessibleItemText(int item, QAccessible::Text text) const override;
    QRect accessibleItemRect(int item) const override { return tabRect(item); }
    QAccessible::State accessibleItemState(int item) const override;
    int accessibleItemAt(const QPoint &point) const override { return tabAt(point); }
    int accessibleFocusItem() const override;
    QStringList accessibleItemActions(int item) const override;
    void doAccessibleItemAction(int item, const QString &action) override;

    QSize sizeHint() const override { return QSize(400, height); }
    QSize minimumSizeHint() const override { return QSize(160, height); }

    static constexpr int height = 48;
    static constexpr int radius = 12;
    static constexpr QRgb stripColor = 0xFFEEEEEE;
    static constexpr QRgb markerColor = 0xFF757575;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int tabAt(const QPoint &point) const;

    QPointer<TabController> m_controller;
    QStringList m_labels;
    int m_pressed = -1;
};
