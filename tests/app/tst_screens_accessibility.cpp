// What a screen reader finds on every screen but the coloring screen, walked
// through QAccessible on real screens (the local catalog service, a real
// draft file): every control named, in both languages and after a change of
// language; the home tabs as a tab list; every tile grid holding its tiles as
// named list items; menus while open; a modal dialog hiding what lies behind
// it and keeping the keyboard.
#include "app/data/models/draft_image.h"
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_delete_dialog.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/controllers/tab_controller.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/home/views/widgets/home_tab_bar.h"
#include "app/modules/made_for_you/views/built_in_book_card.h"
#include "app/modules/my_pages/controllers/my_pages_controller.h"
#include "app/modules/search/views/search_view.h"
#include "app/modules/widgets/tile_grid_view.h"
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
#include "support/accessibility_tree.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// Both locales name a territory as well, so nothing here rests on the machine's default for a bare
// language.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kVietnamese(QLocale::Vietnamese, QLocale::Vietnam);

// Turns the UTF-8 bytes of a source literal into a QString, so the Vietnamese labels below compare
// letter for letter with what the screens report.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

// One window, one catalog service and one draft file serve all the tests, built in initTestCase().
// A test therefore starts by setting its language and opening the home screen afresh, and must not
// delete the seeded rows the others count on.
class TestScreensAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFrame> m_frame;
    // The service has to outlive the screens that use its origin. Members are destroyed in reverse
    // order, which would take this one before m_frame, so cleanupTestCase() resets the frame by
    // hand first.
    std::unique_ptr<LocalCatalogService> m_catalog;

    // Valid only between initTestCase(), which makes the frame, and cleanupTestCase(), which drops
    // it.
    Router *router() const { return m_frame->router(); }
    // Looks the controller up at each call instead of keeping it, since openHome() replaces the
    // routes. The tests call it only after openHome().
    TabController *tabs() const { return lookUp<HomeController>()->tabController(); }
    // Qt makes the interface on first request and keeps it in its own cache, so the pointer is not
    // the caller's to delete.
    static QAccessibleInterface *treeOf(QObject *object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }
    // The walk starts at the top window, as a screen reader's does. An object that is not reached
    // from here is hidden from the reader, even if it has an interface of its own.
    QAccessibleInterface *windowTree() const { return treeOf(m_frame.get()); }

    // What the current screen tells: no control without a name, and every
    // grid that shows tiles holds them, named, as its list items.
    void checkScreen(const QString &screen)
    {
        // Lets posted events, such as pending layout work, be delivered before the tree is read. A
        // failed check below leaves only this function, so a caller that must stop asks
        // QTest::currentTestFailed().
        QCoreApplication::processEvents();
        const QStringList unnamed = AccessibilityTree::unnamedControls(windowTree());
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable(screen + QStringLiteral(": ") + unnamed.join(QStringLiteral("; "))));
        // The search goes through all descendants of the page, so it also returns grids that are
        // not on view; the loop leaves those out.
        const QList<TileGridView *> grids = router()->currentPage()->findChildren<TileGridView *>();
        // Counts the grids really checked. Without it a page whose grids are all hidden would pass
        // with nothing looked at.
        int shown = 0;
        for (TileGridView *grid : grids) {
            if (!grid->isVisible())
                continue;
            ++shown;
            QAccessibleInterface *list = treeOf(grid);
            QVERIFY2(AccessibilityTree::reaches(windowTree(), grid), qPrintable(screen));
            QCOMPARE(list->role(), QAccessible::List);
            QVERIFY2(!list->text(QAccessible::Name).isEmpty(), qPrintable(screen));
            // The model is the measure: with 12 rows the list must report exactly 12 children, so
            // tiles scrolled out of view count too.
            const int rows = grid->model()->rowCount();
            QVERIFY2(rows > 0, qPrintable(screen));
            QCOMPARE(list->childCount(), rows);
            for (int row = 0; row < rows; ++row) {
                QAccessibleInterface *tile = list->child(row);
                QCOMPARE(tile->role(), QAccessible::ListItem);
                QVERIFY2(!tile->text(QAccessible::Name).isEmpty(), qPrintable(screen));
                // Checks the way back from tile to list. A reader that moves from a tile to its
                // neighbour needs index and parent to agree with child().
                QCOMPARE(list->indexOfChild(tile), row);
                QCOMPARE(tile->parent()->object(), grid);
                // With no current index row() is -1, which matches no row, so then no tile may be
                // called selected. The cast is there because the state is a bit field, and
                // QCOMPARE wants the same type on both sides.
                QCOMPARE(bool(tile->state().selected), grid->currentIndex().row() == row);
            }
            // Where the first tile is: a reader finds it there.
            const QRect first = list->child(0)->rect();
            // Only the sizes are compared, because an accessible rect is in screen coordinates.
            // The position is tested by the next line, which asks the list for the child at the
            // centre of that rect.
            QCOMPARE(first.size(), grid->tileRect(0).size());
            QCOMPARE(list->childAt(first.center().x(), first.center().y()), list->child(0));
        }
        // The exceptions go by the start of the label the caller passes: "settings" and "language"
        // may show no grid, while "home tab Draft" or "search" must show at least one.
        QVERIFY2(shown > 0 || screen.startsWith(QLatin1String("settings")) ||
                     screen.startsWith(QLatin1String("language")),
                 qPrintable(screen + QStringLiteral(": no grid shown")));
    }

    // The grid of the current route once it shows tiles.
    TileGridView *shownGrid()
    {
        // Stays null if the wait runs out; the test is then already marked as failed.
        TileGridView *grid = nullptr;
        // The QTRY and QVERIFY macros leave with a plain return, which does not compile in a
        // function that returns a pointer. The void lambda around them takes that return, and the
        // function goes on to its own.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    // Runs again at each poll and asks for the current page anew, so a route that
                    // changes during the wait is followed. If several grids qualify, the last one
                    // found is returned.
                    for (TileGridView *g : router()->currentPage()->findChildren<TileGridView *>()) {
                        if (g->isVisible() && g->model() && g->model()->rowCount() > 0)
                            grid = g;
                    }
                    return grid != nullptr;
                }(),
                20000);
        }();
        return grid;
    }

    // Drops every open route and starts from a new home screen, so a test does not depend on where
    // the one before it ended. Returns null if the current page is not a HomeView.
    HomeView *openHome()
    {
        router()->offAllAndToNamed(QStringLiteral("/home"));
        auto *home = qobject_cast<HomeView *>(router()->currentPage());
        [&] {
            QVERIFY(home);
            // The home screen applies the stored language once it is ready.
            QTRY_VERIFY(TranslationService::instance().locale().has_value());
        }();
        return home;
    }

    // Stores the language as well as switching to it. The home screen applies the stored one when
    // it is ready, so with only the switch a later openHome() could bring the earlier language
    // back.
    void setLanguage(const QLocale &locale)
    {
        SharedPreference::setString(locale.language() == QLocale::Vietnamese ? QStringLiteral("vi")
                                                                             : QStringLiteral("en"));
        TranslationService::instance().updateLocale(locale);
    }

private slots:
    void initTestCase()
    {
        SharedPreference::init();
        // Removed before the first use of DraftImageProvider::db() below, so the drafts are
        // exactly those seeded here. The last test counts on finding just one.
        QFile::remove(DraftImageProvider::defaultPath());
        // System language and network state are fixed, so the results do not vary with the machine
        // that runs the tests.
        DeviceHelper::overrideSystemLocale(kEnglish);
        TranslationService::instance().setKeys(AppTranslation().keys());
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
        m_catalog = std::make_unique<LocalCatalogService>();
        // The service must listen before its origin is handed on in the next line, and both must
        // be done before a screen is built that loads from it.
        QVERIFY(m_catalog->listen());
        QVERIFY(CatalogOrigin::setOrigin(m_catalog->origin(), nullptr));

        // A draft with its page's title, and a page of one's own.
        QImage picture(40, 50, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        DraftImage draft(9001, DraftImage::encodePicture(TestSupport::pngOf(picture)), std::nullopt,
                         DraftImage::currentTimeText());
        // This name is the untranslated part of the tile's accessible name, which
        // namesFollowTheLanguage() looks for in both languages.
        draft.name = QStringLiteral("Sunflower");
        // Waits for the write, so the Draft tab has a tile when it is first shown. checkScreen()
        // refuses a visible grid without rows, which is also why a page of one's own is added
        // below.
        QVERIFY(TestSupport::await(DraftImageProvider::db().saveDraft(draft, {})).id == 9001);
        MyPage mine;
        mine.id = 9002;
        mine.name = QStringLiteral("owl.png");
        mine.addedTime = 1;
        mine.thumbnail = TestSupport::pngOf(picture);
        DraftImageProvider::db().myPages().add(mine).waitForFinished();

        // Comes last, when language, catalog and drafts are in place. The routes are added before
        // any navigation, as openHome() goes to its screen by name.
        m_frame = std::make_unique<ScreenFrame>();
        for (const auto &route : AppPages::routes())
            m_frame->router()->addRoute(route);
        m_frame->resize(1100, 800);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->activateWindow();
        // Key events are sent to QApplication::focusWidget() further on, and that is null while no
        // window of the application is active.
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    // QTest calls this before each test function and again before each data row.
    void init()
    {
        // A closed popup menu leaves no window active on the offscreen platform.
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    void cleanupTestCase()
    {
        m_frame.reset();
        CatalogOrigin::reset();
    }

    void everyScreenIsNamedAndHoldsItsTiles_data()
    {
        // One row per language. The labels stand in tab order, because the test uses their index
        // as the tab number and their count, five, as the number of tabs expected.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("back");
        QTest::newRow("en") << kEnglish << QStringList{"Newest", "Popular", "Book", "Draft", "My pages"}
                            << "Search"
                            << "More options"
                            << "Back";
        QTest::newRow("vi") << kVietnamese
                            << QStringList{text("Mới nhất"), text("Phổ biến"), text("Sách"), text("Bản lưu"),
                                           text("Trang của tôi")}
                            << text("Tìm kiếm") << text("Tùy chọn khác") << text("Quay lại");
    }

    // One long walk that returns to the home screen after each part: tabs, menus, books, the
    // built-in book, search, settings. The HomeView fetched at the start is used until the end, so
    // the later screens must open on top of it and leave it alive.
    void everyScreenIsNamedAndHoldsItsTiles()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, labels);
        QFETCH(QString, search);
        QFETCH(QString, menu);
        QFETCH(QString, back);
        setLanguage(locale);
        HomeView *home = openHome();
        QVERIFY(home);

        // The tab strip: a tab list of named page tabs, the shown one selected.
        QAccessibleInterface *strip = treeOf(home->tabBar());
        QCOMPARE(strip->role(), QAccessible::PageTabList);
        QCOMPARE(strip->childCount(), labels.size());
        QCOMPARE(home->searchButton()->accessibleName(), search);
        QCOMPARE(home->menuButton()->accessibleName(), menu);
        for (int tab = 0; tab < labels.size(); ++tab) {
            tabs()->animateTo(tab);
            // Waits, since the switch is animated and need not be over when animateTo() returns.
            QTRY_COMPARE(home->pages()->currentIndex(), tab);
            // Looks at all the tabs after every switch, 25 checks for five tabs, so a tab that
            // stays selected after it is left is found as well.
            for (int i = 0; i < labels.size(); ++i) {
                QAccessibleInterface *pageTab = strip->child(i);
                QCOMPARE(pageTab->role(), QAccessible::PageTab);
                QCOMPARE(pageTab->text(QAccessible::Name), labels.at(i));
                QCOMPARE(bool(pageTab->state().selected), i == tab);
            }
            QVERIFY(shownGrid());
            checkScreen(QStringLiteral("home tab ") + labels.at(tab));
            // A QVERIFY that fails inside checkScreen() returns from there only. Without this test
            // the walk would go on and bury the first failure under later ones.
            if (QTest::currentTestFailed())
                return;
        }

        // The menus: a reader walking the window finds each while it is
        // open, under what opened it, its items named.
        auto checkMenu = [&](QAccessibleInterface *owner, const QString &firstItem) {
            QMenu *popup = nullptr;
            // The assignment is part of the polled condition: it is repeated until the active
            // popup is a QMenu, and popup then holds it for the checks below.
            QTRY_VERIFY((popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
            QVERIFY(AccessibilityTree::reaches(windowTree(), popup));
            // The menu must hang under its owner only while it is open. The menu button is checked
            // for no children before it is pressed.
            QCOMPARE(owner->childCount(), 1);
            QCOMPARE(owner->child(0)->object(), popup);
            QCOMPARE(owner->child(0)->role(), QAccessible::PopupMenu);
            QVERIFY(AccessibilityTree::unnamedControls(owner->child(0)).isEmpty());
            QCOMPARE(owner->child(0)->child(0)->text(QAccessible::Name), firstItem);
            popup->close();
            QTRY_VERIFY(!popup->isVisible());
            QVERIFY(!AccessibilityTree::reaches(windowTree(), popup));
            m_frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        };
        QAccessibleInterface *menuButton = treeOf(home->menuButton());
        QCOMPARE(menuButton->role(), QAccessible::ButtonMenu);
        QCOMPARE(menuButton->childCount(), 0);
        home->menuButton()->setFocus(Qt::TabFocusReason);
        // The menu has to open without blocking: keyClick() must return while it is still up, or
        // checkMenu() would never get to see it.
        QTest::keyClick(home->menuButton(), Qt::Key_Space);
        checkMenu(menuButton, tr_("setting"));
        if (QTest::currentTestFailed())
            return;
        // The tab loop ended on the last tab, so the walk goes back to the first one for a grid of
        // pages.
        tabs()->animateTo(0);
        TileGridView *newest = shownGrid();
        newest->setFocus(Qt::TabFocusReason);
        QTest::keyClick(newest, Qt::Key_F10, Qt::ShiftModifier);
        // The owner here is the first tile, not the grid: a menu opened from the keyboard belongs
        // to the current tile and must be found beneath it.
        checkMenu(treeOf(newest)->child(0), tr_("printBlankPage"));
        if (QTest::currentTestFailed())
            return;

        // A coloring book, and an entry of it; each leaves with Esc.
        tabs()->animateTo(2);
        TileGridView *books = shownGrid();
        books->setFocus(Qt::TabFocusReason);
        QTest::keyClick(books, Qt::Key_Return);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/coloring-book-detail"));
        TileGridView *entries = shownGrid();
        checkScreen(QStringLiteral("book"));
        entries->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entries, Qt::Key_Return);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/book-detail"));
        TileGridView *pages = shownGrid();
        checkScreen(QStringLiteral("book pages"));
        // The grid bears the title of the book that was opened, taken from the route's arguments,
        // so the expected name needs no translation.
        QCOMPARE(treeOf(pages)->text(QAccessible::Name),
                 router()->arguments().value(QStringLiteral("book_title")).toString());
        // Sent to whatever holds the keyboard, not to a chosen widget, so Esc has to work from
        // where the user really is. The route is compared without waiting: it must have changed
        // when keyClick() returns.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/coloring-book-detail"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));

        // The built-in book, from its card on the Book tab.
        tabs()->animateTo(2);
        BuiltInBookCard *card = nullptr;
        // The card may appear some time after the tab does, so the search is repeated until a
        // visible one is found.
        QTRY_VERIFY([&] {
            for (BuiltInBookCard *c : router()->currentPage()->findChildren<BuiltInBookCard *>())
                if (c->isVisible())
                    card = c;
            return card != nullptr;
        }());
        card->openButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card->openButton(), Qt::Key_Space);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/made-for-you"));
        // Called only for its wait: checkScreen() looks once and would fail on a grid whose tiles
        // have not arrived.
        shownGrid();
        checkScreen(QStringLiteral("made for you"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));

        // The search results.
        home->searchButton()->click();
        auto *searchView = qobject_cast<SearchView *>(router()->currentPage());
        QVERIFY(searchView);
        QCOMPARE(searchView->backButton()->accessibleName(), back);
        QTRY_VERIFY(searchView->field()->hasFocus());
        QTest::keyClicks(searchView->field(), QStringLiteral("a"));
        shownGrid();
        checkScreen(QStringLiteral("search"));
        QTest::keyClick(searchView->field(), Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));

        // Settings and the language screen.
        router()->toNamed(QStringLiteral("/setting"));
        checkScreen(QStringLiteral("settings"));
        QCOMPARE(treeOf(router()->currentPage())->text(QAccessible::Name), tr_("setting"));
        // Opened on top of the settings, so it takes two Esc to get home: the first returns to the
        // settings, the second leaves them. The focused widget is asked for again each time, as it
        // changes with the screen.
        router()->toNamed(QStringLiteral("/language"));
        checkScreen(QStringLiteral("language"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
    }

    // The names follow a change of language on the screen as it stands.
    void namesFollowTheLanguage()
    {
        // Set explicitly, because the test before this one ends with its Vietnamese row.
        setLanguage(kEnglish);
        HomeView *home = openHome();
        tabs()->animateTo(3);
        TileGridView *drafts = shownGrid();
        // The same interface is kept across the change of language. It must give the new name when
        // asked again, as a reader holding on to the tile would ask.
        QAccessibleInterface *tile = treeOf(drafts)->child(0);
        // Only the beginning is compared, since the time of the change follows and differs from
        // run to run.
        QVERIFY(tile->text(QAccessible::Name).startsWith(QStringLiteral("Sunflower, changed ")));
        QCOMPARE(treeOf(home->tabBar())->child(3)->text(QAccessible::Name), QStringLiteral("Draft"));
        QCOMPARE(treeOf(drafts)->text(QAccessible::Name), QStringLiteral("Draft"));

        setLanguage(kVietnamese);
        // Checked without waiting or reopening the screen: the new names must be there as soon as
        // setLanguage() returns.
        QVERIFY(tile->text(QAccessible::Name).startsWith(text("Sunflower, sửa lúc ")));
        QCOMPARE(treeOf(home->tabBar())->child(3)->text(QAccessible::Name), text("Bản lưu"));
        QCOMPARE(treeOf(drafts)->text(QAccessible::Name), text("Bản lưu"));
        QCOMPARE(treeOf(home->searchButton())->text(QAccessible::Name), text("Tìm kiếm"));
        // Goes back as well, so a name that follows only the first change is caught, and English
        // is left in place.
        setLanguage(kEnglish);
        QCOMPARE(treeOf(home->searchButton())->text(QAccessible::Name), QStringLiteral("Search"));
    }

    // The question before a draft is deleted: a modal dialog. A reader finds
    // it and nothing behind it; the keyboard stays in it; Esc closes it.
    void aModalDialogHidesWhatLiesBehindIt()
    {
        setLanguage(kEnglish);
        HomeView *home = openHome();
        tabs()->animateTo(3);
        TileGridView *drafts = shownGrid();
        drafts->setFocus(Qt::TabFocusReason);
        // The tile's menu from the keyboard, then its "Delete".
        QTest::keyClick(drafts, Qt::Key_Menu);
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Delete")));
        QTRY_VERIFY(router()->isDialogOpen());
        // While a dialog is open the router gives the dialog's content as the current page, not
        // the screen below it.
        auto *question = qobject_cast<DraftDeleteDialog *>(router()->currentPage());
        QVERIFY(question);
        // Choosing from the popup menu may have left no window active, and the focus checks below
        // need one.
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));

        // The dialog role, the modal state and the name are on the widget that encloses the
        // question, not on the question itself.
        QAccessibleInterface *dialog = treeOf(question->parentWidget());
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QVERIFY(dialog->state().modal);
        QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Delete"));
        QVERIFY(AccessibilityTree::reaches(windowTree(), question->yesButton()));
        QVERIFY(AccessibilityTree::reaches(windowTree(), question->noButton()));
        QVERIFY(AccessibilityTree::unnamedControls(windowTree()).isEmpty());
        // The casts give the list one element type, which the loop needs, as the three pointers
        // are of different classes.
        for (QObject *behind : {static_cast<QObject *>(home), static_cast<QObject *>(drafts),
                                static_cast<QObject *>(home->searchButton())})
            QVERIFY2(!AccessibilityTree::reaches(windowTree(), behind), behind->metaObject()->className());

        // Tab and Shift+Tab go round the dialog's buttons only.
        QVERIFY(question->isAncestorOf(QApplication::focusWidget()));
        // The keys sent are Tab, Shift+Tab, Tab, Shift+Tab, Tab, each to the widget that has the
        // focus by then. After each one the focus must still be inside the question.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Backtab : Qt::Key_Tab);
            QVERIFY2(question->isAncestorOf(QApplication::focusWidget()),
                     QApplication::focusWidget()->metaObject()->className());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!router()->isDialogOpen());
        // Esc must count as "no": the one draft saved in initTestCase() is still in the store. The
        // page of one's own is not a draft and does not add to the count.
        QCOMPARE(DraftRows::getAllDraftImages(DraftImageProvider::db()).result().size(), 1);
        // Behind it again, as it was: the keyboard back on the tile.
        QVERIFY(AccessibilityTree::reaches(windowTree(), drafts));
        // The focus must return to the very grid that had it before the menu and the dialog, so
        // the user can go on from the same tile.
        QCOMPARE(QApplication::focusWidget(), drafts);
    }
};

// Supplies main() with the application object. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(TestScreensAccessibility)
#include "tst_screens_accessibility.moc"
