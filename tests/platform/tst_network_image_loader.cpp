// The caching image loader against an HTTP server in the test process.
#include "platform/network_image_loader.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {
QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Result {
    bool called = false;
    QImage image;
    QString error;
};
} // namespace

class TestNetworkImageLoader : public QObject {
    Q_OBJECT

private:
    QHttpServer m_server;
    quint16 m_port = 0;
    QStringList m_requests;

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    static Result loadAndWait(NetworkImageLoader &loader, const QUrl &url)
    {
        Result r;
        QObject context;
        loader.load(url, &context, [&r](const QImage &image, const QString &error) {
            r.called = true;
            r.image = image;
            r.error = error;
        });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(r.called, 10000); }();
        return r;
    }

private slots:
    void initTestCase();
    void init() { m_requests.clear(); }
    void loadsOrRefuses_data();
    void loadsOrRefuses();
    void oneDownloadForManyWaitersAndMemoryHits();
    void diskCacheServesAFreshLoader();
    void destroyedContextIsNotCalled();
};

void TestNetworkImageLoader::initTestCase()
{
    auto cached = [](QHttpServerResponse r) {
        r.setHeader("Cache-Control", "public, max-age=3600");
        return r;
    };
    m_server.route("/ok.png", [this, cached](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return cached(QHttpServerResponse("image/png", png(QSize(40, 50), Qt::red)));
    });
    m_server.route("/big.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/png", png(QSize(300, 200), Qt::blue));
    });
    m_server.route("/text.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/png", QByteArray("this is not a picture at all"));
    });
    m_server.route("/missing.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/png", png(QSize(4, 4), Qt::red),
                                   QHttpServerResponse::StatusCode::NotFound);
    });
    m_server.route("/huge-body.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/png", QByteArray(3 * 1024 * 1024, 'x'));
    });
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    QVERIFY(m_port);
}

void TestNetworkImageLoader::loadsOrRefuses_data()
{
    QTest::addColumn<QString>("address"); // "%1" is the server's origin
    QTest::addColumn<QSize>("size");      // empty: must fail
    QTest::addColumn<QString>("error");   // part of the error text
    QTest::addColumn<int>("requests");

    QTest::newRow("ok") << "%1/ok.png" << QSize(40, 50) << "" << 1;
    QTest::newRow("404") << "%1/missing.png" << QSize() << "Not Found" << 1;
    QTest::newRow("not an image") << "%1/text.png" << QSize() << "not a picture" << 1;
    QTest::newRow("decoded size over the limit") << "%1/big.png" << QSize() << "too large: 300 x 200" << 1;
    QTest::newRow("body over the limit") << "%1/huge-body.png" << QSize() << "larger than" << 1;
    QTest::newRow("file scheme") << "file:///etc/hostname" << QSize() << "only http and https" << 0;
    QTest::newRow("file scheme naming the server")
        << "file://127.0.0.1/ok.png" << QSize() << "only http and https" << 0;
    QTest::newRow("data scheme") << "data:image/png;base64,iVBORw0KGgo=" << QSize() << "only http and https"
                                 << 0;
    QTest::newRow("no scheme") << "/ok.png" << QSize() << "only http and https" << 0;
    QTest::newRow("empty") << "" << QSize() << "only http and https" << 0;
}

void TestNetworkImageLoader::loadsOrRefuses()
{
    QFETCH(QString, address);
    QFETCH(QSize, size);
    QFETCH(QString, error);
    QFETCH(int, requests);

    NetworkImageLoader loader(
        TestSupport::freshDir(QStringLiteral("image-cache-%1").arg(QTest::currentDataTag())));
    loader.setMaxPixels(300 * 200 - 1);
    loader.setMaxBytes(2 * 1024 * 1024);
    const QUrl target(address.contains(QLatin1String("%1")) ? address.arg(url(QString())) : address);
    const Result r = loadAndWait(loader, target);
    if (size.isEmpty()) {
        QVERIFY(r.image.isNull());
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
        QVERIFY(loader.cached(target).isNull());
    } else {
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.image.size(), size);
        QCOMPARE(r.image.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(loader.cached(target).size(), size);
    }
    QCOMPARE(m_requests.size(), requests);
}

void TestNetworkImageLoader::oneDownloadForManyWaitersAndMemoryHits()
{
    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-shared")));
    const QUrl target(url(QStringLiteral("/ok.png")));
    QObject context;
    int calls = 0;
    for (int i = 0; i < 3; ++i)
        loader.load(target, &context,
                    [&calls](const QImage &image, const QString &) { calls += !image.isNull(); });
    QVERIFY(loader.isLoading(target));
    QTRY_COMPARE(calls, 3);
    QCOMPARE(m_requests.size(), 1);

    // From memory: no request, and still never called synchronously.
    bool called = false;
    loader.load(target, &context, [&called](const QImage &, const QString &) { called = true; });
    QVERIFY(!called);
    QTRY_VERIFY(called);
    QCOMPARE(m_requests.size(), 1);
}

void TestNetworkImageLoader::diskCacheServesAFreshLoader()
{
    const QString dir = TestSupport::freshDir(QStringLiteral("image-cache-disk"));
    const QUrl target(url(QStringLiteral("/ok.png")));
    {
        NetworkImageLoader first(dir);
        QVERIFY(loadAndWait(first, target).error.isEmpty());
    }
    QCOMPARE(m_requests.size(), 1);
    QVERIFY(!QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    NetworkImageLoader second(dir);
    QVERIFY(second.cached(target).isNull());
    const Result r = loadAndWait(second, target);
    QCOMPARE(r.image.size(), QSize(40, 50));
    QCOMPARE(m_requests.size(), 1);
}

void TestNetworkImageLoader::destroyedContextIsNotCalled()
{
    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-context")));
    const QUrl target(url(QStringLiteral("/ok.png")));
    auto *gone = new QObject;
    bool goneCalled = false, keptCalled = false;
    QObject kept;
    loader.load(target, gone, [&goneCalled](const QImage &, const QString &) { goneCalled = true; });
    loader.load(target, &kept, [&keptCalled](const QImage &, const QString &) { keptCalled = true; });
    delete gone;
    QTRY_VERIFY(keptCalled);
    QVERIFY(!goneCalled);
}

QTEST_MAIN(TestNetworkImageLoader)
#include "tst_network_image_loader.moc"
