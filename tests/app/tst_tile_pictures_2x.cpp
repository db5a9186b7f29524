// Tile pictures on a screen of scale 2 (QT_SCALE_FACTOR=2, set before the
// application starts): a catalog tile, a draft tile and a My pages tile show
// the detail their source has at device pixels, not their pictures at 1x
// doubled.
#include "app/data/models/coloring_model.h"
#include "app/data/models/draft_image.h"
#include "app/data/models/draft_image_layers.h"
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/my_pages/bindings/my_pages_binding.h"
#include "app/modules/my_pages/page_opener.h"
#include "app/modules/my_pages/views/my_page_tile_model.h"
#include "app/modules/my_pages/views/my_pages_view.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/providers/draft_image_provider.h"
#include "config/translation/app_translation.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "platform/network_image_loader.h"
#include "support/test_support.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Grey noise: every pixel differs from its neighbours.
QImage detailedPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each call, so the share limits in the tests meet the
    // same picture on each run. Two greys out of 256 agree by chance about once in 256, so a 2x2
    // block of one grey hardly occurs in the source itself.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int g = int(random.bounded(256));
            image.setPixel(x, y, qRgb(g, g, g));
        }
    return image;
}

// Of the 2x2 blocks of device pixels in the middle of `box` (logical
// coordinates of a shot at scale 2), the share whose four pixels are equal.
double identicalBlocks(const QImage &shot, const QRect &box)
{
    const qreal ratio = shot.devicePixelRatio();
    // The box is turned into device pixels and loses a quarter of its size on each side, which
    // leaves the middle half. A box of 200x240 at (10, 20) becomes 400x480 at (20, 40) at ratio 2,
    // then 200x240 at (120, 160).
    const QRect middle = QRect(box.topLeft() * ratio, box.size() * ratio)
                             .adjusted(box.width() * ratio / 4, box.height() * ratio / 4,
                                       -box.width() * ratio / 4, -box.height() * ratio / 4);
    int blocks = 0, identical = 0;
    // Clearing the lowest bit starts the blocks at even coordinates, where the device pixels of
    // one logical pixel begin at ratio 2. Blocks shifted by one would straddle two logical pixels,
    // and a doubled picture would then look detailed. bottom() and right() are inclusive, so the
    // +1 tests keep the whole block inside.
    for (int y = middle.top() & ~1; y + 1 <= middle.bottom(); y += 2)
        for (int x = middle.left() & ~1; x + 1 <= middle.right(); x += 2) {
            const QRgb p = shot.pixel(x, y);
            ++blocks;
            identical +=
                shot.pixel(x + 1, y) == p && shot.pixel(x, y + 1) == p && shot.pixel(x + 1, y + 1) == p;
        }
    // With nothing to measure the answer is 1.0, the worst score, so an empty or misplaced box
    // fails the callers' limit instead of passing it.
    return blocks ? double(identical) / blocks : 1.0;
}
} // namespace

// The three tests put the same 800x1000 noise through different sources: HTTP, the draft database
// and the page opener. Each then waits until the tile's picture is ready, grabs the grid's
// viewport and measures the share of identical blocks.
class TestTilePictures2x : public QObject {
    Q_OBJECT

    QHttpServer m_server;
    quint16 m_port = 0;

private slots:
    void initTestCase()
    {
        // QT_SCALE_FACTOR multiplies the scale the platform already reports, so a screen that has
        // 2 by itself would come out at 4. The block measure holds for 2 only, and a failure here
        // keeps the tests from running.
        QVERIFY(qFuzzyCompare(qApp->devicePixelRatio(), 2.0));
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Drafts left by an earlier run would add tiles, and the draft test waits for exactly one
        // row. The file has to go before that test opens the database.
        QFile::remove(DraftImageProvider::defaultPath());
        const QByteArray png = TestSupport::pngOf(detailedPicture({800, 1000}));
        // The bytes are captured by value because the route answers requests long after this
        // function has returned.
        m_server.route("/noise.png", [png] { return QHttpServerResponse("image/png", png); });
        // Port 0 lets the system choose a free port, so parallel runs don't collide. The chosen
        // port is what the catalog test builds its address from, and 0 means that listening
        // failed.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port);
    }

    void cleanupTestCase() { NetworkImageLoader::release(); }

    void catalogTileHasDetailAtDevicePixels()
    {
        const QString url = QStringLiteral("http://127.0.0.1:%1/noise.png").arg(m_port);
        // The panel is given the address of this list, so the list is declared first and outlives
        // it.
        RxList<ColoringImage> list;
        list.append(ColoringImage::fromJson(
            QJsonObject{{QStringLiteral("id"), 1},
                        {QStringLiteral("name"), QStringLiteral("Noise")},
                        {QStringLiteral("image_url"), url},
                        {QStringLiteral("coloring_url"), url},
                        {QStringLiteral("created_at"), QStringLiteral("2024-01-01")},
                        {QStringLiteral("updated_at"), QStringLiteral("2024-01-01")}}));
        CatalogGridPanel panel(&list, CatalogGridPanel::Tiles::Pages, CatalogGridView::Columns::Standard);
        panel.resize(1100, 600);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        CatalogGridView *grid = panel.grid();
        // The picture comes over HTTP and is decoded while the event loop runs, so its state is
        // polled. A grab made earlier could show a tile without the noise.
        QTRY_VERIFY_WITH_TIMEOUT(grid->picture(url, QSize(10, 10)).state == CatalogGridView::Picture::Ready,
                                 20000);
        grid->viewport()->repaint();
        const QImage shot = grid->viewport()->grab().toImage();
        // The grab has to carry the device pixels. At ratio 1 the 2x2 blocks would span four
        // logical pixels and the share would say nothing about doubling.
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        const double share = identicalBlocks(shot, grid->tileRect(0).adjusted(12, 12, -12, -12));
        qInfo("catalog tile: %.1f %% of 2x2 blocks identical", 100 * share);
        // A picture made at 1x and doubled fills each block with one colour and scores near 1,
        // while noise drawn at device pixels scores far lower. The limit lies between the two and
        // leaves room for blocks that agree by chance after scaling.
        QVERIFY2(share < 0.6, qPrintable(QString::number(share)));
    }

    void draftTileHasDetailAtDevicePixels()
    {
        // The draft is written straight to the database before the page exists. Waiting for the
        // save to finish ensures that the row is there when the page loads its tiles.
        DraftImageProvider::db()
            .saveDraft(DraftImage(5,
                                  DraftImage::encodePicture(TestSupport::pngOf(detailedPicture({800, 1000}))),
                                  {}, {}),
                       {})
            .waitForFinished();
        ScreenFrame frame;
        frame.resize(1100, 700);
        frame.router()->addRoute({"/draft-image", [] { return static_cast<QWidget *>(new DraftImageView); },
                                  std::make_shared<DraftImageBinding>()});
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.router()->toNamed("/draft-image");
        auto *view = qobject_cast<DraftImageView *>(frame.router()->currentPage());
        QVERIFY(view);
        // Both conditions are needed: the row can be there before its picture has been read, and a
        // grab at that moment would not measure the picture.
        QTRY_VERIFY_WITH_TIMEOUT(view->tiles()->rowCount() == 1 && view->shownTilesReady(), 20000);
        // Read for the tile's picture area at the screen's scale, which
        // needs all of the stored thumbnail (512 on its long side).
        const QSize thumbnail = view->tiles()->thumbnailAt(0).size();
        // The source is taller than wide, so its height is the long side: 800x1000 shrinks to
        // about 410x512. A smaller height would mean that the tile was given a reduced copy.
        QCOMPARE(thumbnail.height(), DraftImageLayers::thumbnailSide);
        view->grid()->viewport()->repaint();
        const QImage shot = view->grid()->viewport()->grab().toImage();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        const QRect tile = view->grid()->tileRect(0);
        // The lowest quarter of the tile is left out to stay within the picture. A tile of 240x320
        // gives a box of 216x228, of which identicalBlocks reads the middle 216x228 device pixels.
        const double share = identicalBlocks(shot, tile.adjusted(12, 12, -12, -tile.height() / 4));
        qInfo("draft tile: %.1f %% of 2x2 blocks identical, thumbnail %dx%d", 100 * share, thumbnail.width(),
              thumbnail.height());
        QVERIFY2(share < 0.6, qPrintable(QString::number(share)));
    }

    void myPagesTileHasDetailAtDevicePixels()
    {
        ScreenFrame frame;
        frame.resize(1100, 700);
        frame.router()->addRoute({"/my-pages", [] { return static_cast<QWidget *>(new MyPagesView); },
                                  std::make_shared<MyPagesBinding>()});
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // One's own picture, kept in My pages as the app keeps it (it opens
        // on the coloring screen too).
        QSignalSpy kept(PageOpener::instance(), &PageOpener::pageKept);
        // The spy is connected before this call so that the signal can't be missed.
        PageOpener::instance()->openBytes(TestSupport::pngOf(detailedPicture({800, 1000})),
                                          QStringLiteral("noise.png"));
        // wait() returns true only for a signal that arrives during the wait, so pageKept has to
        // come from the event loop and not from within openBytes. The page list is opened only
        // after this, when the page has been kept.
        QVERIFY(kept.wait(20000));
        // Opening the picture may have put another screen on the stack. Clearing all routes makes
        // the My pages view the current page, which the cast below depends on.
        frame.router()->offAllAndToNamed("/my-pages");
        auto *view = qobject_cast<MyPagesView *>(frame.router()->currentPage());
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->tiles()->rowCount() == 1 && view->shownTilesReady(), 20000);
        // The tile's picture area at the screen's scale takes all of the
        // stored thumbnail.
        const QSize thumbnail = view->tiles()->thumbnailAt(0).size();
        QCOMPARE(thumbnail.height(), DraftImageLayers::thumbnailSide);
        view->grid()->viewport()->repaint();
        const QImage shot = view->grid()->viewport()->grab().toImage();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        const QRect tile = view->grid()->tileRect(0);
        const double share = identicalBlocks(shot, tile.adjusted(12, 12, -12, -tile.height() / 4));
        qInfo("My pages tile: %.1f %% of 2x2 blocks identical, thumbnail %dx%d", 100 * share,
              thumbnail.width(), thumbnail.height());
        QVERIFY2(share < 0.6, qPrintable(QString::number(share)));
    }
};

// This is written out instead of using QTEST_MAIN because Qt reads the scale factor while the
// QApplication is constructed, and the variable must be in the environment by then.
int main(int argc, char **argv)
{
    // A screen of scale 2, as on a 2x monitor.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestTilePictures2x test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tile_pictures_2x.moc"
