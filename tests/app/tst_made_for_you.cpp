// The built-in book of generated pages: its screen level by level, a page
// opened, colored, saved, reopened from Drafts and printed blank from its
// vector lines, "New page" and "More like this", and its card on the Book
// tab. Every control of these has an accessible name.
#include "app/data/models/draft_image.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/coloring_book/views/coloring_book_view.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/made_for_you/generated_pages.h"
#include "app/modules/made_for_you/made_for_you_book.h"
#include "app/modules/made_for_you/views/built_in_book_card.h"
#include "app/modules/made_for_you/views/generated_tile_model.h"
#include "app/modules/made_for_you/views/made_for_you_view.h"
#include "app/modules/print/page_print_dialog.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/modules/widgets/tile_grid_view.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "catalog_server/local_catalog_service.h"
#include "config/catalog_origin.h"
#include "config/translation/app_translation.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/connectivity_service.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

// The tests share one frame, one local catalog and one draft database. Each opens its screens on
// top of the start page, and cleanup() takes the stack back down to it, so a test can't rely on a
// screen left by the one before.
class TestMadeForYou : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFrame> m_frame;
    // Kept as a member because it has to go on answering for as long as the tests open pages.
    std::unique_ptr<LocalCatalogService> m_catalog;

    Router *router() const { return m_frame->router(); }
    // Null when the page on top is of another type, which lets callers poll for a screen to come
    // or go.
    template <class T> T *currentPage() const { return qobject_cast<T *>(router()->currentPage()); }

    // Null when the route did not put the book on top at once; there is no waiting here.
    MadeForYouView *openBook()
    {
        router()->toNamed(QStringLiteral("/made-for-you"));
        return currentPage<MadeForYouView>();
    }

    // The tiles are not clicked as widgets of their own: the click goes to the grid's viewport, at
    // the middle of the rectangle the grid gives for that row.
    static void clickTile(TileGridView *grid, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(grid->viewport(), button, {}, grid->tileRect(row).center());
    }

    // Waits in two steps, first for the screen to be on top, then for its content and background
    // picture. Null after ten seconds without progress in either step, so callers check the result
    // before using it.
    PaintWidget *waitForColoringScreen()
    {
        if (!QTest::qWaitFor([this] { return currentPage<PaintWidget>() != nullptr; }, 10000))
            return nullptr;
        PaintWidget *paint = currentPage<PaintWidget>();
        // The screen is on top before it can be used: filling or comparing lines needs its
        // content, and the background arrives separately.
        if (!QTest::qWaitFor(
                [paint] { return paint->isContentReady() && paint->backgroundImage().has_value(); }, 10000))
            return nullptr;
        return paint;
    }

    // The items of the tile menu now showing, which is then closed after
    // `choose` (when given) was chosen; `at`: where it showed.
    static QStringList chooseFromMenu(const QString &choose = QString(), QPoint *at = nullptr)
    {
        QMenu *menu = nullptr;
        // The condition also stores the menu it finds. When no menu shows within five seconds the
        // list is empty, so a comparison with the expected items fails.
        if (!QTest::qWaitFor(
                [&menu] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000))
            return {};
        // Taken while the menu is still open, at the place it was shown.
        if (at)
            *at = menu->pos();
        QStringList items;
        QAction *chosen = nullptr;
        // Actions are matched by their translated text, so callers pass tr_() texts. The loop goes
        // on after a match, because the returned list must hold the whole menu in its order.
        for (QAction *a : menu->actions()) {
            items << a->text();
            if (a->text() == choose)
                chosen = a;
        }
        // Triggering an action from code does not close the menu. It is closed afterwards, or it
        // would remain the active popup and take the next clicks.
        if (chosen)
            chosen->trigger();
        menu->close();
        return items;
    }

    static QString accessibleName(QWidget *w)
    {
        // A widget without an accessible interface gives an empty name, which the tests treat the
        // same as a missing one.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        return a ? a->text(QAccessible::Name) : QString();
    }

    void leaveColoringScreen()
    {
        // A notice showing takes a back request for itself.
        NoticeService *notices = NoticeService::instance();
        // The lambda is called anew at each poll: it closes the bar now up and answers whether
        // anything is still showing. Several notices in a row are thus closed one after another,
        // within eight seconds altogether.
        QTRY_VERIFY_WITH_TIMEOUT(
            [notices] {
                if (notices->isBarShown())
                    notices->closeCurrent();
                return !notices->isShowing();
            }(),
            8000);
        // Does nothing on another screen, so cleanup() can call this whatever page is on top.
        if (auto *paint = currentPage<PaintWidget>())
            paint->requestLeave();
        // Polled, since the screen need not be gone when requestLeave() returns.
        QTRY_VERIFY(!currentPage<PaintWidget>());
    }

private slots:
    void initTestCase()
    {
        SharedPreference::init();
        SharedPreference::setString(QStringLiteral("en"));
        // Removed before any screen is made, so drafts of an earlier run can't appear in the grid
        // or reopen in place of a fresh page.
        QFile::remove(DraftImageProvider::defaultPath());
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Fixed, so the result does not depend on the connection of the machine that runs the
        // test.
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
        // The background picture comes from here.
        m_catalog = std::make_unique<LocalCatalogService>();
        // The service has to listen before its origin is handed over, and both come before the
        // frame, so the first screen already asks the local catalog.
        QVERIFY(m_catalog->listen());
        QVERIFY(CatalogOrigin::setOrigin(m_catalog->origin(), nullptr));
        m_frame = std::make_unique<ScreenFrame>();
        // The routes of the app itself, so the paths used below lead to the real screens.
        for (const auto &route : AppPages::routes())
            m_frame->router()->addRoute(route);
        // An empty page at the bottom of the stack. Cleanup stops at stack size 1, which leaves
        // this one in place.
        m_frame->router()->addRoute({QStringLiteral("/start"), [] { return new QWidget; }, nullptr});
        m_frame->resize(1000, 800);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        router()->toNamed(QStringLiteral("/start"));
    }

    void cleanup()
    {
        // A test may end, or fail, with its print dialog open. It is closed first and waited for,
        // because a dialog still up would get in the way of the screens being left.
        if (auto *dialog = m_frame->findChild<PagePrintDialog *>())
            dialog->dialog()->close();
        QTRY_VERIFY(!m_frame->findChild<PagePrintDialog *>());
        NoticeService *notices = NoticeService::instance();
        QTRY_VERIFY_WITH_TIMEOUT(
            [notices] {
                if (notices->isBarShown())
                    notices->closeCurrent();
                return !notices->isShowing();
            }(),
            8000);
        // Each pass leaves a coloring screen if one is on top, then goes back one more. With
        // start, book and coloring screen the size goes from 3 to 2 to 1. With start and coloring
        // screen, leaving already gives 1, and the second check keeps the start page from being
        // popped.
        while (router()->stackSize() > 1) {
            leaveColoringScreen();
            if (router()->stackSize() > 1)
                router()->back();
        }
        // A dialog or menu may have held the focus; the next test needs the frame active again.
        m_frame->activateWindow();
    }

    // The fixed pages of each level, their thumbnails drawn, and names for
    // everything one can press.
    void bookShowsItsPagesLevelByLevel()
    {
        MadeForYouView *book = openBook();
        QVERIFY(book);
        // Button i belongs to entry i of allPageLevels; the level of each row proves that the two
        // orders agree.
        for (int i = 0; i < 3; ++i) {
            const PageLevel level = allPageLevels[i];
            book->levelButtons().at(i)->click();
            QCOMPARE(book->tiles()->rowCount(), int(MadeForYouBook::pages(level).size()));
            // A set drops duplicates, so a size equal to the row count means that no page is
            // listed twice within its level.
            QSet<qint64> ids;
            for (int row = 0; row < book->tiles()->rowCount(); ++row) {
                QCOMPARE(book->tiles()->pageAt(row).level, level);
                ids.insert(book->tiles()->pageAt(row).pageId());
            }
            QCOMPARE(ids.size(), book->tiles()->rowCount());
            QVERIFY(ids.size() >= 9);
        }
        // The tile in view shows its page: dark lines on its white card.
        book->levelButtons().at(0)->click();
        // The thumbnail may still be null when first asked for, so the model is asked again until
        // it has a picture.
        QTRY_VERIFY(!book->tiles()
                         ->data(book->tiles()->index(0), GeneratedTileModel::ThumbnailRole)
                         .value<QImage>()
                         .isNull());
        const QRect tile = book->grid()->tileRect(0);
        QImage shot;
        // A thumbnail in the model is not yet one on the screen, so the tile is grabbed again at
        // each poll. Every second pixel in both directions is sampled, a quarter of them all: more
        // than 50 dark samples stand for roughly 200 dark pixels, too many for a blank card.
        QTRY_VERIFY([&] {
            shot = book->grid()->viewport()->grab().toImage().copy(tile);
            int dark = 0;
            for (int y = 0; y < shot.height(); y += 2)
                for (int x = 0; x < shot.width(); x += 2)
                    dark += qGray(shot.pixel(x, y)) < 80;
            return dark > 50;
        }());

        QList<QWidget *> controls{book->newPageButton(), book->appBar()->backButton()};
        for (QPushButton *b : book->levelButtons())
            controls << b;
        // The object name goes into the failure message, to tell which control has no name.
        for (QWidget *w : controls)
            QVERIFY2(!accessibleName(w).isEmpty(), qPrintable(w->objectName()));
        QCOMPARE(book->tiles()->data(book->tiles()->index(0), Qt::DisplayRole).toString(),
                 MadeForYouBook::titleOf(book->tiles()->pageAt(0)));
    }

    // A page opens on its picture with its SVG lines, is filled and saved;
    // from Drafts it opens again with the same lines, and prints blank from
    // them.
    void aPageIsColoredSavedAndReopenedFromDrafts()
    {
        MadeForYouView *book = openBook();
        book->levelButtons().at(0)->click();
        const PageSpec spec = book->tiles()->pageAt(0);
        // Made here independently of the screen. The byte comparisons below hold only while the
        // same spec and second argument give the same SVG each time.
        const QByteArray svg = GeneratedPage::make(spec, 0).svg;
        clickTile(book->grid(), 0);
        PaintWidget *paint = waitForColoringScreen();
        QVERIFY(paint);
        // The page id comes from the spec alone, which is how the draft is found again further
        // down.
        QCOMPARE(paint->imageId(), spec.pageId());
        QCOMPARE(paint->session()->lineSource().kind(), PageLineSource::Kind::Svg);
        QCOMPARE(paint->session()->lineSource().bytes(), svg);

        // The middle of the page lies in a region: filled at gap closing 0.
        QuilloPainter *view = paint->painterView();
        paint->controller()->setFillGapClosing(0);
        paint->selectFill();
        QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
        // The fill need not be there when the click returns, so it is awaited. Exactly one
        // drawable means that one click made one fill.
        QTRY_COMPARE_WITH_TIMEOUT(paint->controller()->drawables().size(), 1, 10000);
        // Started after the fill and just before the click, so the first notice it records is the
        // answer to the save.
        QSignalSpy notices(m_frame->notices(), &NoticeService::noticeShown);
        paint->saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
        QCOMPARE(notices.first().first().toString(), tr_("saveChangeSuccess"));
        leaveColoringScreen();

        router()->toNamed(QStringLiteral("/draft-image"));
        auto *drafts = currentPage<DraftImageView>();
        QVERIFY(drafts);
        auto *grid = drafts->findChild<TileGridView *>(QStringLiteral("draftGrid"));
        int row = -1;
        // The grid may fill after the screen opens, so all rows are searched again at each poll.
        // The row found stays in the variable and is used for the clicks below.
        QTRY_VERIFY([&] {
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (grid->model()->index(r, 0).data(DraftTileModel::IdRole).toLongLong() == spec.pageId())
                    row = r;
            return row >= 0;
        }());
        // Named by the generator's name for the page.
        QCOMPARE(grid->model()->index(row, 0).data(DraftTileModel::TitleRole).toString(),
                 MadeForYouBook::titleOf(spec));
        clickTile(grid, row, Qt::RightButton);
        // The whole menu is compared, in order. A draft can be deleted, so it has a third item
        // that a tile of the book does not.
        QCOMPARE(chooseFromMenu(tr_("printBlankPage")),
                 (QStringList{tr_("printBlankPage"), tr_("moreLikeThis"), tr_("deleteTitle")}));
        PagePrintDialog *print = nullptr;
        // The dialog may come some time after the menu choice. The condition stores it, so the
        // pointer is valid once the wait succeeds.
        QTRY_VERIFY_WITH_TIMEOUT((print = m_frame->findChild<PagePrintDialog *>()), 10000);
        QCOMPARE(print->content(), PagePrintDialog::Content::Blank);
        // Blank printing has to use the vector lines: the bytes equal the generated SVG, not a
        // picture of the colored page.
        QCOMPARE(print->lines().bytes(), svg);
        print->dialog()->close();
        QTRY_VERIFY(!m_frame->findChild<PagePrintDialog *>());
        m_frame->activateWindow();

        // The same row as before, now with the left button, which opens the draft instead of its
        // menu.
        clickTile(grid, row);
        paint = waitForColoringScreen();
        QVERIFY(paint);
        QCOMPARE(paint->imageId(), spec.pageId());
        QCOMPARE(paint->session()->lineSource().bytes(), svg);
        // The restored fill counts as saved: a draft just opened must not ask to be saved on
        // leaving.
        QVERIFY(!paint->hasChanges());
    }

    // "New page" opens a page never seen, and the book lists it first;
    // "More like this" one of the same kind and level.
    void newPageAndMoreLikeThis()
    {
        MadeForYouView *book = openBook();
        // The second button is Medium, and the new page is expected to take the level selected
        // here.
        book->levelButtons().at(1)->click();
        book->newPageButton()->click();
        PaintWidget *paint = waitForColoringScreen();
        QVERIFY(paint);
        // The spec is read back from the id. The optional is empty when the id is not that of a
        // generated page, so it is checked before use.
        const std::optional<PageSpec> made = PageSpec::fromPageId(paint->imageId());
        QVERIFY(made);
        QCOMPARE(made->level, PageLevel::Medium);
        // The fixed pages of the book are in this list; a new page must be none of them.
        QVERIFY(!MadeForYouBook::allPages().contains(*made));
        QCOMPARE(paint->session()->lineSource().bytes(), GeneratedPage::make(*made, 0).svg);
        leaveColoringScreen();
        // The same view as before, not a second one: the book stayed in the stack under the
        // coloring screen and has updated its list.
        QCOMPARE(currentPage<MadeForYouView>(), book);
        QCOMPARE(book->tiles()->pageAt(0), *made);

        // The menu shows at the tile, wherever the pointer was before.
        QCursor::setPos(m_frame->mapToGlobal(QPoint(m_frame->width() - 4, m_frame->height() - 4)));
        clickTile(book->grid(), 1, Qt::RightButton);
        // Row 0 is the page just made, so row 1 is another one. Its spec is kept before the menu
        // choice opens a new page.
        const PageSpec like = book->tiles()->pageAt(1);
        QPoint menuAt;
        QCOMPARE(chooseFromMenu(tr_("moreLikeThis"), &menuAt),
                 (QStringList{tr_("printBlankPage"), tr_("moreLikeThis")}));
        const QRect tile = book->grid()->tileRect(1);
        // The tile's rectangle is in viewport coordinates and the menu's position in screen
        // coordinates, so the rectangle is mapped before the two are compared.
        QVERIFY2(QRect(book->grid()->viewport()->mapToGlobal(tile.topLeft()), tile.size()).contains(menuAt),
                 qPrintable(QStringLiteral("%1, %2").arg(menuAt.x()).arg(menuAt.y())));
        paint = waitForColoringScreen();
        QVERIFY(paint);
        const std::optional<PageSpec> more = PageSpec::fromPageId(paint->imageId());
        QVERIFY(more);
        QCOMPARE(more->kind, like.kind);
        QCOMPARE(more->level, like.level);
        // With kind and level equal, the seed is what sets the two pages apart; an equal one would
        // mean the same page again.
        QVERIFY(more->seed != like.seed);
        leaveColoringScreen();

        // Printed blank from the tile's menu: from its document.
        clickTile(book->grid(), 2, Qt::RightButton);
        const PageSpec printed = book->tiles()->pageAt(2);
        chooseFromMenu(tr_("printBlankPage"));
        PagePrintDialog *print = nullptr;
        // Left open at the end of the test; cleanup() closes it.
        QTRY_VERIFY_WITH_TIMEOUT((print = m_frame->findChild<PagePrintDialog *>()), 10000);
        QCOMPARE(print->lines().kind(), PageLineSource::Kind::Svg);
        QCOMPARE(print->lines().bytes(), GeneratedPage::make(printed, 0).svg);
    }

    // The Book tab has the book's card: "See all" opens the book, a page of
    // it opens on the coloring screen.
    void bookTabCardOpensTheBookAndItsPages()
    {
        router()->toNamed(QStringLiteral("/coloring-book"));
        auto *books = currentPage<ColoringBookView>();
        QVERIFY(books);
        BuiltInBookCard *card = books->madeForYou();
        QVERIFY(card->isVisible());
        QList<QWidget *> controls{card, card->openButton(), card->newPageButton()};
        for (QAbstractButton *b : card->pageButtons())
            controls << b;
        // The card itself is checked along with its buttons, as it is a control too.
        for (QWidget *w : controls)
            QVERIFY2(!accessibleName(w).isEmpty(), qPrintable(w->objectName()));
        card->openButton()->click();
        QTRY_VERIFY(currentPage<MadeForYouView>());
        router()->back();
        // Going back must show the very view left before, so the card pointer taken from it can
        // still be used.
        QTRY_COMPARE(currentPage<ColoringBookView>(), books);
        card->pageButtons().first()->click();
        PaintWidget *paint = waitForColoringScreen();
        QVERIFY(paint);
        // The first button on the card stands for the first showcase page. An id that is not a
        // generated page gives an empty optional, which fails the comparison as well.
        QCOMPARE(PageSpec::fromPageId(paint->imageId()), MadeForYouBook::showcase().first());
    }
};

QTEST_MAIN(TestMadeForYou)
#include "tst_made_for_you.moc"
