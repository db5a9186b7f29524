// The caching image loader against an HTTP server in the test process.
#include "platform/network_image_loader.h"
#include "support/hostile_http_server.h"
#include "support/process_memory.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {
// One flat colour, so a test can check any pixel and a large picture stays small as a PNG.
QByteArray png(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return TestSupport::pngOf(image);
}

// The flag separates "no answer yet" from an answer with a null image. Some callbacks fill the
// struct as {true, image, error}, so the order of the fields matters.
struct Result {
    bool called = false;
    QImage image;
    QString error;
};

// Occupies every thread of Qt's global pool until destroyed.
class GlobalPoolBlocker {
public:
    // Starts one task per thread; each reports that it runs and then blocks. The constructor
    // returns once all have reported, so from then on no thread of the pool is free.
    GlobalPoolBlocker()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i)
            pool->start([this] {
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_threads);
    }
    // The tasks use this object's semaphores, so they are released first and waited for before the
    // members go away.
    ~GlobalPoolBlocker()
    {
        m_release.release(m_threads);
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    int m_threads = 0;
    QSemaphore m_started, m_release;
};

// Counts exact matches of red, green and blue. Alpha is masked off, but fully transparent pixels
// are left out, since their colour is not visible.
int countPixels(const QImage &image, QRgb colour)
{
    int n = 0;
    // Gives the pixels in one known layout without premultiplied alpha, so half-transparent
    // colours compare by their true values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            n += qAlpha(argb.pixel(x, y)) > 0 && (argb.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}
} // namespace

class TestNetworkImageLoader : public QObject {
    Q_OBJECT

private:
    // The server belongs to the test's own thread: its handlers run while a test waits with events
    // running. That is why the members they share with the tests need no lock, and why a test that
    // blocked the thread would get no answer.
    QHttpServer m_server;
    quint16 m_port = 0;
    // The paths the handlers were asked for, in order. Tests read it to prove that a picture came
    // from a cache or that an address was refused before any request went out.
    QStringList m_requests;
    // Read when the request arrives, so a test must set it before it starts the load.
    QByteArray m_svg;

    // An empty path gives the bare origin, which the table of addresses relies on.
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    // Loads one picture and runs events until the callback comes or ten seconds pass; after a
    // timeout the result has its flag unset. The context ends with this function, so a late
    // callback cannot write to the local result.
    static Result loadAndWait(NetworkImageLoader &loader, const QUrl &url)
    {
        Result r;
        QObject context;
        loader.load(url, &context, [&r](const QImage &image, const QString &error) {
            r.called = true;
            r.image = image;
            r.error = error;
        });
        // On failure the macro returns without a value, which a function returning a Result cannot
        // do; the lambda gives it a void function to leave.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(r.called, 10000); }();
        return r;
    }

private slots:
    void initTestCase();
    // Runs before every test function and every data row, so request counts start from zero each
    // time.
    void init() { m_requests.clear(); }
    void loadsOrRefuses_data();
    void loadsOrRefuses();
    void oneDownloadForManyWaitersAndMemoryHits();
    void diskCacheServesAFreshLoader();
    void destroyedContextIsNotCalled();
    void endlessBodyIsCutAtTheCapWithLittleMemory();
    void slowHostsTimeOutAndFreeTheirConnections();
    void decodesStayOffTheGlobalPool();
    void oversizedPictureIsKeptScaledAndNotDecodedAgain();
    void decodingLeavesTheProcessWideLimitAlone();
    void svgDrawsNothingFromOutside_data();
    void svgDrawsNothingFromOutside();
};

// The routes are registered before the server listens, and the port is known only after that, so
// addresses can be built only once this has run.
void TestNetworkImageLoader::initTestCase()
{
    // An hour of freshness lets a disk cache answer without asking the server again.
    auto cached = [](QHttpServerResponse r) {
        r.setHeader("Cache-Control", "public, max-age=3600");
        return r;
    };
    m_server.route("/ok.png", [this, cached](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return cached(QHttpServerResponse("image/png", png(QSize(40, 50), Qt::red)));
    });
    // 300 x 200 is 60000 pixels, one more than the limit set in loadsOrRefuses.
    m_server.route("/big.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/png", png(QSize(300, 200), Qt::blue));
    });
    // The type claims a PNG, so the refusal has to come from the bytes themselves.
    m_server.route("/text.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/png", QByteArray("this is not a picture at all"));
    });
    // The body is a valid picture, so an error here can come only from the status.
    m_server.route("/missing.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/png", png(QSize(4, 4), Qt::red),
                                   QHttpServerResponse::StatusCode::NotFound);
    });
    m_server.route("/wide.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        // Not kept by the disk cache: every download reaches the server.
        QHttpServerResponse r("image/png", png(QSize(2000, 1000), Qt::green));
        r.setHeader("Cache-Control", "no-store");
        return r;
    });
    m_server.route("/picture.svg", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/svg+xml", m_svg);
    });
    // 3 MB, above the 2 MB limit the test sets; the content does not matter, since the size is
    // what gets it refused.
    m_server.route("/huge-body.png", [this](const QHttpServerRequest &req) {
        m_requests.append(req.url().path());
        return QHttpServerResponse("image/png", QByteArray(3 * 1024 * 1024, 'x'));
    });
    // Port 0 lets the system pick a free one, so runs side by side do not collide.
    m_port = m_server.listen(QHostAddress::LocalHost, 0);
    QVERIFY(m_port);
}

// The last column holds how many requests reach the server. Rows with 0 show that the scheme is
// checked before anything is sent, even where the address names this very host and an existing
// path.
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

    // Each row has a cache folder of its own, so an earlier row's picture cannot answer a later
    // one and spoil the request count.
    NetworkImageLoader loader(
        TestSupport::freshDir(QStringLiteral("image-cache-%1").arg(QTest::currentDataTag())));
    // 59999 pixels: /big.png is over by a single pixel, while /ok.png with 40 * 50 = 2000 passes.
    loader.setMaxPixels(300 * 200 - 1);
    loader.setMaxBytes(2 * 1024 * 1024);
    // Rows with the placeholder get the server's origin; the others are used as written, including
    // the empty one.
    const QUrl target(address.contains(QLatin1String("%1")) ? address.arg(url(QString())) : address);
    const Result r = loadAndWait(loader, target);
    if (size.isEmpty()) {
        QVERIFY(r.image.isNull());
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
        // A failure must not leave anything in the memory cache for this address.
        QVERIFY(loader.cached(target).isNull());
    } else {
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.image.size(), size);
        QCOMPARE(r.image.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(loader.cached(target).size(), size);
    }
    QCOMPARE(m_requests.size(), requests);
}

// Three loads are started before any event runs, so the later two find the first still under way
// and join it.
void TestNetworkImageLoader::oneDownloadForManyWaitersAndMemoryHits()
{
    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-shared")));
    const QUrl target(url(QStringLiteral("/ok.png")));
    QObject context;
    // Counts only callbacks that carry an image, so three failures could not pass for success.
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
    // No event has run since the load, so a callback made from inside load() would show here.
    QVERIFY(!called);
    QTRY_VERIFY(called);
    QCOMPARE(m_requests.size(), 1);
}

// The first loader ends with its block, and its memory cache with it; what the second one finds
// can come only from the folder they share.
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
    // Proves that the memory cache starts empty. Together with the unchanged request count below,
    // this leaves the disk as the source.
    QVERIFY(second.cached(target).isNull());
    const Result r = loadAndWait(second, target);
    QCOMPARE(r.image.size(), QSize(40, 50));
    QCOMPARE(m_requests.size(), 1);
}

// Both contexts wait for the same download and one is deleted before any event runs. The surviving
// callback tells when the answer has been delivered; without it the test could not say when to
// stop waiting.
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

// A host that sends a picture body without end, as fast as it can: the
// download stops at the byte limit and the process never holds much more.
void TestNetworkImageLoader::endlessBodyIsCutAtTheCapWithLittleMemory()
{
    // A negative value means that no figure can be had, and the memory check below would then mean
    // nothing.
    if (ProcessMemory::peakResident() < 0)
        QSKIP("this system does not tell the resident memory");
    HostileHttpServer host("image/png");
    QVERIFY(host.start());
    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-endless")));
    const qint64 before = ProcessMemory::resident();
    QElapsedTimer clock;
    clock.start();
    const Result r = loadAndWait(loader, QUrl(host.origin() + QStringLiteral("/endless.png")));
    const qint64 elapsed = clock.elapsed();
    QVERIFY(r.image.isNull());
    QVERIFY2(r.error.contains(QLatin1String("larger than")), qPrintable(r.error));
    // The host learns of the closed connection a little after the loader has answered, so this
    // waits for it.
    QTRY_COMPARE(host.streamsOpen(), 0); // the connection was dropped
    const qint64 peak = ProcessMemory::peakResident();
    const qint64 after = ProcessMemory::resident();
    // Shifting right by 20 turns bytes into whole megabytes.
    qInfo("endless picture body: cut after %lld ms; resident %lld MB before, peak %lld MB, %lld MB after; "
          "%lld MB sent by the host",
          elapsed, before >> 20, peak >> 20, after >> 20, host.bytesSent() >> 20);
    QVERIFY2(peak < 400LL * 1024 * 1024, qPrintable(QString::number(peak >> 20)));
    // The host could send no more than the limit and what the buffers on the way hold.
    QVERIFY2(host.bytesSent() < loader.maxBytes() + 64LL * 1024 * 1024,
             qPrintable(QString::number(host.bytesSent() >> 20)));
}

// Six pictures that trickle in from one host take all of its connections;
// they time out, and the next picture from the same host still arrives.
void TestNetworkImageLoader::slowHostsTimeOutAndFreeTheirConnections()
{
    // The trickling bodies are far from complete when the 1500 ms are up, so each of the six loads
    // must end by timeout.
    HostileHttpServer host("image/png");
    host.setBody(png(QSize(30, 20), Qt::red));
    host.setTrickleInterval(100);
    QVERIFY(host.start());
    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-trickle")));
    loader.setTransferTimeout(1500);

    QObject context;
    QStringList slowErrors;
    for (int i = 0; i < 6; ++i)
        loader.load(QUrl(host.origin() + QStringLiteral("/trickle/%1.png").arg(i)), &context,
                    [&slowErrors](const QImage &, const QString &error) { slowErrors.append(error); });
    // The last picture is asked for only when all six streams are open. Asked earlier, it could
    // take a connection of its own and prove nothing.
    QTRY_COMPARE(host.streamsOpen(), 6);
    Result ok;
    loader.load(QUrl(host.origin() + QStringLiteral("/after.png")), &context,
                [&ok](const QImage &image, const QString &error) {
                    ok = {true, image, error};
                });
    // The limit is well above 1500 ms, because the picture may have to wait for a slow load to
    // give up its connection first.
    QTRY_VERIFY_WITH_TIMEOUT(ok.called, 10000);
    QVERIFY2(ok.error.isEmpty(), qPrintable(ok.error));
    QCOMPARE(ok.image.size(), QSize(30, 20));
    QTRY_COMPARE(slowErrors.size(), 6);
    for (const QString &e : slowErrors)
        QVERIFY2(e.contains(QLatin1String("did not arrive within 1500 ms")), qPrintable(e));
    // Errors alone are not enough: the connections must be closed too, or they would stay taken on
    // the host's side.
    QTRY_COMPARE(host.streamsOpen(), 0);
}

// Qt's global pool is what the raster engine waits on: decoding never
// takes it, so a picture arrives even while every thread of it is busy.
void TestNetworkImageLoader::decodesStayOffTheGlobalPool()
{
    // Locals are destroyed in reverse order, so the blocker frees the pool before the loader goes.
    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-pool")));
    GlobalPoolBlocker blocked;
    Result r;
    QObject context;
    loader.load(QUrl(url(QStringLiteral("/ok.png"))), &context,
                [&r](const QImage &image, const QString &error) {
                    r = {true, image, error};
                });
    // The blocker is still alive here, so the picture has been decoded without a single thread of
    // the global pool.
    QTRY_VERIFY_WITH_TIMEOUT(r.called, 5000);
    QCOMPARE(r.image.size(), QSize(40, 50));
}

// A picture that would take more than its share of the memory cache is kept
// scaled down, proportions kept; it stays cached, so asking again neither
// downloads nor decodes it again.
void TestNetworkImageLoader::oversizedPictureIsKeptScaledAndNotDecodedAgain()
{
    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-oversized")));
    // A quarter of the budget is 1048576 bytes, at 4 bytes a pixel. For a picture twice as wide as
    // high, width * width / 2 = 262144 gives a width of about 724 and a height of 362.
    loader.setMemoryBudget(4 * 1024 * 1024); // a picture may keep 1 MB: 262144 pixels
    const QUrl target(url(QStringLiteral("/wide.png")));
    const Result r = loadAndWait(loader, target);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(r.image.sizeInBytes() <= loader.maxDecodedBytes());
    // The lower bound keeps the loader from shrinking far more than needed; the few pixels between
    // the bounds allow for rounding.
    QVERIFY2(r.image.width() >= 720 && r.image.width() <= 724, qPrintable(QString::number(r.image.width())));
    QCOMPARE(r.image.height(), r.image.width() / 2);
    QCOMPARE(r.image.pixelColor(r.image.width() / 2, r.image.height() / 2), QColor(Qt::green));
    QCOMPARE(loader.cached(target).size(), r.image.size());
    QCOMPARE(loadAndWait(loader, target).image.size(), r.image.size());
    // The answer is marked no-store, so the disk cache cannot hide a second download: a single
    // entry means that the second load was served from memory.
    QCOMPARE(m_requests, QStringList{QStringLiteral("/wide.png")});
}

// The loader's caps are its own: decoding leaves the allocation limit that
// every other picture reader of the process keeps to as it was.
void TestNetworkImageLoader::decodingLeavesTheProcessWideLimitAlone()
{
    // The limit is a static setting of QImageReader, shared by the whole process, so a change made
    // while decoding would still show after the load.
    const int before = QImageReader::allocationLimit();
    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-limit")));
    const Result r = loadAndWait(loader, QUrl(url(QStringLiteral("/wide.png"))));
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(QImageReader::allocationLimit(), before);
}

// Each element would cover the whole picture if it were drawn. %1 becomes the path of the red
// file, and %2 a complete SVG in base64 that names the same file.
void TestNetworkImageLoader::svgDrawsNothingFromOutside_data()
{
    QTest::addColumn<QString>("image"); // an <image> element; %1: the local file's path
    QTest::newRow("xlink:href, absolute path")
        << R"(<image x="0" y="0" width="100" height="100" xlink:href="%1"/>)";
    // The SVG 2 form; Qt 6.4 ignores it, later renderers follow it.
    QTest::newRow("href, absolute path") << R"(<image x="0" y="0" width="100" height="100" href="%1"/>)";
    QTest::newRow("path relative to the working folder")
        << R"(<image x="0" y="0" width="100" height="100" xlink:href="red.png"/>)";
    QTest::newRow("svg inside a data address, naming the file")
        << R"(<image x="0" y="0" width="100" height="100" xlink:href="data:image/svg+xml;base64,%2"/>)";
}

// A picture from the network never shows a local file, whatever the SVG
// names: the rest of the picture is drawn, the file is not.
void TestNetworkImageLoader::svgDrawsNothingFromOutside()
{
    QFETCH(QString, image);
    // SVG support is a plugin of Qt; without it the load would fail for a reason that has nothing
    // to do with this test.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        QSKIP("no SVG decoder here");
    const QString dir = TestSupport::freshDir(QStringLiteral("svg-local-file"));
    const QString local = dir + QStringLiteral("/red.png");
    // The file really exists, can be decoded and is opaque red, so a renderer that followed the
    // reference would leave red pixels.
    QImage red(100, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(local));
    const QByteArray inner =
        QStringLiteral(
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
            R"(width="100" height="100"><image width="100" height="100" xlink:href="%1"/></svg>)")
            .arg(local)
            .toUtf8();
    // The element sits between two blue bars. The first bar, 100 x 20 at the bottom, would be
    // covered if the file were drawn; the second, 100 x 10 at the top, shows that drawing went on
    // after the element.
    m_svg =
        QByteArray(R"(<?xml version="1.0"?>)"
                   R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                   R"(width="100" height="100" viewBox="0 0 100 100">)"
                   R"(<rect x="0" y="80" width="100" height="20" fill="#0000ff"/>)") +
        QString(image)
            .replace(QLatin1String("%1"), local)
            .replace(QLatin1String("%2"), QString::fromLatin1(inner.toBase64()))
            .toUtf8() +
        R"(<rect x="0" y="0" width="100" height="10" fill="#0000ff"/></svg>)";

    NetworkImageLoader loader(TestSupport::freshDir(QStringLiteral("image-cache-svg")));
    const QString previous = QDir::currentPath();
    // Makes the relative row meaningful: red.png can be found from here. The old folder is
    // restored before the checks, because a failing check leaves the function at once.
    QDir::setCurrent(dir);
    const Result r = loadAndWait(loader, QUrl(url(QStringLiteral("/picture.svg"))));
    QDir::setCurrent(previous);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.image.size(), QSize(100, 100));
    QCOMPARE(countPixels(r.image, qRgb(255, 0, 0)), 0);
    // The bars hold 100 * 20 + 100 * 10 = 3000 pixels; up to 100 may differ, for instance where
    // edges are smoothed.
    QVERIFY(countPixels(r.image, qRgb(0, 0, 255)) >= 2900);
}

QTEST_MAIN(TestNetworkImageLoader)
#include "tst_network_image_loader.moc"
