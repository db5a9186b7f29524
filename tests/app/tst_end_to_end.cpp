#include "app/helper/shared_preference_helper.h"
#include "app/modules/draft_image/views/draft_delete_dialog.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/paint_widget.h"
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

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName("Kelvory");
        QCoreApplication::setApplicationName("Kelvory");
        auto &t = TranslationService::instance();
        t.setKeys(AppTranslation().keys());
        t.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        t.setFallbackLocale(QLocale(QLocale::English, QLocale::UnitedStates));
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

        // Newest tab: wait for the first page of tiles, open the first one.
        auto *grid = home->page(0)->findChild<CatalogGridView *>();
        QVERIFY(grid);
        QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() > 0, 10000);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QTRY_COMPARE(router->currentRouteName(), QString("/PaintWidget"));
        auto *paint = qobject_cast<PaintWidget *>(router->currentPage());
        QVERIFY(paint);
        const qint64 pageId = paint->imageId();
        QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);

        // Two strokes, then save the draft.
        QuilloPainter *view = paint->painterView();
        QTRY_VERIFY(view->width() > 100);
        drag(view, QPoint(30, 40), QPoint(view->width() - 30, 60));
        drag(view, QPoint(40, view->height() - 40), QPoint(view->width() / 2, view->height() / 2));
        QCOMPARE(paint->controller()->drawables().size(), 2);
        QSignalSpy notices(frame.notices(), &NoticeService::noticeShown);
        paint->saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
        QCOMPARE(notices.first().first().toString(), QString("Saved changes successfully!"));

        // Leave through the dialog: discard opens a new home screen.
        paint->backButton()->click();
        QVERIFY(router->isDialogOpen());
        router->currentPage()->findChild<QPushButton *>("discard")->click();
        QCOMPARE(router->currentRouteName(), QString("/home"));
        home = qobject_cast<HomeView *>(router->currentPage());
        QTest::keyClick(home, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); // to the last tab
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
        QVERIFY(reopened->controller()->drawables().isEmpty());
        // (a back request while a notice shows only closes the notice)
        QTRY_VERIFY_WITH_TIMEOUT(!frame.notices()->isShowing(), 10000);
        reopened->requestLeave(); // nothing new drawn: straight back
        QCOMPARE(router->currentRouteName(), QString("/home"));

        // Delete it behind the confirmation.
        QTest::mouseClick(drafts->grid()->viewport(), Qt::RightButton, {}, tile.center());
        QVERIFY(router->isDialogOpen());
        auto *confirm = qobject_cast<DraftDeleteDialog *>(router->currentPage());
        QVERIFY(confirm);
        confirm->yesButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(drafts->grid()->model()->rowCount(), 0, 10000);
        QCOMPARE(DraftImageProvider::db().getAllDraftImages().result().size(), 0);
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
