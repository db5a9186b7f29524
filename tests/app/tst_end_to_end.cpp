#include "app/data/models/draft_image.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/draft_image/views/draft_delete_dialog.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/home/views/widgets/home_tab_bar.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/network_image_view.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "catalog_server/local_catalog_service.h"
#include "config/build_settings.h"
#include "config/catalog_origin.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/connectivity_service.h"
#include "support/app_texts.h"
#include "support/catalog_test_server.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

// The whole road: the home screen on the local catalog, a page opened,
// two strokes, the draft saved, found in the drafts tab, reopened, deleted.
class TestEndToEnd : public QObject {
    Q_OBJECT
private:
    void drag(QWidget *w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(w, from + (to - from) * i / 10);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

    static QByteArray png(const QImage &image) { return TestSupport::pngOf(image); }
    // The colour of each stored draft picture at `at` (fractions of its
    // size), by draft id.
    static QMap<qint64, QColor> storedColours(QPointF at = QPointF(0.5, 0.5))
    {
        QMap<qint64, QColor> out;
        for (const DraftImage &d : DraftRows::getAllDraftImages(DraftImageProvider::db()).result()) {
            QImage picture;
            picture.loadFromData(
                d.image ? DraftImage::decodePicture(*d.image).value_or(QByteArray()) : QByteArray(), "PNG");
            out.insert(d.id, picture.isNull() ? QColor()
                                              : picture.pixelColor(int(picture.width() * at.x()),
                                                                   int(picture.height() * at.y())));
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("Kelvory");
        QCoreApplication::setApplicationName("Kelvory");
        TestSupport::useAppTextsInEnglish();
        SharedPreference::init();
        QFile::remove(DraftImageProvider::defaultPath());
    }

    void colorSaveReopenDelete()
    {
        LocalCatalogService catalog;
        QVERIFY(catalog.listen());
        QVERIFY(CatalogOrigin::setOrigin(catalog.origin(), nullptr));
        ScreenFrame frame;
        frame.resize(1000, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Router *router = frame.router();
        for (const RouteDefinition &r : AppPages::routes())
            router->addRoute(r);
        router->toNamed("/home");
        auto *home = qobject_cast<HomeView *>(router->currentPage());
        QVERIFY(home);

        // Newest tab: wait for the first page of tiles (its item view is made
        // once the window has shown its first frame), open the first one.
        CatalogGridView *grid = nullptr;
        QTRY_VERIFY((grid = home->page(0)->findChild<CatalogGridView *>()));
        QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() > 0, 10000);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QTRY_COMPARE(router->currentRouteName(), QString("/PaintWidget"));
        auto *paint = qobject_cast<PaintWidget *>(router->currentPage());
        QVERIFY(paint);
        const qint64 pageId = paint->imageId();
        QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);

        // Two strokes once the page's lines show, then save the draft (with
        // its layers: the colour and the page picture).
        QuilloPainter *view = paint->painterView();
        QTRY_VERIFY(view->width() > 100);
        auto *page = qobject_cast<NetworkImageView *>(view->child());
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), NetworkImageView::State::Ready, 10000);
        const QColor strokeColour = paint->controller()->freeStyleColor(); // as the last run left it
        drag(view, QPoint(30, 40), QPoint(view->width() - 30, 60));
        drag(view, QPoint(40, view->height() - 40), QPoint(view->width() / 2, view->height() / 2));
        QCOMPARE(paint->controller()->drawables().size(), 2);
        QSignalSpy notices(frame.notices(), &NoticeService::noticeShown);
        paint->saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
        QCOMPARE(notices.first().first().toString(), QString("Saved changes successfully!"));
        QVERIFY(!paint->hasChanges()); // what was stored is no change

        // One more stroke, then leave through the dialog: discard drops that
        // stroke and opens a new home screen.
        drag(view, QPoint(view->width() / 2, 40), QPoint(view->width() / 2, view->height() - 40));
        QVERIFY(paint->hasChanges());
        paint->backButton()->click();
        QVERIFY(router->isDialogOpen());
        router->currentPage()->findChild<QPushButton *>("discard")->click();
        QCOMPARE(router->currentRouteName(), QString("/home"));
        home = qobject_cast<HomeView *>(router->currentPage());

        // The same page from the newest tab opens with its draft: the saved
        // strokes are on screen and are the drawing's starting state.
        const QPoint onFirstStroke(view->width() / 2, 50);
        const int viewWidth = view->width();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QTRY_COMPARE(router->currentRouteName(), QString("/PaintWidget"));
        auto *again = qobject_cast<PaintWidget *>(router->currentPage());
        QCOMPARE(again->imageId(), pageId);
        QTRY_VERIFY_WITH_TIMEOUT(again->isContentReady(), 20000);
        QCOMPARE(again->controller()->drawables().size(), 1);
        QVERIFY(!again->hasChanges());
        QTRY_VERIFY(again->painterView()->width() == viewWidth);
        // (the colour layer is scaled to the view: its colours within a step or two)
        auto nearStrokeColour = [&] {
            const QColor c = again->painterView()->grab().toImage().pixelColor(onFirstStroke);
            const QColor &e = strokeColour;
            return qAbs(c.red() - e.red()) + qAbs(c.green() - e.green()) + qAbs(c.blue() - e.blue()) <= 12;
        };
        QTRY_VERIFY(nearStrokeColour());
        QTRY_VERIFY_WITH_TIMEOUT(!frame.notices()->isShowing(), 10000); // a back request would close it
        again->requestLeave();
        QCOMPARE(router->currentRouteName(), QString("/home"));
        // Back past the last tab (My pages) to the drafts.
        QTest::keyClick(home, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(home, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(home->page(3) != nullptr);
        auto *drafts = qobject_cast<DraftImageView *>(home->page(3));
        QVERIFY(drafts);
        QTRY_COMPARE_WITH_TIMEOUT(drafts->grid()->model()->rowCount(), 1, 10000);
        QTRY_VERIFY(drafts->grid()->isVisible());

        // Reopen it on the coloring screen.
        const QRect tile = drafts->grid()->visualRect(drafts->grid()->model()->index(0, 0));
        QTest::mouseClick(drafts->grid()->viewport(), Qt::LeftButton, {}, tile.center());
        QTRY_COMPARE(router->currentRouteName(), QString("/PaintWidget"));
        auto *reopened = qobject_cast<PaintWidget *>(router->currentPage());
        QCOMPARE(reopened->imageId(), pageId);
        // Reopened from its layers: the earlier colour is the drawing's
        // starting state, nothing new.
        QTRY_VERIFY_WITH_TIMEOUT(reopened->isContentReady(), 20000);
        QCOMPARE(reopened->controller()->drawables().size(), 1);
        QVERIFY(!reopened->hasChanges());
        QVERIFY(!reopened->undoButton()->isEnabled());
        // (a back request while a notice shows only closes the notice)
        QTRY_VERIFY_WITH_TIMEOUT(!frame.notices()->isShowing(), 10000);
        reopened->requestLeave(); // nothing new drawn: straight back
        QCOMPARE(router->currentRouteName(), QString("/home"));

        // Delete it behind the confirmation.
        QTest::mouseClick(drafts->grid()->viewport(), Qt::RightButton, {}, tile.center());
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Delete")));
        QTRY_VERIFY(router->isDialogOpen());
        auto *confirm = qobject_cast<DraftDeleteDialog *>(router->currentPage());
        QVERIFY(confirm);
        confirm->yesButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(drafts->grid()->model()->rowCount(), 0, 10000);
        QCOMPARE(DraftRows::getAllDraftImages(DraftImageProvider::db()).result().size(), 0);
    }

    // Ids are 64-bit from the catalog tile to the draft row and back: pages
    // 1 and 2^32 + 1 (the same number when cut to 32 bits) drawn and saved
    // give two drafts with their own pictures, and the second one reopened
    // and saved again replaces its own picture only.
    void pagesWhoseIdsDifferAbove32BitsKeepTheirOwnDrafts()
    {
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
        CatalogTestServer server;
        QVERIFY(server.start());
        const qint64 big = 4294967297LL;
        QList<QJsonObject> records;
        for (qint64 id : {qint64(1), big}) {
            QJsonObject r = CatalogTestServer::record(id);
            r.insert("image_url", server.origin() + "/thumb.png");
            r.insert("coloring_url", server.origin() + "/page.png");
            records.append(r);
        }
        server.on("/api/v1/coloring_images", ScriptedReply::json(CatalogTestServer::page(records, 1)));
        QImage white(300, 400, QImage::Format_RGB32);
        white.fill(Qt::white);
        QImage clear(300, 400, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        for (const auto &[path, image] : {std::pair{QString::fromUtf8(BuildSettings::backgroundPath), white},
                                          std::pair{QStringLiteral("/thumb.png"), white},
                                          std::pair{QStringLiteral("/page.png"), clear}}) {
            ScriptedReply reply;
            reply.body = png(image);
            reply.contentType = "image/png";
            server.on(path, reply);
        }

        ScreenFrame frame;
        frame.resize(1000, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Router *router = frame.router();
        for (const RouteDefinition &r : AppPages::routes())
            router->addRoute(r);
        router->toNamed("/home");

        // Draws a line of `colour` through the middle and saves by the leave dialog.
        auto drawAndSave = [&](PaintWidget *paint, const QColor &colour, bool across) {
            QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);
            QuilloPainter *view = paint->painterView();
            QTRY_VERIFY(view->width() > 100);
            paint->controller()->setFreeStyleColor(colour);
            // Through the page's middle (the view is larger than the page).
            const QRect page = view->child()->geometry();
            const QPoint middle = page.center();
            if (across)
                drag(view, QPoint(page.left() + 10, middle.y()), QPoint(page.right() - 10, middle.y()));
            else
                drag(view, QPoint(middle.x(), page.top() + 10), QPoint(middle.x(), page.bottom() - 10));
            QSignalSpy notices(frame.notices(), &NoticeService::noticeShown);
            paint->backButton()->click();
            router->currentPage()->findChild<QPushButton *>("save")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
            QCOMPARE(notices.first().first().toString(), QString("Saved changes successfully!"));
        };

        const QColor red(0xFFF44336), blue(0xFF2196F3), green(0xFF4CAF50);
        for (int row = 0; row < 2; ++row) {
            auto *home = qobject_cast<HomeView *>(router->currentPage());
            QVERIFY(home);
            CatalogGridView *grid = nullptr;
            QTRY_VERIFY((grid = home->page(0)->findChild<CatalogGridView *>()));
            QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() == 2, 10000);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(row).center());
            QTRY_COMPARE(router->currentRouteName(), QString("/PaintWidget"));
            auto *paint = qobject_cast<PaintWidget *>(router->currentPage());
            QVERIFY(paint);
            drawAndSave(paint, row == 0 ? red : blue, true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(storedColours(), (QMap<qint64, QColor>{{1, red}, {big, blue}}), 5000);

        // Reopen the draft of 2^32 + 1 from the drafts tab and save it again.
        auto *home = qobject_cast<HomeView *>(router->currentPage());
        QTest::mouseClick(home->tabBar(), Qt::LeftButton, {}, home->tabBar()->tabRect(3).center());
        auto *drafts = qobject_cast<DraftImageView *>(home->page(3));
        QVERIFY(drafts);
        QTRY_COMPARE_WITH_TIMEOUT(drafts->tiles()->rowCount(), 2, 10000);
        QTRY_VERIFY(drafts->grid()->isVisible());
        const int row = drafts->tiles()->idAt(0) == big ? 0 : 1;
        QCOMPARE(drafts->tiles()->idAt(row), big);
        const QRect tile = drafts->grid()->visualRect(drafts->tiles()->index(row, 0));
        QTest::mouseClick(drafts->grid()->viewport(), Qt::LeftButton, {}, tile.center());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PaintWidget *>(router->currentPage()), 5000);
        auto *reopened = qobject_cast<PaintWidget *>(router->currentPage());
        QCOMPARE(reopened->imageId(), big);
        // (the reopened page and colour are decoded off the UI thread: let them show first)
        QTRY_VERIFY_WITH_TIMEOUT(reopened->isContentReady(), 20000);
        drawAndSave(reopened, green, false);
        // The new stroke runs down the middle, over the earlier colour,
        // which the reopened draft keeps.
        const QPointF upper(0.5, 0.25);
        QTRY_COMPARE_WITH_TIMEOUT(storedColours(upper),
                                  (QMap<qint64, QColor>{{1, QColor(Qt::transparent)}, {big, green}}), 5000);
        // Where they cross the new stroke covers the earlier colour; beside
        // it the earlier colour stays.
        QCOMPARE(storedColours(), (QMap<qint64, QColor>{{1, red}, {big, green}}));
        QCOMPARE(storedColours(QPointF(0.25, 0.5)), (QMap<qint64, QColor>{{1, red}, {big, blue}}));
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
