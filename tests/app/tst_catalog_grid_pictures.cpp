// Tile pictures of the catalog grid, rendered offscreen, against an HTTP
// server in the test process.
#include "app/data/models/coloring_model.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "platform/network_image_loader.h"
#include "support/test_support.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QtTest>

class TestCatalogGridPictures : public QObject {
    Q_OBJECT

    QHttpServer m_server;
    quint16 m_port = 0;
    QByteArray m_huge; // 6000 x 6000, a few hundred kilobytes of PNG
    QHash<QString, int> m_requests;

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

private slots:
    // The shared loader and its network threads go while the application is
    // whole, not among its children as it is torn down.
    void cleanupTestCase() { NetworkImageLoader::release(); }
    void initTestCase()
    {
        QImage image(6000, 6000, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        m_huge = TestSupport::pngOf(image);
        QVERIFY(!m_huge.isEmpty());
        m_server.route("/huge/<arg>", [this](const QString &name, const QHttpServerRequest &request) {
            ++m_requests[request.url().path()];
            Q_UNUSED(name);
            // Not kept by the disk cache: every download reaches the server.
            QHttpServerResponse r("image/png", m_huge);
            r.setHeader("Cache-Control", "no-store");
            return r;
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port);
    }

    // Pictures far larger than the loader's memory budget are shown in their
    // tiles and fetched and decoded once each, not again and again.
    void hugePicturesAreShownAndFetchedOnce()
    {
        QVERIFY(qint64(6000) * 6000 * 4 > NetworkImageLoader::defaultMemoryBudget);
        constexpr int count = 4;
        RxList<ColoringImage> list;
        for (int i = 0; i < count; ++i)
            list.append(ColoringImage::fromJson(
                QJsonObject{{QStringLiteral("id"), i + 1},
                            {QStringLiteral("name"), QStringLiteral("Huge %1").arg(i)},
                            {QStringLiteral("image_url"), url(QStringLiteral("/huge/%1.png").arg(i))},
                            {QStringLiteral("coloring_url"), url(QStringLiteral("/huge/%1.png").arg(i))},
                            {QStringLiteral("created_at"), QStringLiteral("2024-01-01")},
                            {QStringLiteral("updated_at"), QStringLiteral("2024-01-01")}}));
        CatalogGridPanel panel(&list, CatalogGridPanel::Tiles::Pages, CatalogGridView::Columns::Four);
        panel.resize(1100, 500); // four columns
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        CatalogGridView *grid = panel.grid();

        auto bluePictures = [grid] {
            const QImage shot = grid->viewport()->grab().toImage();
            int shown = 0;
            for (int row = 0; row < count; ++row)
                shown += shot.pixelColor(grid->tileRect(row).center()) == QColor(0, 0, 255);
            return shown;
        };
        QTRY_COMPARE_WITH_TIMEOUT(bluePictures(), count, 60000);
        // Painting goes on, and the tiles change size, without asking again.
        for (int i = 0; i < 10; ++i) {
            grid->viewport()->repaint();
            QTest::qWait(100);
        }
        panel.resize(1200, 560);
        QTRY_COMPARE(bluePictures(), count);
        for (int i = 0; i < 10; ++i) {
            grid->viewport()->repaint();
            QTest::qWait(100);
        }
        QCOMPARE(m_requests.size(), count);
        for (auto it = m_requests.cbegin(); it != m_requests.cend(); ++it)
            QVERIFY2(it.value() == 1,
                     qPrintable(QStringLiteral("%1 asked %2 times").arg(it.key()).arg(it.value())));
    }
};

QTEST_MAIN(TestCatalogGridPictures)
#include "tst_catalog_grid_pictures.moc"
