// The network picture view, rendered offscreen, against an HTTP server in
// the test process: the indicator while loading, the picture scaled to fit,
// the error icon on failure.
#include "app/modules/widgets/network_image_view.h"
#include "support/test_support.h"

#include <QHttpServer>
#include <QHttpServerResponse>
#include <QtConcurrent>
#include <QtTest>

namespace {
// Taller than wide, so in a wide view the height limits the scaling and bands stay free at both
// sides.
QByteArray redPng()
{
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    return TestSupport::pngOf(image);
}

// Counts pixels that are not fully transparent and have a lightness below 220. The area must lie
// inside the shot; QRect's bottom() and right() are inclusive, hence <=.
int inkIn(const QImage &shot, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += shot.pixelColor(x, y).alpha() > 0 && shot.pixelColor(x, y).lightness() < 220;
    return n;
}
} // namespace

class TestNetworkImageView : public QObject {
    Q_OBJECT

    QHttpServer m_server;
    quint16 m_port = 0;
    // The port is filled in first, so a percent sign in the path is not taken for a marker. An
    // empty path gives the bare server address.
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }

private slots:
    void initTestCase()
    {
        m_server.route("/slow.png", [] {
            // The server shares the view's thread, so sleeping in the handler itself would freeze
            // both. The worker's delay leaves time to catch the loading state.
            return QtConcurrent::run([] {
                QThread::msleep(300);
                return QHttpServerResponse("image/png", redPng());
            });
        });
        m_server.route("/missing.png",
                       [] { return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound); });
        // Port 0 lets the system choose a free one; listen() returns 0 on failure.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port);
    }

    void spinnerThenPictureScaledToFit()
    {
        NetworkImageView view(url("/slow.png"));
        view.resize(200, 100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.state(), NetworkImageView::State::Loading);
        QVERIFY(view.testAttribute(Qt::WA_TransparentForMouseEvents));
        const QImage spinning = view.grab().toImage();
        QVERIFY(inkIn(spinning, QRect(100 - 24, 50 - 24, 48, 48)) > 20);
        // A blank corner shows that the ink counted above is the indicator, not a filled
        // background.
        QCOMPARE(inkIn(spinning, QRect(0, 0, 60, 20)), 0);

        QTRY_COMPARE_WITH_TIMEOUT(view.state(), NetworkImageView::State::Ready, 5000);
        // 40 x 50 into 200 x 100: 80 x 100, centred.
        QCOMPARE(view.pictureRect(), QRect(60, 0, 80, 100));
        const QImage shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(100, 50), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(61, 2), QColor(Qt::red));
        // The picture covers columns 60 to 139, so 30 and 170 fall in the free bands.
        QVERIFY(shot.pixelColor(30, 50) != QColor(Qt::red));
        QVERIFY(shot.pixelColor(170, 50) != QColor(Qt::red));
    }

    void errorIconOnFailure_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("404") << QStringLiteral("%1/missing.png");
        QTest::newRow("file scheme") << QStringLiteral("file:///etc/hostname");
    }

    void errorIconOnFailure()
    {
        QFETCH(QString, address);
        // Only the 404 row has a marker for the server address; the file address is used as it
        // stands.
        NetworkImageView view(address.contains(QLatin1String("%1")) ? address.arg(url("")) : address);
        view.setErrorIconSize(32);
        view.resize(120, 120);
        view.show();
        QTRY_COMPARE_WITH_TIMEOUT(view.state(), NetworkImageView::State::Failed, 5000);
        QVERIFY(!view.errorString().isEmpty());
        QVERIFY(view.pictureRect().isEmpty());
        const QImage shot = view.grab().toImage();
        // The 32-pixel icon centred in 120 x 120 spans 44 to 75 both ways, so rows 0 to 39 must
        // stay empty.
        QVERIFY(inkIn(shot, QRect(60 - 16, 60 - 16, 32, 32)) > 20);
        QCOMPARE(inkIn(shot, QRect(0, 0, 120, 40)), 0);
    }
};

QTEST_MAIN(TestNetworkImageView)
#include "tst_network_image_view.moc"
