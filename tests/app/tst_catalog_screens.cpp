// The catalog screens on real widgets, offscreen, against the local catalog
// service (or a scripted server where an answer must wait or be odd).
#include "app/helper/shared_preference_helper.h"
#include "app/modules/book_detail/views/book_detail_view.h"
#include "app/modules/coloring_book/views/coloring_book_view.h"
#include "app/modules/coloring_book_detail/views/coloring_book_detail_view.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/newest_image/views/newest_image_view.h"
#include "app/modules/print/page_print_dialog.h"
#include "app/modules/search/views/search_view.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/network_image_view.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "app/modules/widgets/shimmer_load_widget.h"
#include "app/routes/app_pages.h"
#include "catalog_server/local_catalog_service.h"
#include "config/catalog_origin.h"
#include "config/translation/app_translation.h"
#include "framework/dependency_container.h"
#include "framework/first_frame.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/connectivity_service.h"
#include "support/catalog_test_server.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

// Drives the real catalog screens through an offscreen frame and compares what they show, request
// and open with known catalog answers. One frame and its router live for the whole run, and so do
// two servers: a local catalog that gives 4 records a page, and a scripted one for answers that
// must come late or be odd. A test first points the catalog origin at one of them, then opens a
// route, waits for the grid's model to fill and sends mouse and key events to the widgets. After a
// test, cleanup closes the notices, goes back to the empty start page and restores the window
// size, so the next test finds the same beginning.
class TestCatalogScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFrame> m_frame;
    // Listens from initTestCase to the end of the run and records its requests, so a test must
    // note how many there were before the step it wants to look at.
    std::unique_ptr<LocalCatalogService> m_catalog;
    // Made in initTestCase but started by the first useScripted(). It then keeps its port for the
    // later tests.
    std::unique_ptr<CatalogTestServer> m_scripted;

    Router *router() const { return m_frame->router(); }
    // Null when the page on top is of another type, so a wrong route shows up as a null pointer
    // rather than as a wrong cast.
    template <class T> T *currentPage() const { return qobject_cast<T *>(router()->currentPage()); }

    // Must be called before the route is opened, as the screens fetch from the origin that is set
    // at that time. A failed QVERIFY2 here returns from this helper and marks the test as failed,
    // but the caller's next lines still run.
    void useLocalCatalog()
    {
        QString error;
        QVERIFY2(CatalogOrigin::setOrigin(m_catalog->origin(), &error), qPrintable(error));
    }
    void useScripted()
    {
        // The same server serves test after test. Scripts left from an earlier one would answer
        // this one, and old requests would spoil counts such as the two expected in
        // loadMoreIndicatorWhileAPageLoads.
        m_scripted->clearScripts();
        m_scripted->clearRequests();
        // Port 0 means that the server is not listening yet. Later calls skip the start and keep
        // the port they have.
        if (!m_scripted->port())
            QVERIFY(m_scripted->start());
        QString error;
        QVERIFY2(CatalogOrigin::setOrigin(m_scripted->origin(), &error), qPrintable(error));
    }

    // The grid has loaded and every tile picture in view has arrived or failed.
    static bool picturesSettled(CatalogGridView *grid)
    {
        // An empty model gives true at once, so a caller has to wait for the rows before it waits
        // for the pictures.
        for (int i = 0; i < grid->model()->rowCount(); ++i) {
            const QRect r = grid->tileRect(i);
            if (!r.intersects(grid->viewport()->rect()))
                continue;
            // A record without a picture address has nothing to wait for. A failed picture counts
            // as settled too, since Loading is the one state that holds the wait up.
            const QString url = grid->model()->index(i, 0).data(CatalogGridModel::ImageUrlRole).toString();
            if (!url.isEmpty() &&
                grid->picture(url, QSize(10, 10)).state == CatalogGridView::Picture::Loading)
                return false;
        }
        return true;
    }

    // The tile at the middle of the grid's viewport, or -1.
    static int rowAtCentre(CatalogGridView *grid)
    {
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->tileRect(row).contains(grid->viewport()->rect().center()))
                return row;
        return -1;
    }

    // tileRect is in viewport coordinates, so the event goes to the viewport and not to the grid
    // itself. The tile's centre has to be scrolled into view, or the click falls outside.
    static void clickTile(CatalogGridView *grid, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(row).center());
    }

    static QByteArray pageOf(const QList<QJsonObject> &records, int totalPages)
    {
        return CatalogTestServer::page(records, totalPages);
    }

private slots:
    // The order matters: preferences, language and connectivity are set before the frame exists,
    // and the local catalog listens before a screen can ask it for anything.
    void initTestCase()
    {
        SharedPreference::init();
        SharedPreference::setString(QStringLiteral("en"));
        // Pages open with their drafts: none from an earlier run.
        QFile::remove(DraftImageProvider::defaultPath());
        TranslationService::instance().setKeys(AppTranslation().keys());
        // The tests compare notices, menu entries and titles with English text, so the language
        // must not depend on the machine.
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // The tests run as if on Wi-Fi, whatever network the machine has.
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
        m_catalog = std::make_unique<LocalCatalogService>();
        // A small page makes row counts predictable: tilePicturesLoadOrShowTheError expects
        // exactly 4 rows. A test that changes the size has to put 4 back.
        m_catalog->setPageSize(4);
        // bookTilesOpenTheirBooks reads the recorded requests to see which book was asked for.
        m_catalog->recordRequests();
        QVERIFY(m_catalog->listen());
        m_scripted = std::make_unique<CatalogTestServer>();
        m_frame = std::make_unique<ScreenFrame>();
        for (const auto &route : AppPages::routes())
            m_frame->router()->addRoute(route);
        // An empty page that fetches nothing. It stays at the bottom of the router's stack, and
        // cleanup returns to it.
        m_frame->router()->addRoute({QStringLiteral("/start"), [] { return new QWidget; }, nullptr});
        m_frame->resize(800, 600);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        router()->toNamed(QStringLiteral("/start"));
    }

    void cleanup()
    {
        // Notices first: a back request only closes a shown one.
        NoticeService *notices = NoticeService::instance();
        // The lambda is called again at each poll, so notices that follow one another are closed
        // in turn until none is showing.
        QTRY_VERIFY_WITH_TIMEOUT(
            [notices] {
                if (notices->isBarShown())
                    notices->closeCurrent();
                return !notices->isShowing();
            }(),
            8000);
        while (router()->stackSize() > 1)
            router()->back();
        // Going back stops at the last page of the stack, which is another one if a test replaced
        // the start page. It is then replaced in its turn.
        if (router()->currentRouteName() != QLatin1String("/start"))
            router()->offAndToNamed(QStringLiteral("/start"));
        // Some tests resize the window, while others count on the 3 columns that 800 x 600 gives.
        m_frame->resize(800, 600);
    }

    // Members are destroyed in reverse order, which would leave the frame until after both
    // servers. Resetting it here takes the screens down while the servers they talk to still
    // exist.
    void cleanupTestCase()
    {
        m_frame.reset();
        CatalogOrigin::reset();
    }

    // The answer is held back for 400 ms, which leaves time to measure and grab the placeholder
    // before the six records replace it.
    void placeholderWhileTheFirstPageLoads()
    {
        useScripted();
        m_scripted->on(QStringLiteral("/api/v1/coloring_images"), [](const RecordedRequest &) {
            ScriptedReply r = ScriptedReply::json(pageOf(CatalogTestServer::records(1, 6), 1));
            r.delayMs = 400;
            return r;
        });
        router()->toNamed(QStringLiteral("/newest-image"));
        auto *view = currentPage<NewestImageView>();
        QVERIFY(view);
        CatalogGridPanel *panel = view->panel();
        // Checked without waiting: the panel has to be in its placeholder state as soon as the
        // route is open. Being visible may take a little longer, so that is polled.
        QVERIFY(panel->isShowingPlaceholder());
        QTRY_VERIFY(panel->placeholder()->isVisible());
        // 8 grey cards in 3 columns (the window's shorter side is 600).
        ShimmerLoadWidget *shimmer = panel->placeholder();
        QCOMPARE(shimmer->columnCount(), 3);
        const QList<QRect> cards = shimmer->cardRects();
        QCOMPARE(cards.size(), 8);
        const QImage shot = shimmer->grab().toImage();
        const QColor card = shot.pixelColor(cards[0].center());
        // Equal red and green stand for grey. The brightness is checked as a range, 0xE0 to 0xF5,
        // because the shimmer changes the shade and the grab can catch it at any moment.
        QCOMPARE(card.red(), card.green());
        QVERIFY2(card.red() >= 0xE0 && card.red() <= 0xF5, qPrintable(card.name()));
        QVERIFY(shot.pixelColor(cards[0].center() + QPoint(0, cards[0].height())).red() >= 0xE0);

        QTRY_VERIFY_WITH_TIMEOUT(!panel->isShowingPlaceholder(), 5000);
        QCOMPARE(panel->model()->rowCount(), 6);
        QVERIFY(panel->grid()->isVisible());
        QCOMPARE(panel->grid()->columnCount(), 3); // tiles of a steady width across 800
    }

    void firstTabBeforeTheFirstFrameHasOnlyItsPlaceholder()
    {
        // At start-up the first tab's panel shows its placeholder in the
        // first frame and makes its item view only after that frame.
        useScripted();
        m_scripted->on(QStringLiteral("/api/v1/coloring_images"), [](const RecordedRequest &req) {
            // Page 1 gives records 1 to 20 and page 2 gives 21 to 40: (2 - 1) * 20 + 1 = 21. With
            // 2 pages in total, the list ends at 40 rows.
            const int page = req.value(QStringLiteral("page")).toInt();
            return ScriptedReply::json(pageOf(CatalogTestServer::records((page - 1) * 20 + 1, 20), 2));
        });
        // Has to come before the route is opened, since the panel is built by toNamed and must
        // find the first frame still pending.
        FirstFrame::setPending();
        router()->toNamed(QStringLiteral("/newest-image"));
        CatalogGridPanel *panel = currentPage<NewestImageView>()->panel();
        QVERIFY(!panel->hasGrid());
        QVERIFY(panel->isShowingPlaceholder());
        // Item views are scroll areas, so finding none shows that no view of any kind was built,
        // not just that hasGrid() says so.
        QVERIFY(panel->findChildren<QAbstractScrollArea *>().isEmpty());
        // The grid is not expected at once but some time after this call, hence the polling on the
        // next line.
        FirstFrame::markPassed();
        QTRY_VERIFY(panel->hasGrid());

        // The grid made late still shows the list and drives the loading of more.
        CatalogGridView *grid = panel->grid();
        QTRY_VERIFY_WITH_TIMEOUT(!panel->isShowingPlaceholder(), 5000);
        QVERIFY(grid->isVisible());
        QTRY_COMPARE(grid->model()->rowCount(), 20);
        // Reaching the end of the scroll range asks for page 2. This shows that the late grid is
        // connected to the loading as well as to the model.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 40, 5000);
    }

    void loadMoreIndicatorWhileAPageLoads()
    {
        useScripted();
        m_scripted->on(QStringLiteral("/api/v1/coloring_images"), [](const RecordedRequest &req) {
            const int page = req.value(QStringLiteral("page")).toInt();
            ScriptedReply r =
                ScriptedReply::json(pageOf(CatalogTestServer::records((page - 1) * 20 + 1, 20), 3));
            // Page 1 comes at once. Page 2 takes 500 ms, long enough to see the loading state and
            // to grab the indicator.
            r.delayMs = page == 1 ? 0 : 500;
            return r;
        });
        router()->toNamed(QStringLiteral("/newest-image"));
        CatalogGridPanel *panel = currentPage<NewestImageView>()->panel();
        CatalogGridView *grid = panel->grid();
        QTRY_COMPARE(grid->model()->rowCount(), 20);
        QVERIFY(grid->loadMoreIndicatorRect().isEmpty());
        // The scroll range without the indicator, kept to work out below how much the indicator
        // adds to it. It must be above 0, or the wheel loop would end before its first turn and no
        // load would start.
        const int contentMax = grid->verticalScrollBar()->maximum();
        QVERIFY(contentMax > 0);

        // Scroll to the end with the wheel: a load-more starts.
        for (int i = 0; i < 40 && grid->verticalScrollBar()->value() < grid->verticalScrollBar()->maximum();
             ++i) {
            // An angle delta of -120 is one notch of an ordinary wheel, turned towards the end of
            // the list. The loop stops at the end or after 40 notches, so a grid that ignores the
            // wheel cannot hang the test.
            QWheelEvent wheel(QPointF(100, 100), grid->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
        }
        QTRY_VERIFY(grid->isLoadingMore());
        // The indicator sits below the last row, with 16 below it, and turns.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        // Loading has made the content taller, so the bar was moved to its new end first.
        // Otherwise the indicator could lie below the viewport and be missing from the grab.
        const QRect indicator = grid->loadMoreIndicatorRect();
        QVERIFY(!indicator.isEmpty());
        // Index 19 is the last of the 20 tiles and so lies in the last row. QRect::bottom() is the
        // last pixel inside the rectangle, hence the + 1 to reach the first one below it.
        QCOMPARE(indicator.top(), grid->tileRect(19).bottom() + 1 + CatalogGridView::inset);
        QCOMPARE(grid->verticalScrollBar()->maximum(), contentMax + 2 * CatalogGridView::loadMoreRadius + 16);
        // Halving whole pixels can put the centre one off, for an even width as well as an odd
        // one.
        QVERIFY(qAbs(indicator.center().x() - grid->viewport()->width() / 2) <= 1);
        const QImage shot = grid->viewport()->grab().toImage();
        int inked = 0;
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                inked += shot.pixelColor(x, y).lightness() < 230;
        // The indicator turns, so its shape at the time of the grab is not known. Counting pixels
        // darker than the background shows that something is drawn there.
        QVERIFY2(inked > 10, qPrintable(QString::number(inked)));

        QTRY_VERIFY_WITH_TIMEOUT(!grid->isLoadingMore(), 5000);
        QCOMPARE(grid->model()->rowCount(), 40);
        QVERIFY(grid->loadMoreIndicatorRect().isEmpty());
        // One request for page 1 and one for page 2, although page 3 exists: many wheel events at
        // the end must not ask for the same page twice, nor run ahead to the next one.
        QCOMPARE(m_scripted->requestsTo(QStringLiteral("/api/v1/coloring_images")).size(), 2);
    }

    // The grids have as many columns as tiles of a steady width fit across
    // them: a wider window shows more tiles, not larger ones. The search
    // results have larger tiles. The placeholder keeps 2 columns in a window
    // whose shorter side is below 600, else 3.
    void columnsFollowTheWidth_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("placeholderColumns");
        QTest::addColumn<int>("searchColumns");
        QTest::addColumn<int>("newestColumns");
        // The first two rows lie on either side of the placeholder's limit. 900 x 599 shows that
        // its shorter side counts and not its width: the placeholder has 2 columns there, while
        // the newest grid has 3.
        QTest::newRow("599 wide") << QSize(599, 800) << 2 << 2 << 2;
        QTest::newRow("600 wide") << QSize(600, 800) << 3 << 2 << 2;
        QTest::newRow("800 x 600") << QSize(800, 600) << 3 << 2 << 3;
        QTest::newRow("900 x 599") << QSize(900, 599) << 2 << 2 << 3;
        QTest::newRow("default window") << QSize(1100, 800) << 3 << 3 << 4;
        QTest::newRow("1400 x 900") << QSize(1400, 900) << 3 << 4 << 5;
    }

    // Measures the placeholder while the search is held back, then the search grid, then the
    // newest grid, all at the same window size. The scripts return 7 and 12 records, enough for a
    // second row at the widest case of 4 and 5 columns.
    void columnsFollowTheWidth()
    {
        QFETCH(QSize, window);
        QFETCH(int, placeholderColumns);
        QFETCH(int, searchColumns);
        QFETCH(int, newestColumns);
        m_frame->resize(window);
        // The new size may arrive later than the call, and the screens should be laid out for it
        // from the start.
        QTRY_COMPARE(m_frame->size(), window);
        useScripted();
        m_scripted->on(QStringLiteral("/api/v1/coloring_images/search"), [](const RecordedRequest &) {
            ScriptedReply r = ScriptedReply::json(pageOf(CatalogTestServer::records(1, 7), 1));
            r.delayMs = 300;
            return r;
        });
        router()->toNamed(QStringLiteral("/search"));
        auto *view = currentPage<SearchView>();
        QVERIFY(view);
        QTRY_VERIFY(view->field()->hasFocus());
        QVERIFY(!view->panel()->isShowingPlaceholder()); // nothing searched yet
        // A single letter is enough to start a search. The placeholder is checked right after the
        // key, without waiting, so it has to appear before the answer and not with it.
        QTest::keyClick(view->field(), Qt::Key_A);
        QVERIFY(view->panel()->isShowingPlaceholder());
        QCOMPARE(view->panel()->placeholder()->columnCount(), placeholderColumns);
        const QList<QRect> cards = view->panel()->placeholder()->cardRects();
        // With 3 columns, card 3 opens the second row, and card 2, checked next, is still level
        // with card 0.
        QCOMPARE(cards[placeholderColumns].top() > cards[0].top(), true); // the second row starts there
        QCOMPARE(cards[placeholderColumns - 1].top(), cards[0].top());

        // Tiles of a steady width: never narrower than the least width (but
        // for the two columns every grid keeps), and narrower than one more
        // column's worth above it.
        auto checkTiles = [](CatalogGridView *grid, int columns) {
            QCOMPARE(grid->columnCount(), columns);
            const QRect first = grid->tileRect(0), second = grid->tileRect(1),
                        below = grid->tileRect(columns);
            QCOMPARE(first.topLeft(), QPoint(CatalogGridView::inset, CatalogGridView::inset));
            // A whole-number division, as in the layout: pixels left over after sharing the width
            // stay outside the tiles.
            QCOMPARE(first.width(), (grid->viewport()->width() - 2 * CatalogGridView::inset) / columns);
            QCOMPARE(second.left(), first.right() + 1); // no gap
            QCOMPARE(below.top(), first.bottom() + 1);
            // Tiles are 0.8 times as wide as they are high, so one 200 wide is 250 high.
            QCOMPARE(first.height(), qRound(first.width() / 0.8));
            const int least = grid->minimumTileWidth();
            // The lower bound leaves 20 pixels of slack and is dropped at the minimum number of
            // columns, which a narrow window keeps even if its tiles get smaller.
            QVERIFY2(first.width() >= least - 20 || columns == TileGridView::minimumColumns,
                     qPrintable(QString::number(first.width())));
            // At this width one more column would fit. For a least width of 240 and 3 columns the
            // limit is 240 * 4 / 3 = 320, and three tiles of 320 take 960, the room of four at
            // 240.
            QVERIFY2(first.width() < least * (columns + 1) / columns,
                     qPrintable(QString::number(first.width())));
        };
        CatalogGridView *grid = view->panel()->grid();
        QTRY_COMPARE(grid->model()->rowCount(), 7);
        checkTiles(grid, searchColumns);
        // A failed check inside the lambda returns from the lambda alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;

        m_scripted->on(QStringLiteral("/api/v1/coloring_images"),
                       ScriptedReply::json(pageOf(CatalogTestServer::records(1, 12), 1)));
        router()->offAndToNamed(QStringLiteral("/newest-image"));
        grid = currentPage<NewestImageView>()->panel()->grid();
        QTRY_COMPARE(grid->model()->rowCount(), 12);
        checkTiles(grid, newestColumns);
    }

    // Leaves the coloring address out of one record and sets it to null in the other. Both have to
    // end the same way: a notice, and no page opened.
    void tileWithoutColoringPictureShowsTheNotice()
    {
        useScripted();
        QJsonObject blank = CatalogTestServer::record(7, QStringLiteral("No picture"));
        blank.remove(QStringLiteral("coloring_url"));
        QJsonObject nulled = CatalogTestServer::record(8);
        nulled.insert(QStringLiteral("coloring_url"), QJsonValue::Null);
        m_scripted->on(QStringLiteral("/api/v1/coloring_images"),
                       ScriptedReply::json(pageOf({blank, nulled}, 1)));
        router()->toNamed(QStringLiteral("/newest-image"));
        CatalogGridView *grid = currentPage<NewestImageView>()->panel()->grid();
        QTRY_COMPARE(grid->model()->rowCount(), 2);
        const int stack = router()->stackSize();
        for (int row : {0, 1}) {
            // A new spy for each tile starts counting from zero, so exactly one notice is expected
            // each time.
            QSignalSpy shown(NoticeService::instance(), &NoticeService::noticeShown);
            clickTile(grid, row);
            QTRY_COMPARE(shown.size(), 1);
            QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("Coloring image not found!"));
            QCOMPARE(router()->currentRouteName(), QStringLiteral("/newest-image"));
            QCOMPARE(router()->stackSize(), stack);
            NoticeService::instance()->closeCurrent();
            // The second tile is clicked with no notice left from the first, so the one it is
            // checked against is its own.
            QTRY_VERIFY(!NoticeService::instance()->isShowing());
        }
    }

    void rightClickOnAPageTileOffersToPrintItBlank()
    {
        useLocalCatalog();
        router()->toNamed(QStringLiteral("/newest-image"));
        CatalogGridView *grid = currentPage<NewestImageView>()->panel()->grid();
        QTRY_VERIFY(grid->model()->rowCount() > 0);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->tileRect(0).center());
        QMenu *menu = nullptr;
        // The assignment is repeated at each poll until the active popup is a menu, and the
        // pointer is then kept for the checks below. The extra parentheses mark the assignment as
        // meant.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Print blank page"));
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/newest-image")); // the page did not open
        // trigger() runs the action without a click on the menu, which therefore stays open and
        // has to be closed by hand.
        menu->actions().at(0)->trigger();
        menu->close();

        // The preview comes once the page's picture has arrived, Blank chosen.
        PagePrintDialog *print = nullptr;
        QTRY_VERIFY((print = m_frame->findChild<PagePrintDialog *>()));
        QVERIFY(print->dialog()->isVisible());
        QCOMPARE(print->content(), PagePrintDialog::Content::Blank);
        auto *choice = print->dialog()->findChild<QComboBox *>(QStringLiteral("printContent"));
        QVERIFY(choice);
        QCOMPARE(choice->currentText(), QStringLiteral("Blank page"));
        print->dialog()->close();
        // Waits until the dialog object itself is gone from the frame, not just hidden, so that a
        // later search for one cannot find this one.
        QTRY_VERIFY(!m_frame->findChild<PagePrintDialog *>());
        // The window the later tests type into is the active one again.
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    void tilePicturesLoadOrShowTheError()
    {
        useLocalCatalog();
        router()->toNamed(QStringLiteral("/newest-image"));
        CatalogGridView *grid = currentPage<NewestImageView>()->panel()->grid();
        // The rows come first, since picturesSettled() is true for an empty grid.
        QTRY_COMPARE(grid->model()->rowCount(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(picturesSettled(grid), 10000);
        grid->viewport()->repaint();
        const QImage shot = grid->viewport()->grab().toImage();
        const QRect tile = grid->tileRect(0);
        // White card inside the margin; black line art in the middle.
        QCOMPARE(shot.pixelColor(tile.left() + 4 + 12, tile.center().y()), QColor(Qt::white));
        // Counts dark pixels over the whole tile rather than looking for line art at a fixed
        // place.
        int dark = 0;
        for (int y = tile.top(); y < tile.bottom(); ++y)
            for (int x = tile.left(); x < tile.right(); ++x)
                dark += shot.pixelColor(x, y).lightness() < 80;
        QVERIFY2(dark > 50, qPrintable(QString::number(dark)));

        // A record naming another scheme gets the error icon, and stays tappable.
        useScripted();
        QJsonObject local = CatalogTestServer::record(3);
        local.insert(QStringLiteral("image_url"), QStringLiteral("file:///etc/passwd"));
        m_scripted->on(QStringLiteral("/api/v1/coloring_images"), ScriptedReply::json(pageOf({local}, 1)));
        router()->offAndToNamed(QStringLiteral("/popular-image"));
        // Going to another route and back makes a new list screen, which asks the scripted server.
        // The single row expected below, instead of 4, shows that the new list has arrived.
        router()->offAndToNamed(QStringLiteral("/newest-image"));
        grid = currentPage<NewestImageView>()->panel()->grid();
        QTRY_COMPARE(grid->model()->rowCount(), 1);
        // The picture may be reported as loading at first, so the state is polled until it settles
        // on Failed.
        QTRY_COMPARE(grid->picture(QStringLiteral("file:///etc/passwd"), QSize(50, 50)).state,
                     CatalogGridView::Picture::Failed);
    }

    void pageTileOpensOverTheSearchScreen()
    {
        useLocalCatalog();
        router()->toNamed(QStringLiteral("/search"));
        auto *view = currentPage<SearchView>();
        QTest::keyClicks(view->field(), QStringLiteral("house"));
        CatalogGridView *grid = view->panel()->grid();
        // Waits for the one match before reading its address or clicking, as the typed letters may
        // bring other results on the way.
        QTRY_COMPARE(grid->model()->rowCount(), 1);
        const QString coloringUrl =
            grid->model()->index(0, 0).data(CatalogGridModel::ColoringUrlRole).toString();
        const int stack = router()->stackSize();
        clickTile(grid, 0);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/PaintWidget"));
        // The page has to be pushed on top of the search, not put in its place: the stack grows by
        // one and the search route is still in it.
        QCOMPARE(router()->stackSize(), stack + 1);
        QVERIFY(router()->routeNames().contains(QStringLiteral("/search")));
        auto *paint = currentPage<PaintWidget>();
        QCOMPARE(paint->imageId(), 1);
        auto *page = paint->findChild<NetworkImageView *>();
        QVERIFY(page);
        QCOMPARE(page->url(), coloringUrl);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), NetworkImageView::State::Ready, 10000);
        QCOMPARE(page->image().size(), LocalCatalogService::coloringSize);
    }

    // Leaving a page, whichever way, shows the screen it was opened from as
    // the user left it: the search with its words and results, the book's
    // pages, the newest list scrolled where it was.
    void leavingAPageReturnsWhereItWasOpened_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("way");
        // The second value selects the way out. For save and discard it is also the object name of
        // the dialog button to press, so it has to match that name.
        QTest::newRow("search, Esc") << "search" << "escape";
        QTest::newRow("search, save") << "search" << "save";
        QTest::newRow("book, discard") << "book" << "discard";
        QTest::newRow("newest scrolled, save") << "newest" << "save";
        QTest::newRow("newest scrolled, back button") << "newest" << "back";
    }
    // Opens a page from one of three screens, having noted the screen's widget, route, scroll
    // position and row count. It leaves the page in the given way and compares them all again.
    void leavingAPageReturnsWhereItWasOpened()
    {
        QFETCH(QString, origin);
        QFETCH(QString, way);
        useLocalCatalog();
        CatalogGridView *grid = nullptr;
        int row = 0;
        if (origin == QLatin1String("search")) {
            router()->toNamed(QStringLiteral("/search"));
            QTest::keyClicks(currentPage<SearchView>()->field(), QStringLiteral("house"));
            grid = currentPage<SearchView>()->panel()->grid();
            QTRY_COMPARE(grid->model()->rowCount(), 1);
        } else if (origin == QLatin1String("book")) {
            router()->toNamed(QStringLiteral("/coloring-book"));
            CatalogGridView *books = currentPage<ColoringBookView>()->panel()->grid();
            QTRY_VERIFY(books->model()->rowCount() >= 1);
            clickTile(books, 0);
            QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/coloring-book-detail"));
            CatalogGridView *entries = currentPage<ColoringBookDetailView>()->panel()->grid();
            QTRY_VERIFY(entries->model()->rowCount() >= 1);
            clickTile(entries, 0);
            QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/book-detail"));
            grid = currentPage<BookDetailView>()->panel()->grid();
            QTRY_VERIFY(grid->model()->rowCount() >= 1);
        } else {
            // The whole list at once, in a window low enough to scroll it.
            m_catalog->setPageSize(100);
            // The wait macros return from the function when they fail, so a guard puts the page
            // size back on those paths too. It runs at the end of this block, so a list fetched
            // again on return would come in pages of 4.
            auto restore = qScopeGuard([this] { m_catalog->setPageSize(4); });
            m_frame->resize(800, 400);
            router()->toNamed(QStringLiteral("/newest-image"));
            grid = currentPage<NewestImageView>()->panel()->grid();
            QScrollBar *bar = grid->verticalScrollBar();
            QTRY_VERIFY_WITH_TIMEOUT(grid->model()->rowCount() > 4 && bar->maximum() > 0, 20000);
            bar->setValue(bar->maximum() / 2);
            row = rowAtCentre(grid);
            // Rules out two cases at once: -1, when no tile is at the centre, and 0, the first
            // tile, which would mean that the list had hardly scrolled.
            QVERIFY(row > 0);
        }
        // The pointer is kept to tell the same widget from a new one on the same route, which the
        // route name alone could not show.
        QWidget *from = router()->currentPage();
        const QString fromRoute = router()->currentRouteName();
        const int scrolled = grid->verticalScrollBar()->value();
        const int rows = grid->model()->rowCount();
        const qint64 id = grid->model()->index(row, 0).data(CatalogGridModel::IdRole).toLongLong();

        clickTile(grid, row);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/PaintWidget"));
        auto *paint = currentPage<PaintWidget>();
        QCOMPARE(paint->imageId(), id);
        // Set up before leaving, so that a notice shown during the way out is counted too.
        QSignalSpy notices(NoticeService::instance(), &NoticeService::noticeShown);
        if (way == QLatin1String("escape")) {
            QTest::keyClick(paint, Qt::Key_Escape);
        } else if (way == QLatin1String("back")) {
            paint->backButton()->click();
        } else {
            // Save and discard are offered for a changed page, so a stroke has to be drawn, and
            // that needs the content and its background picture to be in place. Escape and the
            // back button leave with nothing drawn and meet no dialog.
            QTRY_VERIFY_WITH_TIMEOUT(paint->isContentReady() && paint->backgroundImage().has_value(), 10000);
            QuilloPainter *view = paint->painterView();
            QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
            QTest::mouseMove(view, view->rect().center());
            QTest::mouseRelease(view, Qt::LeftButton, {}, view->rect().center());
            QVERIFY(paint->hasChanges());
            paint->backButton()->click();
            // The open dialog counts as the router's current page, which is why its button is
            // looked up there.
            QVERIFY(router()->isDialogOpen());
            router()->currentPage()->findChild<QPushButton *>(way)->click();
        }
        // The same screen, not a new one, with what it showed.
        QCOMPARE(router()->currentRouteName(), fromRoute);
        QCOMPARE(router()->currentPage(), from);
        QVERIFY(!router()->routeNames().contains(QStringLiteral("/PaintWidget")));
        QCOMPARE(grid->model()->rowCount(), rows);
        QCOMPARE(grid->verticalScrollBar()->value(), scrolled);
        if (origin == QLatin1String("search"))
            QCOMPARE(currentPage<SearchView>()->field()->text(), QStringLiteral("house"));
        // ... and it is what the window shows.
        QWidget *shown = m_frame->childAt(m_frame->rect().center());
        // childAt gives the deepest widget at that point, often a child of the page such as its
        // viewport, so a descendant is accepted as well as the page itself.
        QVERIFY(shown && (shown == from || from->isAncestorOf(shown)));
        if (way == QLatin1String("save")) {
            // Saving goes on after the page has closed, so the notice can come well after the
            // return and is given up to 10 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
            QCOMPARE(notices.first().first().toString(), QStringLiteral("Saved changes successfully!"));
        }
    }

    // Goes down two levels, from the books to a book's entries to an entry's pages. At each step
    // the id and title of the clicked tile have to be the ones the next screen gets as arguments.
    void bookTilesOpenTheirBooks()
    {
        useLocalCatalog();
        router()->toNamed(QStringLiteral("/coloring-book"));
        CatalogGridView *books = currentPage<ColoringBookView>()->panel()->grid();
        QTRY_VERIFY(books->model()->rowCount() >= 2);
        QCOMPARE(books->columnCount(), 3); // as the pages' grids, across 800
        const qint64 bookId = books->model()->index(0, 0).data(CatalogGridModel::IdRole).toLongLong();
        const QString bookTitle = books->model()->index(0, 0).data().toString();
        clickTile(books, 0);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/coloring-book-detail"));
        QCOMPARE(router()->arguments().value(QStringLiteral("book_id")).toLongLong(), bookId);
        QCOMPARE(router()->arguments().value(QStringLiteral("book_title")).toString(), bookTitle);
        auto *detail = currentPage<ColoringBookDetailView>();
        QCOMPARE(detail->appBar()->title(), QStringLiteral("Everything, A to Z"));

        CatalogGridView *entries = detail->panel()->grid();
        QTRY_VERIFY(entries->model()->rowCount() >= 1);
        const qint64 entryId = entries->model()->index(0, 0).data(CatalogGridModel::IdRole).toLongLong();
        const QString entryName = entries->model()->index(0, 0).data().toString();
        // Marks where the requests made by the next click begin. Without it, an earlier request
        // for the same book could satisfy the check below.
        const int before = int(m_catalog->requests().size());
        clickTile(entries, 0);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/book-detail"));
        QCOMPARE(router()->arguments().value(QStringLiteral("book_id")).toLongLong(), entryId);
        QCOMPARE(router()->arguments().value(QStringLiteral("book_title")).toString(), entryName);
        auto *pages = currentPage<BookDetailView>();
        QCOMPARE(pages->appBar()->title(), entryName);
        QTRY_VERIFY(pages->panel()->model()->rowCount() >= 1);
        bool asked = false;
        // Compares the path alone, so a page number or other query in the address does not matter.
        for (const QUrl &u : m_catalog->requests().mid(before))
            asked |= u.path() == QStringLiteral("/api/v1/coloring_books/%1").arg(entryId);
        QVERIFY(asked);

        // The screen below keeps its own title and list.
        router()->back();
        // Both levels use the same argument names, book_id and book_title. The lower screen has to
        // keep the values it was opened with and not take over those of the screen above it.
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/coloring-book-detail"));
        QCOMPARE(currentPage<ColoringBookDetailView>()->appBar()->title(), bookTitle);
        QCOMPARE(currentPage<ColoringBookDetailView>()
                     ->panel()
                     ->model()
                     ->index(0, 0)
                     .data(CatalogGridModel::IdRole)
                     .toLongLong(),
                 entryId);
    }

    // The cover address is null, while the id and the name are there. The tile has to draw
    // something in the cover's place and still open the book.
    void bookWithoutCoverCanStillBeOpened()
    {
        useScripted();
        QJsonObject coverless = CatalogTestServer::record(42, QStringLiteral("Coverless"));
        coverless.insert(QStringLiteral("image_url"), QJsonValue::Null);
        m_scripted->on(QStringLiteral("/api/v1/coloring_books"),
                       ScriptedReply::json(CatalogTestServer::page({coverless}, std::nullopt,
                                                                   QStringLiteral("coloring_books"))));
        router()->toNamed(QStringLiteral("/coloring-book"));
        CatalogGridView *books = currentPage<ColoringBookView>()->panel()->grid();
        QTRY_COMPARE(books->model()->rowCount(), 1);
        books->viewport()->repaint();
        // The default picture asset fills the cover: not the plain white card.
        const QImage shot = books->viewport()->grab().toImage();
        const QRect tile = books->tileRect(0);
        QSet<QRgb> colours;
        for (int y = tile.top() + 20; y < tile.center().y(); y += 3)
            colours.insert(shot.pixel(tile.center().x(), y));
        // Samples every third pixel down the middle of the upper half, starting 20 below the top
        // edge. A plain card would give one or two colours there, a picture gives more.
        QVERIFY2(colours.size() > 2, qPrintable(QString::number(colours.size())));
        clickTile(books, 0);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/coloring-book-detail"));
        QCOMPARE(router()->arguments().value(QStringLiteral("book_id")).toLongLong(), 42);
    }
};

QTEST_MAIN(TestCatalogScreens)
#include "tst_catalog_screens.moc"
