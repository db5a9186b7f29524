// The home screen on real widgets, offscreen, against the local catalog
// service: labels in both languages, the menu, and the ways to change tab.
#include "app/data/models/draft_image.h"
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/coloring_book/views/coloring_book_view.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_delete_dialog.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/controllers/tab_controller.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/home/views/widgets/home_tab_bar.h"
#include "app/modules/newest_image/views/newest_image_view.h"
#include "app/modules/popular_image/views/popular_image_view.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "catalog_server/local_catalog_service.h"
#include "config/catalog_origin.h"
#include "config/translation/app_translation.h"
#include "framework/dependency_container.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "platform/connectivity_service.h"
#include "platform/network_image_loader.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Every case here shares one ScreenFrame, its router and one local catalog service, all set up
// once. A case stores a language and opens "/home" through openHome, drives the real widgets with
// simulated mouse, key and wheel input, then reads the outcome back from the router, the tab
// controller and the view. State would leak from case to case, so cleanup unwinds the route stack
// to the blank "/start" page and empties the draft store, and init makes the window active again
// before the next case sends input.
class TestHomeScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFrame> m_frame;
    // Members are destroyed in reverse order, so this service would go before the frame.
    // cleanupTestCase therefore resets the frame by hand, while the service that its pages load
    // from still runs.
    std::unique_ptr<LocalCatalogService> m_catalog;

    Router *router() const { return m_frame->router(); }
    // Null whenever the current page is not a home screen. Comparing the result with an earlier
    // pointer thus checks two things at once: a home screen is in front, and it is the same object
    // as before, not a rebuilt one.
    HomeView *home() const { return qobject_cast<HomeView *>(router()->currentPage()); }
    TabController *tabs() const { return lookUp<HomeController>()->tabController(); }

    // Opens "/home" with `language` stored and waits until it is applied.
    HomeView *openHome(const QString &language)
    {
        SharedPreference::setString(language);
        // The locale is put to English first, whatever the case before left behind. With "vi"
        // stored, the table can then become vi_VN only because the stored language was read and
        // applied, so the wait below proves that step.
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        router()->offAndToNamed(QStringLiteral("/home"));
        HomeView *view = home();
        const QString expected =
            language == QLatin1String("vi") ? QStringLiteral("vi_VN") : QStringLiteral("en_US");
        // QVERIFY and QTRY_COMPARE leave by a bare return, which does not compile in a function
        // that returns a value, hence the lambda. A failure ends only the lambda: it is recorded,
        // and openHome still returns its view.
        [&] {
            QVERIFY(view);
            QTRY_COMPARE(TranslationService::tableName(*TranslationService::instance().locale()), expected);
        }();
        return view;
    }

    // The tile at the middle of the grid's viewport, or -1.
    static int rowAtCentre(CatalogGridView *grid)
    {
        // Tile rectangles are compared in viewport coordinates, so the answer depends on how far
        // the grid is scrolled. No row matches when the grid is empty or the centre falls between
        // two tiles.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->tileRect(row).contains(grid->viewport()->rect().center()))
                return row;
        return -1;
    }

    // Stores one draft and has the drafts list read again.
    void seedDraft(qint64 id)
    {
        QImage picture(40, 50, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // Waiting here puts the row in the store before the caller goes on to open the home
        // screen.
        DraftRows::insertDraftImage(DraftImageProvider::db(), DraftImage(id, DraftImage::encodePicture(TestSupport::pngOf(picture)), "c", ""))
            .waitForFinished();
    }

    // Shows tab `index` and returns its grid once the first tile can paint
    // its final picture.
    QAbstractItemView *shownGrid(HomeView *view, int index)
    {
        tabs()->animateTo(index);
        [&] { QTRY_COMPARE(view->pages()->currentIndex(), index); }();
        QWidget *page = view->page(index);
        if (auto *drafts = qobject_cast<DraftImageView *>(page)) {
            // The list is read again once the page exists, so that a draft seeded earlier is in
            // the model. Rows are awaited before their pictures, since readiness says nothing
            // about a first tile while there are no rows.
            lookUp<DraftImageController>()->getAllDraftIds();
            [&] {
                QTRY_VERIFY(drafts->tiles()->rowCount() > 0);
                QTRY_VERIFY(drafts->shownTilesReady());
            }();
        }
        // A catalog grid is made after the window's first frame.
        [&] { QTRY_VERIFY(page->findChild<QAbstractItemView *>()); }();
        auto *grid = page->findChild<QAbstractItemView *>();
        [&] {
            QVERIFY(grid);
            QTRY_VERIFY(grid->isVisible() && grid->model()->rowCount() > 0);
            if (qobject_cast<CatalogGridView *>(grid)) {
                const QString url =
                    grid->model()->index(0, 0).data(CatalogGridModel::ImageUrlRole).toString();
                // The picture travels through the network loader, so its arrival in the cache is
                // awaited for up to 20 seconds instead of the usual five. A shot taken sooner
                // could show the tile without its picture, and a later comparison would then
                // differ for that reason alone.
                QTRY_VERIFY_WITH_TIMEOUT(!NetworkImageLoader::instance()->cached(QUrl(url)).isNull(), 20000);
            }
        }();
        return grid;
    }

    static QImage tileShot(QAbstractItemView *grid)
    {
        // repaint paints at once, where update would only queue the work. The grab is limited to
        // the first tile's rectangle, so changes elsewhere in the grid do not affect the
        // comparison.
        grid->viewport()->repaint();
        return grid->viewport()->grab(grid->visualRect(grid->model()->index(0, 0))).toImage();
    }

    static QStringList menuTexts(QMenu *menu)
    {
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        return texts;
    }

private slots:
    void initTestCase()
    {
        SharedPreference::init();
        QFile::remove(DraftImageProvider::defaultPath()); // pages open with their drafts: none here
        // The system locale is fixed so that the outcome does not depend on the machine that runs
        // the tests. The connection kind is overridden below for the same reason.
        DeviceHelper::overrideSystemLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        TranslationService::instance().setKeys(AppTranslation().keys());
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
        m_catalog = std::make_unique<LocalCatalogService>();
        // The service listens before its origin is handed over, and the origin is set before the
        // frame and its pages exist, so that no page asks a different catalog first.
        QVERIFY(m_catalog->listen());
        QString error;
        QVERIFY(CatalogOrigin::setOrigin(m_catalog->origin(), &error));
        m_frame = std::make_unique<ScreenFrame>();
        for (const auto &route : AppPages::routes())
            m_frame->router()->addRoute(route);
        // An empty page without a binding, which serves as the bottom of the stack between cases.
        // Going there removes the home screen of the case that ended.
        m_frame->router()->addRoute({QStringLiteral("/start"), [] { return new QWidget; }, nullptr});
        m_frame->resize(800, 600);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        router()->toNamed(QStringLiteral("/start"));
    }

    void init()
    {
        // A closed popup menu leaves no window active on the offscreen platform.
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    void cleanup()
    {
        // back() is called until one page is left, and that page is then replaced. For a stack of
        // "/home", "/search", "/home" this means two steps back and one replacement. Drafts are
        // deleted after that, when no home screen is left to show them, and each deletion is
        // awaited so the next case starts with an empty store.
        while (router()->stackSize() > 1)
            router()->back();
        router()->offAndToNamed(QStringLiteral("/start"));
        for (const DraftImage &d : DraftRows::getAllDraftImages(DraftImageProvider::db()).result())
            DraftImageProvider::db().deleteDraftImage(d.id).waitForFinished();
    }

    void cleanupTestCase()
    {
        // The pages go first, while the catalog origin they were opened with is still set.
        m_frame.reset();
        CatalogOrigin::reset();
    }

    void vietnameseLabelsAndTheOneItemMenu()
    {
        HomeView *view = openHome(QStringLiteral("vi"));
        QCOMPARE(view->tabBar()->labels(),
                 (QStringList{QStringLiteral("Mới nhất"), QStringLiteral("Phổ biến"), QStringLiteral("Sách"),
                              QStringLiteral("Bản lưu"), QStringLiteral("Trang của tôi")}));
        QCOMPARE(view->appBar()->title(), QStringLiteral("Kelvory - Tranh tô màu"));
        QCOMPARE(lookUp<HomeController>()->tabs().size(), 5);

        QTest::mouseClick(view->menuButton(), Qt::LeftButton);
        QTRY_VERIFY(view->menu()->isVisible());
        QCOMPARE(menuTexts(view->menu()), (QStringList{QStringLiteral("Cài đặt"), QStringLiteral("Mở trang…")}));
        QAction *item = view->menu()->actions().constFirst();
        QCOMPARE(item->data().toString(), QStringLiteral("setting"));
        // An action has a geometry only once the menu is laid out, hence the wait for visibility
        // above. The rectangle is in the menu's own coordinates, so its centre can be clicked
        // directly. The failure message prints the height found.
        const QRect itemRect = view->menu()->actionGeometry(item);
        QVERIFY2(itemRect.height() >= 48, qPrintable(QString::number(itemRect.height())));
        QTest::mouseClick(view->menu(), Qt::LeftButton, {}, itemRect.center());
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/setting"));
        // openHome replaced "/start" instead of covering it, so the settings page lies directly on
        // the home screen and the stack holds just these two names.
        QCOMPARE(router()->routeNames(), (QStringList{QStringLiteral("/home"), QStringLiteral("/setting")}));
    }

    void menuValuesOtherThanSettingDoNothing()
    {
        HomeView *view = openHome(QStringLiteral("en"));
        // An unknown value and an empty one must both leave the route alone. The search button is
        // pressed afterwards to show that the same view still navigates when it is asked to.
        view->handleMoreContextMenuItemClick(QStringLiteral("language"));
        view->handleMoreContextMenuItemClick(QString());
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
        QTest::mouseClick(view->searchButton(), Qt::LeftButton);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/search"));
    }

    void languageChangeRelabelsWithoutReopening()
    {
        HomeView *view = openHome(QStringLiteral("en"));
        QCOMPARE(view->tabBar()->labels(), (QStringList{"Newest", "Popular", "Book", "Draft", "My pages"}));
        QCOMPARE(view->appBar()->title(), QStringLiteral("Kelvory"));
        // The strip is kept as painted in English. labels() could already answer in the new
        // language while the old text is still on screen, so the pixels are compared as well at
        // the end.
        const QImage before = view->tabBar()->grab().toImage();

        TranslationService::instance().updateLocale(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
        // The checks after the change do not wait: the labels, title and menu must be in
        // Vietnamese by the time updateLocale returns. The unchanged pointer shows that the texts
        // were replaced on the living view.
        QCOMPARE(home(), view);
        QCOMPARE(view->tabBar()->labels().first(), QStringLiteral("Mới nhất"));
        QCOMPARE(view->appBar()->title(), QStringLiteral("Kelvory - Tranh tô màu"));
        QCOMPARE(menuTexts(view->menu()), (QStringList{QStringLiteral("Cài đặt"), QStringLiteral("Mở trang…")}));
        QVERIFY(view->tabBar()->grab().toImage() != before);
    }

    // A second home over the first (as a coloring screen opened from
    // "/search" once left to): a tab page that only the upper home opened
    // must not take the lower home's list with it when the upper one goes.
    void aLowerHomeKeepsWorkingTabsWhenAnUpperHomeGoes()
    {
        HomeView *lower = openHome(QStringLiteral("en"));
        router()->toNamed(QStringLiteral("/search"));
        router()->openDialog(new QWidget); // "/home" is pushed from a dialog, as the leave dialog did
        // This takes the dialog's place, so the stack becomes "/home", "/search", "/home". The two
        // back() calls further down undo it in that order: the first uncovers "/search", the
        // second the lower home.
        router()->offAndToNamed(QStringLiteral("/home"));
        HomeView *upper = home();
        QVERIFY(upper && upper != lower);
        // Only the upper home goes to tab 1 here. The lower one is still on its first tab and has
        // not built its popular page, since pages are built when first shown.
        QTest::mouseClick(upper->tabBar(), Qt::LeftButton, {}, upper->tabBar()->tabRect(1).center());
        auto *grid = upper->page(1)->findChild<CatalogGridView *>();
        QTRY_VERIFY_WITH_TIMEOUT(grid->model()->rowCount() > 0, 10000);
        // A page tile opens over the upper home; leaving the page (nothing
        // drawn) goes back to that home, then back to the lower one.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/PaintWidget"));
        qobject_cast<PaintWidget *>(router()->currentPage())->requestLeave();
        QCOMPARE(home(), upper);
        router()->back();
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/search"));
        router()->back();
        QCOMPARE(home(), lower);

        // The lower home's popular tab shows its pages, and a tile opens one.
        QTest::mouseClick(lower->tabBar(), Qt::LeftButton, {}, lower->tabBar()->tabRect(1).center());
        auto *popular = qobject_cast<PopularImageView *>(lower->page(1));
        QVERIFY(popular);
        grid = popular->findChild<CatalogGridView *>();
        QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible() && grid->model()->rowCount() > 0, 10000);
        // Having rows is not enough. The picture for the first row, at the size of its tile, must
        // also reach the Ready state, which shows that the lower home's page still loads pictures
        // after the upper home is gone.
        QTRY_VERIFY_WITH_TIMEOUT(
            grid->picture(grid->model()->index(0, 0).data(CatalogGridModel::ImageUrlRole).toString(),
                          grid->tileRect(0).size())
                    .state == CatalogGridView::Picture::Ready,
            10000);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/PaintWidget"));
    }

    // The home screen a page was opened from is the one the user comes
    // back to, on the same tab and scrolled where it was.
    void leavingAPageShowsTheTabItWasOpenedFrom()
    {
        HomeView *view = openHome(QStringLiteral("en"));
        QTest::mouseClick(view->tabBar(), Qt::LeftButton, {}, view->tabBar()->tabRect(1).center());
        QTRY_VERIFY(view->page(1));
        CatalogGridView *grid = nullptr;
        // The page exists before its grid does, so the two are awaited one after the other. The
        // assignment inside the macro is run again on each poll until the grid is found.
        QTRY_VERIFY((grid = view->page(1)->findChild<CatalogGridView *>()));
        QScrollBar *bar = grid->verticalScrollBar();
        // A maximum above zero means that the tiles do not fit in the viewport. Without that, half
        // of the maximum would be 0 and the scroll position would have nothing to prove.
        QTRY_VERIFY_WITH_TIMEOUT(grid->isVisible() && grid->model()->rowCount() > 0 && bar->maximum() > 0, 10000);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        QVERIFY(scrolled > 0);
        const int row = rowAtCentre(grid);
        // This rules out both -1, no tile at the centre, and row 0, which would suggest that the
        // grid had not moved.
        QVERIFY(row > 0);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(row).center());
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/PaintWidget"));
        // Nothing was drawn on the page, so Escape leaves it without a question. The checks that
        // follow do not wait, and the scroll bar is the one found before the page was opened, so
        // the grid must have survived as well.
        QTest::keyClick(router()->currentPage(), Qt::Key_Escape);
        QCOMPARE(home(), view);
        QCOMPARE(tabs()->index(), 1);
        QCOMPARE(bar->value(), scrolled);
        // The index alone could be right while another page covers the tab. childAt finds the
        // innermost visible widget at the middle of the frame, and it must lie inside page 1.
        QWidget *shown = m_frame->childAt(m_frame->rect().center());
        QVERIFY(shown && view->page(1)->isAncestorOf(shown));
    }

    void tabsChangeByClickSwipeAndKeyboard()
    {
        HomeView *view = openHome(QStringLiteral("en"));
        HomeTabBar *bar = view->tabBar();
        QCOMPARE(tabs()->index(), 0);
        QVERIFY(qobject_cast<NewestImageView *>(view->page(0)));
        QVERIFY(!view->page(2)); // built when first shown

        // Click.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
        // The index changes with the click itself, while the marker slides there afterwards. The
        // colours are therefore sampled only once the animation value has reached 2.
        QCOMPARE(tabs()->index(), 2);
        QVERIFY(qobject_cast<ColoringBookView *>(view->page(2)));
        QCOMPARE(view->pages()->currentIndex(), 2);
        // The marker moves there: the selected tab ends up dark with a white label.
        QTRY_COMPARE(tabs()->animationValue(), 2.0);
        const QImage strip = bar->grab().toImage();
        // Each sample is taken 14 to the right of the tab's left edge and 4 down from its top.
        // Widget coordinates serve as image positions here, which holds at a device pixel ratio of
        // 1.
        QCOMPARE(strip.pixelColor(bar->tabRect(2).left() + 14, 4), QColor::fromRgba(HomeTabBar::markerColor));
        QCOMPARE(strip.pixelColor(bar->tabRect(0).left() + 14, 4), QColor::fromRgba(HomeTabBar::stripColor));

        // Keyboard.
        QTest::keyClick(view->pages()->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs()->index(), 3);
        QVERIFY(qobject_cast<DraftImageView *>(view->page(3)));
        // Qt reports Shift+Tab as its own key, Backtab, so the way back from tab 3 to tab 2 needs
        // that key and both modifiers.
        QTest::keyClick(view->pages()->currentWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabs()->index(), 2);

        // Swipe with the mouse over the page: to the left brings the next tab.
        QWidget *page = view->pages()->currentWidget();
        const QPoint start = page->rect().center();
        QTest::mousePress(page, Qt::LeftButton, {}, start);
        // Twelve moves of 10 pixels add up to 120 to the left, as a dragged mouse would report
        // them, and lead from tab 2 to tab 3.
        for (int dx = 10; dx <= 120; dx += 10)
            QTest::mouseMove(page, start - QPoint(dx, 0));
        QTest::mouseRelease(page, Qt::LeftButton, {}, start - QPoint(120, 0));
        QCOMPARE(tabs()->index(), 3);
        // A mostly vertical drag is no swipe.
        QTest::mousePress(page, Qt::LeftButton, {}, start);
        // 70 across against 80 down: the sideways part is smaller, so the tab must stay at 3,
        // although a swipe to the right would have gone back to 2.
        QTest::mouseMove(page, start + QPoint(70, 80));
        QTest::mouseRelease(page, Qt::LeftButton, {}, start + QPoint(70, 80));
        QCOMPARE(tabs()->index(), 3);

        // Trackpad: sideways scrolling over a grid, towards the left edge.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        auto *newest = qobject_cast<NewestImageView *>(view->page(0));
        QWidget *target = newest->findChild<QAbstractScrollArea *>()->viewport();
        // Both deltas are purely horizontal and negative, which has to lead on to the next tab,
        // from 0 to 1. sendEvent delivers the event before it returns, so the index can be checked
        // straight away.
        QWheelEvent wheel(QPointF(50, 50), target->mapToGlobal(QPointF(50, 50)), QPoint(-40, 0),
                          QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
        QApplication::sendEvent(target, &wheel);
        QCOMPARE(tabs()->index(), 1);
        QVERIFY(qobject_cast<PopularImageView *>(view->page(1)));
    }

    void swipeLeavesNoTilePressed_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("catalog tiles") << 0;
        QTest::newRow("draft tiles") << 3;
    }

    // A quick swipe that starts on a tile changes the tab; back on that tab
    // the tile looks as it did before it was pressed.
    void swipeLeavesNoTilePressed()
    {
        QFETCH(int, tab);
        seedDraft(501);
        HomeView *view = openHome(QStringLiteral("en"));
        QAbstractItemView *grid = shownGrid(view, tab);
        // The waits inside shownGrid fail within lambdas and do not stop this function. The
        // failure is asked for here, before the grid is used.
        QVERIFY(!QTest::currentTestFailed());
        const QImage before = tileShot(grid);
        const QPoint start = grid->visualRect(grid->model()->index(0, 0)).center();

        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(grid->viewport(), start - QPoint(120, 0));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, start - QPoint(120, 0));
        // The expected tab wraps at the end of the row: with five tabs, a swipe from 0 gives 1 and
        // one from 3 gives 4.
        QCOMPARE(tabs()->index(), (tab + 1) % tabs()->length());
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home")); // no tap either

        tabs()->animateTo(tab);
        QTRY_COMPARE(view->pages()->currentIndex(), tab);
        // The images are compared pixel by pixel, so a highlight left over from the press would
        // show. The page has to be in front again first, hence the wait above.
        QCOMPARE(tileShot(grid), before);
    }

    void longPressOnADraftAsksToDelete()
    {
        seedDraft(502);
        HomeView *view = openHome(QStringLiteral("en"));
        QAbstractItemView *grid = shownGrid(view, 3);
        QVERIFY(!QTest::currentTestFailed());
        const QPoint centre = grid->visualRect(grid->model()->index(0, 0)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre);
        // The button is still down while the menu's items are collected, and is released only
        // afterwards. That release lands on the tile and must not count as a tap.
        const QStringList items = TestSupport::tileMenuItems();
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(items.size(), 2);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home")); // the release opened no draft
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Delete")));
        QTRY_VERIFY(router()->isDialogOpen());
        QVERIFY(qobject_cast<DraftDeleteDialog *>(router()->currentPage()));
        // While a dialog is open, currentPage() answers the dialog, so this closes it without
        // agreeing to delete. The draft stays in the store until cleanup removes it.
        router()->closeDialog(router()->currentPage());
        QTRY_VERIFY(!router()->isDialogOpen());
    }
};

// The macro supplies main with an application object and runs the private slots. The class is
// defined in a source file, so its moc output has to be included below.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
