#pragma once
// The home screen ("/home"): the app bar (title, search, menu with the
// settings, open pages), the tab strip and the five tab pages (newest,
// popular, books, drafts, my pages). Tabs change by click, by a horizontal swipe (drag or trackpad)
// over the pages, with Ctrl+Tab / Ctrl+Shift+Tab, and with the arrows on the
// focused tab strip. Tab goes from the search and menu buttons to the strip
// and on to the shown tab page.
#include "app/modules/widgets/menu_button.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class AppBar;
class HomeController;
class HomeTabBar;
class QMenu;
class QStackedWidget;
class QToolButton;

class HomeView : public QWidget {
    Q_OBJECT
public:
    explicit HomeView(QWidget *parent = nullptr);
    ~HomeView() override;

    // Called with the value of the chosen menu item: "setting" opens the
    // settings screen; any other value does nothing.
    void handleMoreContextMenuItemClick(const QString &value);

    AppBar *appBar() const { return m_bar; }
    QToolButton *searchButton() const { return m_search; }
    QToolButton *menuButton() const { return m_more; }
    QMenu *menu();
    HomeTabBar *tabBar() const { return m_tabBar; }
    QStackedWidget *pages() const { return m_pages; }
    // The tab page at `index`, once it has been built.
    QWidget *page(int index) const;

    // The values of the menu, each shown with the text of the value used as a key.
    static const QStringList menuValues;
    // A horizontal drag this long (more sideways than down) changes the tab.
    static const int swipeDistance;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void showTab(int index);
    // Names the tab page of `index` after its tab.
    void nameTabPage(int index);
    void focusFirstControlOf(QWidget *page);
    void buildMenu();
    // The swipe is told from the events of anything on the pages, whichever
    // widget they go to; true when the event is used up by it.
    bool swipeEvent(QWidget *receiver, QEvent *event);
    void step(int delta);

    QPointer<HomeController> m_controller;
    AppBar *m_bar;
    QToolButton *m_search;
    MenuButton *m_more;
    QMenu *m_menu = nullptr;
    HomeTabBar *m_tabBar;
    QStackedWidget *m_pages;
    QList<QWidget *> m_built;
    // A tab is being changed by a key.
    bool m_keyboardStep = false;
    // A tab page the keyboard goes on in once a control of it shows.
    QPointer<QWidget> m_focusPending;
    Qt::FocusReason m_pendingReason = Qt::OtherFocusReason;

    // Swipe tracking.
    bool m_dragging = false;
    bool m_swiped = false;
    QPoint m_dragStart;
    quint64 m_pressTime = 0;
    // The widget that took the press (the tile grid, say).
    QPointer<QWidget> m_pressReceiver;
    int m_wheelSum = 0;
    QElapsedTimer m_lastWheelSwipe;
};
