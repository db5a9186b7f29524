#include "app/helper/dio_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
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
#include "platform/network_image_loader.h"
#include "support/draft_rows.h"
#include "support/app_texts.h"
#include "support/catalog_test_server.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QNetworkDiskCache>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// The catalog without its host: what was seen before is shown from the disk
// cache, pages open and can be colored and saved, and the cache's faults
// (an answer gone bad, a directory that cannot be written) never show.
class TestOffline : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    static void drag(QWidget *w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(w, from + (to - from) * i / 10);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

    static void addRoutes(ScreenFrame &frame)
    {
        for (const RouteDefinition &r : AppPages::routes())
            frame.router()->addRoute(r);
    }

    // The tiles fully in view.
    static int tilesInView(CatalogGridView *grid)
    {
        int n = 0;
        while (n < grid->model()->rowCount() && grid->viewport()->rect().contains(grid->tileRect(n)))
            ++n;
        return n;
    }

    // Each of the first `n` tiles shows its picture (not its placeholder).
    static bool picturesShown(CatalogGridView *grid, int n)
    {
        for (int row = 0; row < n; ++row) {
            const QString url = grid->model()->index(row, 0).data(CatalogGridModel::ImageUrlRole).toString();
            if (grid->picture(url, grid->tileRect(row).size()).state != CatalogGridView::Picture::Ready)
                return false;
        }
        return true;
    }

    static QList<QColor> tileCentres(CatalogGridView *grid, int n)
    {
        const QImage shot = grid->viewport()->grab().toImage();
        QList<QColor> colours;
        for (int row = 0; row < n; ++row)
            colours << shot.pixelColor(grid->tileRect(row).center());
        return colours;
    }

    static bool hasDraft(qint64 id)
    {
        const auto drafts = DraftRows::getAllDraftImages(DraftImageProvider::db()).result();
        return std::any_of(drafts.cbegin(), drafts.cend(), [id](const DraftImage &d) { return d.id == id; });
    }

    // A fill and a stroke on an open page, then the draft saved.
    static void colorAndSave(ScreenFrame &frame, PaintWidget *paint)
    {
        QuilloPainter *view = paint->painterView();
        QTRY_VERIFY(view->width() > 100);
        paint->selectFill();
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 3, view->height() / 3));
        QTRY_COMPARE_WITH_TIMEOUT(paint->controller()->drawables().size(), 1, 10000);
        paint->selectDraw();
        drag(view, QPoint(30, 40), QPoint(view->width() - 30, view->height() - 40));
        QTRY_COMPARE_WITH_TIMEOUT(paint->controller()->drawables().size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!frame.notices()->isShowing(), 10000);
        QSignalSpy notices(frame.notices(), &NoticeService::noticeShown);
        paint->saveButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
        QCOMPARE(notices.first().first().toString(), QString("Saved changes successfully!"));
        QTRY_VERIFY_WITH_TIMEOUT(hasDraft(paint->imageId()), 10000);
    }

    // Stops the server; the app keeps asking at its address.
    static void stop(std::unique_ptr<CatalogTestServer> &server)
    {
        const QString origin = server->origin();
        server.reset();
        QVERIFY(CatalogOrigin::setOrigin(origin, nullptr));
    }

    // The newest list as a fresh controller fetches it.
    static int newestCount()
    {
        NewestImageController c;
        QSignalSpy finished(&c, &NewestImageController::firstFetchFinished);
        c.onInit();
        if (!finished.wait(10000) && finished.isEmpty())
            return -1;
        return int(c.images().size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Cache, drafts and settings of this run only.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        QCoreApplication::setOrganizationName("Kelvory");
        QCoreApplication::setApplicationName("Kelvory");
        TestSupport::useAppTextsInEnglish();
        SharedPreference::init();
    }

    void init() { ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi); }

    // Browse the newest tab and open a page; then, the host gone and the
    // screens, the picture loader and its network made anew, the same tab
    // shows the same pages with their pictures, says the app is offline,
    // and the page opens, takes a fill and a stroke and saves its draft.
    void seenPagesWorkWithoutTheHost()
    {
        auto catalog = std::make_unique<LocalCatalogService>();
        QVERIFY(catalog->listen());
        QVERIFY(CatalogOrigin::setOrigin(catalog->origin(), nullptr));
        int rows = 0;
        int shown = 0;
        QList<QColor> centres;
        qint64 pageId = 0;
        {
            ScreenFrame frame;
            frame.resize(1000, 800);
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            addRoutes(frame);
            frame.router()->toNamed("/home");
            auto *home = qobject_cast<HomeView *>(frame.router()->currentPage());
            QVERIFY(home);
            CatalogGridView *grid = nullptr;
            QTRY_VERIFY((grid = home->page(0)->findChild<CatalogGridView *>()));
            QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() > 0, 10000);
            rows = grid->model()->rowCount();
            shown = tilesInView(grid);
            QVERIFY(shown > 0);
            QTRY_VERIFY_WITH_TIMEOUT(picturesShown(grid, shown), 20000);
            QTRY_VERIFY((centres = tileCentres(grid, shown), true));

            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
            QTRY_COMPARE(frame.router()->currentRouteName(), QString("/PaintWidget"));
            auto *paint = qobject_cast<PaintWidget *>(frame.router()->currentPage());
            QVERIFY(paint);
            pageId = paint->imageId();
            QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);
            auto *page = qobject_cast<NetworkImageView *>(paint->painterView()->child());
            QVERIFY(page);
            QTRY_COMPARE_WITH_TIMEOUT(page->state(), NetworkImageView::State::Ready, 10000);
        }

        catalog.reset();
        delete NetworkImageLoader::instance();

        ScreenFrame frame;
        frame.resize(1000, 800);
        QSignalSpy notices(frame.notices(), &NoticeService::noticeShown);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        addRoutes(frame);
        frame.router()->toNamed("/home");
        auto *home = qobject_cast<HomeView *>(frame.router()->currentPage());
        QVERIFY(home);
        CatalogGridView *grid = nullptr;
        QTRY_VERIFY((grid = home->page(0)->findChild<CatalogGridView *>()));
        QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() == rows, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(picturesShown(grid, shown), 20000);
        QTRY_COMPARE(tileCentres(grid, shown), centres);
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
        QCOMPARE(notices.first().first().toString(), tr_("networkError"));

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QTRY_COMPARE(frame.router()->currentRouteName(), QString("/PaintWidget"));
        auto *paint = qobject_cast<PaintWidget *>(frame.router()->currentPage());
        QVERIFY(paint);
        QCOMPARE(paint->imageId(), pageId);
        auto *page = qobject_cast<NetworkImageView *>(paint->painterView()->child());
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), NetworkImageView::State::Ready, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);
        colorAndSave(frame, paint);
    }

    // A page whose background picture cannot be had opens on a plain white
    // area of the page picture's proportions, and can be colored and saved.
    void pageWithoutBackgroundOpensOnPlainArea()
    {
        auto server = std::make_unique<CatalogTestServer>();
        QVERIFY(server->start());
        QJsonObject record = CatalogTestServer::record(77);
        record.insert("image_url", server->origin() + "/thumb.png");
        record.insert("coloring_url", server->origin() + "/page.png");
        server->on("/api/v1/coloring_images", ScriptedReply::json(CatalogTestServer::page({record}, 1)));
        QImage clear(300, 400, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        ScriptedReply picture;
        picture.body = TestSupport::pngOf(clear);
        picture.contentType = "image/png";
        server->on("/thumb.png", picture);
        server->on("/page.png", picture);
        // The background's address is left unanswered (404).

        ScreenFrame frame;
        frame.resize(1000, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        addRoutes(frame);
        frame.router()->toNamed("/home");
        auto *home = qobject_cast<HomeView *>(frame.router()->currentPage());
        CatalogGridView *grid = nullptr;
        QTRY_VERIFY((grid = home->page(0)->findChild<CatalogGridView *>()));
        QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() == 1, 10000);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QTRY_COMPARE(frame.router()->currentRouteName(), QString("/PaintWidget"));
        auto *paint = qobject_cast<PaintWidget *>(frame.router()->currentPage());
        QVERIFY(paint);
        QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);
        QCOMPARE(paint->backgroundImage()->size(), QSize(300, 400));
        QCOMPARE(paint->backgroundImage()->pixelColor(150, 200), QColor(Qt::white));
        QVERIFY(!server->requestsTo(QString::fromUtf8(BuildSettings::backgroundPath)).isEmpty());
        colorAndSave(frame, paint);
    }

    // A kept answer that no longer reads is not shown, and is dropped from
    // the cache.
    void unreadableKeptAnswerIsDropped_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("not JSON") << QByteArray(R"({"coloring_images": [{"id": 1,)");
        QTest::newRow("no list") << QByteArray(R"({"pagination": {"total_pages": 1}, "coloring_images": 7})");
    }
    void unreadableKeptAnswerIsDropped()
    {
        QFETCH(QByteArray, kept);
        auto server = std::make_unique<CatalogTestServer>();
        QVERIFY(server->start());
        server->on("/api/v1/coloring_images",
                   ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 3), 1)));
        QCOMPARE(newestCount(), 3);
        QCOMPARE(server->requests().size(), 1);
        const RecordedRequest asked = server->requests().first();
        const QUrl url(server->origin() + asked.path + "?" + QString::fromLatin1(asked.rawQuery));

        // The kept answer goes bad on disk.
        {
            QNetworkDiskCache cache;
            cache.setCacheDirectory(DioHelper::instance().cacheDirectory());
            const QNetworkCacheMetaData meta = cache.metaData(url);
            QVERIFY2(meta.isValid(), qPrintable(url.toString()));
            QIODevice *device = cache.prepare(meta);
            QVERIFY(device);
            device->write(kept);
            cache.insert(device);
        }
        stop(server);
        QCOMPARE(newestCount(), 0);
        QNetworkDiskCache cache;
        cache.setCacheDirectory(DioHelper::instance().cacheDirectory());
        QVERIFY(!cache.metaData(url).isValid());
    }

    // A cache directory that cannot be written: lists and pictures come from
    // the host as without a cache; without the host nothing is kept to show.
    void unwritableCacheDirectory_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only directory") << QString("read-only");
        QTest::newRow("below a file") << QString("below a file");
    }
    void unwritableCacheDirectory()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString cacheDir;
        if (kind == QLatin1String("read-only")) {
            cacheDir = dir.filePath("cache");
            QVERIFY(QDir().mkpath(cacheDir));
            QVERIFY(QFile::setPermissions(cacheDir, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QFile file(dir.filePath("file"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            cacheDir = file.fileName() + "/cache";
        }
        auto restore = qScopeGuard([cacheDir] {
            DioHelper::instance().setCacheDirectory(QString());
            QFile::setPermissions(cacheDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        DioHelper::instance().setCacheDirectory(cacheDir + "/catalog");

        auto server = std::make_unique<CatalogTestServer>();
        QVERIFY(server->start());
        server->on("/api/v1/coloring_images",
                   ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 3), 1)));
        QImage blue(40, 50, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        ScriptedReply picture;
        picture.body = TestSupport::pngOf(blue);
        picture.contentType = "image/png";
        server->on("/p.png", picture);
        const QUrl pictureUrl(server->origin() + "/p.png");
        auto loadPicture = [&] {
            NetworkImageLoader loader(cacheDir + "/images");
            QImage image;
            QString error;
            bool done = false;
            loader.load(pictureUrl, &loader, [&](const QImage &i, const QString &e) {
                image = i;
                error = e;
                done = true;
            });
            [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 10000); }();
            return std::pair{image, error};
        };

        QCOMPARE(newestCount(), 3);
        const auto [image, error] = loadPicture();
        QCOMPARE(error, QString());
        QCOMPARE(image.pixelColor(20, 25), QColor(Qt::blue));

        // (a read-only directory still takes writes from an administrator)
        if (kind == QLatin1String("read-only"))
            return;
        stop(server);
        QCOMPARE(newestCount(), 0);
        const auto [none, failure] = loadPicture();
        QVERIFY(none.isNull());
        QVERIFY(!failure.isEmpty());
    }
};

QTEST_MAIN(TestOffline)
#include "tst_offline.moc"
