#include "app/modules/home/views/home_view.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/modules/coloring_book/views/coloring_book_view.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/controllers/tab_controller.h"
#include "app/modules/home/views/widgets/home_tab_bar.h"
#include "app/modules/my_pages/page_opener.h"
#include "app/modules/my_pages/views/my_pages_view.h"
#include "app/modules/newest_image/views/newest_image_view.h"
#include "app/modules/popular_image/views/popular_image_view.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/menu_button.h"
#include "app/modules/widgets/tile_grid_view.h"
#include "framework/dependency_container.h"
#include "framework/gesture_tolerance.h"
#include "framework/router.h"
#include "framework/translation_service.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

namespace {
// Trackpad sideways scrolling: one notch's worth changes the tab, then the
// rest of that gesture is ignored for a moment.
constexpr int wheelSwipe = 120;
constexpr int wheelQuietMs = 450;
} // namespace

const QStringList HomeView::menuValues = {QStringLiteral("setting"), QStringLiteral("openPages")};
const int HomeView::swipeDistance = GestureTolerance::swipeDistance;

HomeView::HomeView(QWidget *parent) : QWidget(parent)
{
    m_controller = lookUp<HomeController>();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new AppBar(this);
    const ThemeTokens &colours = UiKit::colours();
    m_bar->setBackground(colours.screenBackground);
    m_search = m_bar->addAction(Icons::search(colours.ink), QString());
    connect(m_search, &QToolButton::clicked, this, [] {
        if (Router *router = Router::instance())
            router->toNamed(QStringLiteral("/search"));
    });
    m_more = m_bar->addMenuButton(Icons::moreVert(colours.ink), QString());
    connect(m_more, &QToolButton::clicked, this, [this] {
        QMenu *more = menu();
        more->popup(
            m_more->mapToGlobal(QPoint(m_more->width() - more->sizeHint().width(), m_more->height())));
    });
    column->addWidget(m_bar);

    auto *stripRow = new QHBoxLayout;
    stripRow->setContentsMargins(16, 8, 16, 8);
    m_tabBar = new HomeTabBar(this);
    stripRow->addWidget(m_tabBar);
    column->addLayout(stripRow);

    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages, 1);
    const int count = m_controller ? int(m_controller->tabs().size()) : int(HomeController::tabKeys.size());
    for (int i = 0; i < count; ++i) {
        // Placeholders; a tab page is built when it is first shown.
        auto *slot = new QWidget(m_pages);
        auto *l = new QVBoxLayout(slot);
        l->setContentsMargins(0, 0, 0, 0);
        m_pages->addWidget(slot);
        m_built.append(nullptr);
    }
    // One watcher for the whole page area, ahead of the pages' own handlers,
    // however and whenever their widgets are made.
    qApp->installEventFilter(this);

    if (m_controller && m_controller->tabController()) {
        TabController *tabs = m_controller->tabController();
        m_tabBar->setTabController(tabs);
        connect(tabs, &TabController::indexChanged, this, &HomeView::showTab);
        showTab(tabs->index());
    }

    auto addShortcut = [this](const QKeySequence &keys, int delta) {
        auto *s = new QShortcut(keys, this);
        // Whole window: works wherever the focus is (or when nothing has it);
        // a hidden home screen (another route on top) takes no shortcuts.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, delta] {
            // The keyboard goes on in the page shown, framed as the keyboard's.
            m_keyboardStep = true;
            step(delta);
            m_keyboardStep = false;
        });
    };
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), +1);
    // One shortcut for the way back: Qt matches Ctrl+Shift+Tab to the key
    // however the platform names it (Tab with Shift, or Backtab). A second
    // one for Backtab would answer the same key, and two shortcuts of one
    // key make an ambiguous key that neither answers.
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    auto *open = new QShortcut(QKeySequence::Open, this);
    open->setContext(Qt::WindowShortcut);
    connect(open, &QShortcut::activated, this, [this] { PageOpener::instance()->chooseFiles(this); });

    retranslate();
}

HomeView::~HomeView() = default;

// Made at the first use: its style sheet is costly to set up and the menu
// plays no part in the first frame.
QMenu *HomeView::menu()
{
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("homeMenu"));
        m_menu->setStyleSheet(QStringLiteral(
            "QMenu { background: white; padding: 8px 0; }"
            "QMenu::item { min-height: 48px; max-height: 48px; padding: 0 24px 0 16px; color: black; }"
            "QMenu::item:selected { background: #EEEEEE; }"));
        m_more->setPopup(m_menu);
        connect(m_menu, &QMenu::aboutToShow, this, &HomeView::buildMenu);
        connect(m_menu, &QMenu::triggered, this,
                [this](QAction *action) { handleMoreContextMenuItemClick(action->data().toString()); });
        buildMenu();
    }
    return m_menu;
}

QWidget *HomeView::page(int index) const
{
    return index >= 0 && index < m_built.size() ? m_built[index] : nullptr;
}

void HomeView::showTab(int index)
{
    if (index < 0 || index >= m_built.size())
        return;
    // The keyboard in a tab page (or held by the strip for one) goes on in
    // the page shown next.
    QWidget *focus = QApplication::focusWidget();
    const bool focusInPages =
        focus && (m_pages->isAncestorOf(focus) || (focus == m_tabBar && m_focusPending));
    m_focusPending = nullptr;
    if (!m_built[index]) {
        QWidget *view = nullptr;
        switch (index) {
        case 0:
            view = new NewestImageView;
            break;
        case 1:
            view = new PopularImageView;
            break;
        case 2:
            view = new ColoringBookView;
            break;
        case 3:
            view = new DraftImageView;
            break;
        default:
            view = new MyPagesView;
            break;
        }
        QWidget *slot = m_pages->widget(index);
        slot->layout()->addWidget(view);
        m_built[index] = view;
        nameTabPage(index);
    }
    m_pages->setCurrentIndex(index);
    if (focusInPages)
        focusFirstControlOf(m_pages->widget(index));
}

void HomeView::focusFirstControlOf(QWidget *page)
{
    // The whole chain round: widgets made later (a grid made after the
    // first frame) stand at its end, not after the page.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->focusProxy()) {
            w->setFocus(m_keyboardStep ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
            return;
        }
    }
    // Nothing to take it yet (a list still loading): the tab strip holds it
    // until the page shows a control that can.
    m_tabBar->setFocus(m_keyboardStep ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
    m_focusPending = page;
    m_pendingReason = m_keyboardStep ? Qt::ShortcutFocusReason : Qt::OtherFocusReason;
}

void HomeView::step(int delta)
{
    if (!m_controller || !m_controller->tabController())
        return;
    TabController *tabs = m_controller->tabController();
    tabs->animateTo((tabs->index() + delta + tabs->length()) % tabs->length());
}

void HomeView::handleMoreContextMenuItemClick(const QString &value)
{
    if (value == QLatin1String("setting")) {
        if (Router *router = Router::instance())
            router->toNamed(QStringLiteral("/setting"));
    } else if (value == QLatin1String("openPages")) {
        PageOpener::instance()->chooseFiles(this);
    }
}

void HomeView::buildMenu()
{
    if (!m_menu)
        return; // built when first asked for
    m_menu->clear();
    m_menu->setAccessibleName(tr_("moreOptions"));
    for (const QString &value : menuValues) {
        QAction *item = m_menu->addAction(tr_(value));
        item->setData(value);
    }
}

void HomeView::retranslate()
{
    m_bar->setTitle(tr_("appTitle"));
    setAccessibleName(tr_("appTitle"));
    m_search->setAccessibleName(tr_("search"));
    m_search->setToolTip(tr_("search"));
    m_more->setAccessibleName(tr_("moreOptions"));
    m_more->setToolTip(tr_("moreOptions"));
    QStringList labels;
    for (const QString &key : HomeController::tabKeys)
        labels.append(tr_(key));
    m_tabBar->setLabels(labels);
    m_tabBar->setAccessibleName(tr_("homeTabs"));
    // The tab pages (and so their grids) are named after their tabs.
    for (int i = 0; i < m_built.size(); ++i)
        nameTabPage(i);
    buildMenu();
}

void HomeView::nameTabPage(int index)
{
    QWidget *page = m_built.value(index);
    if (!page)
        return;
    page->setAccessibleName(tr_(HomeController::tabKeys.value(index)));
}

void HomeView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void HomeView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), UiKit::colours().screenBackground);
}

bool HomeView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (m_focusPending && watched->isWidgetType()) {
            auto *shown = static_cast<QWidget *>(watched);
            if (QApplication::focusWidget() != m_tabBar || m_pages->currentWidget() != m_focusPending) {
                m_focusPending = nullptr; // the user went on meanwhile
            } else if (m_focusPending->isAncestorOf(shown) && (shown->focusPolicy() & Qt::TabFocus) &&
                       !shown->focusProxy() && shown->isEnabled()) {
                m_focusPending = nullptr;
                shown->setFocus(m_pendingReason);
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        if (watched->isWidgetType() &&
            (watched == m_pages || m_pages->isAncestorOf(static_cast<QWidget *>(watched))))
            return swipeEvent(static_cast<QWidget *>(watched), event);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool HomeView::swipeEvent(QWidget *receiver, QEvent *event)
{
    // An event a widget leaves unused goes on to its parent, and passes here
    // again: only its first passage counts (positions are global, so moves
    // passing twice change nothing).
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint at = e->globalPosition().toPoint();
        if (e->button() != Qt::LeftButton ||
            (m_dragging && e->timestamp() == m_pressTime && at == m_dragStart))
            return false;
        m_dragging = true;
        m_swiped = false;
        m_dragStart = at;
        m_pressTime = e->timestamp();
        m_pressReceiver = receiver;
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_dragging && !m_swiped && (e->buttons() & Qt::LeftButton)) {
            const QPoint d = e->globalPosition().toPoint() - m_dragStart;
            if (qAbs(d.x()) >= swipeDistance && qAbs(d.x()) > 2 * qAbs(d.y())) {
                m_swiped = true;
                // The tile under the press is not tapped, and shows it.
                for (QWidget *w = m_pressReceiver; w && w != m_pages; w = w->parentWidget()) {
                    if (auto *grid = qobject_cast<TileGridView *>(w)) {
                        grid->cancelPress();
                        break;
                    }
                }
                // Dragging to the left brings the next tab in.
                step(d.x() < 0 ? +1 : -1);
                return true;
            }
        }
        // The rest of a swipe drags nothing beneath it.
        return m_swiped;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragging || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        const bool swiped = std::exchange(m_swiped, false);
        // A tile grid ends its (cancelled) press on its release; anything
        // else would take the end of a swipe for a click.
        bool toGrid = false;
        for (QWidget *w = m_pressReceiver; w && w != m_pages; w = w->parentWidget())
            toGrid = toGrid || qobject_cast<TileGridView *>(w);
        return swiped && !toGrid;
    }
    case QEvent::Wheel: {
        auto *e = static_cast<QWheelEvent *>(event);
        const QPoint delta = e->angleDelta();
        if (qAbs(delta.x()) <= qAbs(delta.y()))
            return false;
        if (m_lastWheelSwipe.isValid() && m_lastWheelSwipe.elapsed() < wheelQuietMs) {
            m_lastWheelSwipe.restart(); // the same gesture goes on
            return true;
        }
        m_wheelSum += delta.x();
        if (qAbs(m_wheelSum) >= wheelSwipe) {
            // Scrolling towards the right (negative x) brings the next tab in.
            step(m_wheelSum < 0 ? +1 : -1);
            m_wheelSum = 0;
            m_lastWheelSwipe.restart();
        }
        return true;
    }
    default:
        return false;
    }
}
