#pragma once
// The home screen's tab strip: 48 high, grey (0xFFEEEEEE) with corner radius
// 12, fixed-width tabs; the selected tab is marked by a darker grey box
// (0xFF757575, radius 12) filling it, with a white label, the others black.
// The marker follows the tab controller's animation. A click selects a tab.
#include <QPointer>
#include <QStringList>
#include <QWidget>

class TabController;

class HomeTabBar : public QWidget {
    Q_OBJECT
public:
    explicit HomeTabBar(QWidget *parent = nullptr);

    void setTabController(TabController *controller);
    void setLabels(const QStringList &labels);
    QStringList labels() const { return m_labels; }
    QRect tabRect(int index) const;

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
