// The local catalog service, started in-process and asked over HTTP.
#include "catalog_server/local_catalog_service.h"
#include "config/build_settings.h"
#include "support/process_memory.h"
#include "support/test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSet>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <memory>
#include <vector>

namespace {
// What get() brings back. status is 0 when no HTTP status came; json() gives an empty object when
// the body is not a JSON object, so later lookups yield defaults and the compares fail instead of
// crashing.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};
} // namespace

// Each test makes its own LocalCatalogService, calls listen() and then asks it at origin() or
// port(), either through get() or over plain sockets where the exact bytes or the closing of the
// connection matter. The waits for answers run an event loop rather than block, so sockets handled
// on this thread go on being served meanwhile. m_net is the one object the tests share.
class TestLocalCatalogService : public QObject {
    Q_OBJECT

private:
    QNetworkAccessManager m_net;

    // Runs a local event loop until the reply finishes or 10 seconds pass. An error status such as
    // 404 finishes like any other, so its status and body are read the same way. After a timeout
    // the fields are taken from the unfinished reply, and status is 0 if no head had arrived.
    Answer get(const QString &url)
    {
        QNetworkReply *reply = m_net.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        reply->deleteLater();
        return a;
    }

    // Sends `request` as it is over a new connection; the status of the
    // answer (0: none came), and whether the service then closed the connection.
    struct RawAnswer {
        int status = 0;
        bool closed = false;
    };
    static RawAnswer exchange(quint16 port, const QByteArray &request, int lingerMs = 0)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return {};
        RawAnswer a;
        connect(&socket, &QTcpSocket::disconnected, &socket, [&a] { a.closed = true; });
        // write() just queues the bytes; they go out while qWait() below runs the event loop. An
        // answer that comes before the whole request is sent is therefore seen at once, which
        // matters for a 10 MB request refused early.
        socket.write(request);
        QByteArray answer;
        QDeadlineTimer deadline(20000);
        // Ends at the blank line that closes the head, so the body is not waited for. Reading
        // comes after the wait, so bytes that arrive together with the close are still collected
        // in the same round.
        while (!answer.contains("\r\n\r\n") && !deadline.hasExpired() && !a.closed) {
            QTest::qWait(5);
            answer += socket.readAll();
        }
        // "HTTP/1.1 " has 9 characters, so the three digits start at index 9: "HTTP/1.1 414 ..."
        // gives 414.
        a.status = answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
        // With lingerMs 0 this deadline has expired at once, the loop is skipped, and closed tells
        // just what was seen up to the answer.
        QDeadlineTimer linger(lingerMs);
        while (!a.closed && !linger.hasExpired())
            QTest::qWait(20);
        return a;
    }

    // Keeps the order of the list, as the tests compare order too. An item without a numeric id
    // gives 0.
    static QList<qint64> ids(const QJsonArray &list)
    {
        QList<qint64> out;
        for (const auto &v : list)
            out.append(v.toObject().value(QStringLiteral("id")).toInteger());
        return out;
    }

private slots:
    void pagesArePagedWithAbsolutePictureAddresses();
    void popularIsAnotherOrderOfTheSamePages();
    void searchMatchesNamesInEitherLanguage_data();
    void searchMatchesNamesInEitherLanguage();
    void booksHoldEntriesThatHoldPages();
    void picturesAreRenderedAsPromised();
    void folderSourcesAreChosenAndCleaned();
    void badRequestsGetClearAnswers_data();
    void badRequestsGetClearAnswers();
    void requestsAreKeptOnlyWhenAsked();
    void longAddressesAndHeadsAreRefused_data();
    void longAddressesAndHeadsAreRefused();
    void idleConnectionsAreClosed();
    void longQueriesLeaveNoMemoryBehind();
};

void TestLocalCatalogService::pagesArePagedWithAbsolutePictureAddresses()
{
    LocalCatalogService service;
    // Eight pictures at three a page make 3 pages, holding 3, 3 and 2.
    service.setPageSize(3);
    QVERIFY(service.listen());
    const int count = int(service.library().pictures().size());
    QCOMPARE(count, 8);

    QList<qint64> seen;
    // Goes one page past the last: page 4 must answer 200 with an empty list and the same
    // total_pages, not an error.
    for (int page = 1; page <= 4; ++page) {
        const Answer a = get(service.origin() + QStringLiteral("/api/v1/coloring_images?page=%1").arg(page));
        QCOMPARE(a.status, 200);
        QVERIFY(a.contentType.startsWith("application/json"));
        const QJsonObject o = a.json();
        QCOMPARE(
            o.value(QStringLiteral("pagination")).toObject().value(QStringLiteral("total_pages")).toInt(), 3);
        QVERIFY(
            o.value(QStringLiteral("pagination")).toObject().value(QStringLiteral("total_pages")).isDouble());
        const QJsonArray items = o.value(QStringLiteral("coloring_images")).toArray();
        QCOMPARE(items.size(), page < 3 ? 3 : page == 3 ? 2 : 0);
        for (const auto &v : items) {
            const QJsonObject item = v.toObject();
            QVERIFY(item.value(QStringLiteral("id")).isDouble());
            QVERIFY(!item.value(QStringLiteral("name")).toString().isEmpty());
            QVERIFY(item.value(QStringLiteral("created_at")).isString());
            QVERIFY(item.value(QStringLiteral("updated_at")).isString());
            for (const char *key : {"image_url", "coloring_url"}) {
                // A relative address would have no scheme, host or port here, so the three checks
                // also prove that the address is absolute and leads back to this very service.
                const QUrl url(item.value(QLatin1String(key)).toString());
                QCOMPARE(url.scheme(), QStringLiteral("http"));
                QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
                QCOMPARE(url.port(), int(service.port()));
            }
        }
        seen += ids(items);
    }
    // Newest first, each page once.
    QCOMPARE(seen, (QList<qint64>{8, 7, 6, 5, 4, 3, 2, 1}));
    // "page" defaults to 1.
    QCOMPARE(ids(get(service.origin() + QStringLiteral("/api/v1/coloring_images"))
                     .json()
                     .value(QStringLiteral("coloring_images"))
                     .toArray()),
             (QList<qint64>{8, 7, 6}));
}

void TestLocalCatalogService::popularIsAnotherOrderOfTheSamePages()
{
    LocalCatalogService service;
    // A page size far above the number of pictures puts the whole catalog on page 1, so the two
    // lists can be compared complete.
    service.setPageSize(100);
    QVERIFY(service.listen());
    const auto newest = ids(get(service.origin() + QStringLiteral("/api/v1/coloring_images?page=1"))
                                .json()
                                .value(QStringLiteral("coloring_images"))
                                .toArray());
    const auto popular = ids(get(service.origin() + QStringLiteral("/api/v1/coloring_images/popular?page=1"))
                                 .json()
                                 .value(QStringLiteral("coloring_images"))
                                 .toArray());
    // The size is compared as well as the set, because a set hides repeats: ids 1, 1, 2 and ids 1,
    // 2 make equal sets.
    QCOMPARE(popular.size(), newest.size());
    QCOMPARE(QSet<qint64>(popular.cbegin(), popular.cend()), QSet<qint64>(newest.cbegin(), newest.cend()));
    // The order must differ from newest first and also from its plain reverse, so a simple sort by
    // id in either direction does not pass as popularity.
    QVERIFY(popular != newest);
    QVERIFY(popular != QList<qint64>(newest.crbegin(), newest.crend()));
}

void TestLocalCatalogService::searchMatchesNamesInEitherLanguage_data()
{
    QTest::addColumn<QString>("q");
    QTest::addColumn<QStringList>("names");
    // The expected names are English in each row, since the request has no /vi prefix. A
    // Vietnamese query therefore finds "Bóng bay" but is answered with "Balloons", and "SA" finds
    // "Star" through its other name.
    QTest::newRow("english, any case") << "hOuSe" << QStringList{"House"};
    QTest::newRow("vietnamese") << "Bóng bay" << QStringList{"Balloons"};
    QTest::newRow("several, by name") << "SA" << QStringList{"Sailing boat", "Star"}; // "Ngôi sao"
    // These characters have a meaning in an address. If the query were cut at the ampersand, q
    // would be "a", which several names contain, so the empty list shows that the text arrived
    // whole.
    QTest::newRow("url characters") << "a&b#c?d e" << QStringList{};
    QTest::newRow("empty: everything") << "" << QStringList{"Apple tree", "Balloons",     "Fish", "Flower",
                                                            "House",      "Sailing boat", "Star", "Sun"};
}

void TestLocalCatalogService::searchMatchesNamesInEitherLanguage()
{
    QFETCH(QString, q);
    QFETCH(QStringList, names);
    LocalCatalogService service;
    QVERIFY(service.listen());
    QUrl url(service.origin() + QStringLiteral("/api/v1/coloring_images/search"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    // QUrlQuery takes reserved characters as delimiters unless they are already escaped, so the
    // value is encoded first: "a&b" travels as "a%26b". FullyEncoded below keeps these escapes in
    // the string handed to get().
    query.addQueryItem(QStringLiteral("q"), QString::fromUtf8(QUrl::toPercentEncoding(q)));
    url.setQuery(query);
    const Answer a = get(url.toString(QUrl::FullyEncoded));
    QCOMPARE(a.status, 200);
    QStringList got;
    for (const auto &v : a.json().value(QStringLiteral("coloring_images")).toArray())
        got.append(v.toObject().value(QStringLiteral("name")).toString());
    // Comparing lists checks the order too, so sorting by name is part of what is tested. The
    // empty query expects eight names on page 1, so the default page size must be at least 8.
    QCOMPARE(got, names);
    QVERIFY(a.json().value(QStringLiteral("pagination")).toObject().contains(QStringLiteral("total_pages")));
}

void TestLocalCatalogService::booksHoldEntriesThatHoldPages()
{
    LocalCatalogService service;
    QVERIFY(service.listen());
    const QJsonArray en = get(service.origin() + QStringLiteral("/api/v1/coloring_books"))
                              .json()
                              .value(QStringLiteral("coloring_books"))
                              .toArray();
    const QJsonArray vi = get(service.origin() + QStringLiteral("/vi/api/v1/coloring_books"))
                              .json()
                              .value(QStringLiteral("coloring_books"))
                              .toArray();
    QVERIFY(en.size() >= 2);
    // The /vi prefix changes the names but not the ids. The loop below relies on it when it uses
    // the English list's bookId under both prefixes.
    QCOMPARE(ids(vi), ids(en));
    QCOMPARE(vi.at(0).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Tất cả, từ A đến Z"));
    QCOMPARE(en.at(0).toObject().value(QStringLiteral("name")).toString(),
             QStringLiteral("Everything, A to Z"));

    const qint64 bookId = en.at(0).toObject().value(QStringLiteral("id")).toInteger();
    // Walks two levels through one kind of address: a book's id answers with its parts under
    // coloring_books, and a part's id answers with pictures under coloring_images. Each level must
    // leave the other key out altogether, not send it empty, so the key present tells what was
    // asked for.
    for (const QString &prefix : {QString(), QStringLiteral("/vi")}) {
        const QJsonObject book =
            get(service.origin() + prefix + QStringLiteral("/api/v1/coloring_books/%1?page=1").arg(bookId))
                .json();
        QCOMPARE(
            book.value(QStringLiteral("pagination")).toObject().value(QStringLiteral("total_pages")).toInt(),
            1);
        QVERIFY(!book.contains(QStringLiteral("coloring_images")));
        const QJsonArray entries = book.value(QStringLiteral("coloring_books")).toArray();
        // The eight pictures fit into a single part, so "Part 1" is the one entry and holds the
        // lot.
        QCOMPARE(entries.size(), 1);
        QVERIFY(entries.at(0)
                    .toObject()
                    .value(QStringLiteral("name"))
                    .toString()
                    .startsWith(prefix.isEmpty() ? "Part 1" : "Phần 1"));

        const qint64 entryId = entries.at(0).toObject().value(QStringLiteral("id")).toInteger();
        const QJsonObject entry =
            get(service.origin() + prefix + QStringLiteral("/api/v1/coloring_books/%1?page=1").arg(entryId))
                .json();
        QVERIFY(!entry.contains(QStringLiteral("coloring_books")));
        QCOMPARE(entry.value(QStringLiteral("coloring_images")).toArray().size(), 8);
        QVERIFY(entry.value(QStringLiteral("coloring_images"))
                    .toArray()
                    .at(0)
                    .toObject()
                    .value(QStringLiteral("coloring_url"))
                    .toString()
                    .startsWith(service.origin()));
    }
}

void TestLocalCatalogService::picturesAreRenderedAsPromised()
{
    LocalCatalogService service;
    QVERIFY(service.listen());
    const Answer thumb = get(service.origin() + QStringLiteral("/static/thumbnails/1.png"));
    QCOMPARE(thumb.status, 200);
    QCOMPARE(thumb.contentType, QByteArray("image/png"));
    const QImage t = QImage::fromData(thumb.body, "PNG");
    QCOMPARE(t.size(), LocalCatalogService::thumbnailSize);
    // The thumbnail has a white ground, while the coloring picture checked next has a transparent
    // one; the corner pixels tell the two apart.
    QCOMPARE(t.pixelColor(0, 0), QColor(Qt::white));

    const QImage c =
        QImage::fromData(get(service.origin() + QStringLiteral("/static/coloring/1.png")).body, "PNG");
    QCOMPARE(c.size(), LocalCatalogService::coloringSize);
    QVERIFY(c.hasAlphaChannel());
    QCOMPARE(c.pixelColor(5, 5).alpha(), 0);
    // Black lines somewhere; nothing white-and-opaque anywhere.
    int inked = 0;
    // Samples every third pixel both ways, a ninth of the picture, to keep the slow pixelColor()
    // calls down. Alpha above 200 leaves out the faint edges of smoothed lines; what remains must
    // be nearly black, with a lightness under 60 of 255.
    for (int y = 0; y < c.height(); y += 3) {
        for (int x = 0; x < c.width(); x += 3) {
            const QColor px = c.pixelColor(x, y);
            if (px.alpha() > 200) {
                ++inked;
                QVERIFY2(px.lightness() < 60, qPrintable(QStringLiteral("light ink at %1,%2").arg(x).arg(y)));
            }
        }
    }
    // Without this, a fully transparent picture would pass, as the loop above would have had
    // nothing to check.
    QVERIFY(inked > 100);

    const Answer bg = get(service.origin() + QString::fromUtf8(BuildSettings::backgroundPath));
    QCOMPARE(bg.status, 200);
    const QImage b = QImage::fromData(bg.body, "PNG");
    QCOMPARE(b.size(), LocalCatalogService::coloringSize);
    QCOMPARE(b.pixelColor(500, 700), QColor(Qt::white));
    QCOMPARE(b.pixelColor(0, 0), QColor(Qt::white));

    // Served again from memory: the same bytes.
    QCOMPARE(get(service.origin() + QStringLiteral("/static/thumbnails/1.png")).body, thumb.body);
}

void TestLocalCatalogService::folderSourcesAreChosenAndCleaned()
{
    const QDir dir(TestSupport::freshDir(QStringLiteral("catalog-folder")));
    // Line art: black ring on white.
    QImage ring(200, 160, QImage::Format_RGB32);
    ring.fill(Qt::white);
    {
        QPainter p(&ring);
        p.setPen(QPen(Qt::black, 4));
        p.drawEllipse(QRect(40, 30, 120, 100));
    }
    QVERIFY(ring.save(dir.filePath(QStringLiteral("ring_one.png"))));
    QVERIFY(ring.save(dir.filePath(QStringLiteral("ring_two.png"))));
    // A colour backdrop of ring_one: never a page of its own.
    QImage photo(200, 160, QImage::Format_RGB32);
    // Only the hue varies, while saturation 220 and value 200 stay high, so each pixel is strongly
    // coloured and the picture cannot be taken for black lines on white.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixelColor(x, y, QColor::fromHsv((x * 7 + y * 3) % 360, 220, 200));
    QVERIFY(photo.save(dir.filePath(QStringLiteral("ring_one-back.png"))));
    // A colourful picture is not a coloring page.
    QVERIFY(photo.save(dir.filePath(QStringLiteral("sunset.png"))));
    // Same name as SVG and PNG: the SVG is taken.
    QVERIFY(ring.save(dir.filePath(QStringLiteral("square.png"))));
    QFile svg(dir.filePath(QStringLiteral("square.svg")));
    QVERIFY(svg.open(QIODevice::WriteOnly));
    svg.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">)"
        R"(<rect width="100" height="100" fill="white"/>)"
        R"(<rect x="20" y="20" width="60" height="60" fill="none" stroke="black" stroke-width="3"/></svg>)");
    // Closed before the service is made, so the buffered text is on disk when the folder is read.
    svg.close();
    // Opening the temporary QFile for writing makes an empty file, and the end of the statement
    // closes it. A text file must not turn up among the pictures.
    QFile(dir.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);

    LocalCatalogService service(dir.absolutePath());
    QVERIFY2(service.isValid(), qPrintable(service.errorString()));
    QVERIFY(service.listen());
    QStringList names, sources;
    for (const auto &p : service.library().pictures()) {
        names.append(p.name);
        sources.append(QFileInfo(p.sourcePath).fileName());
    }
    // Seven files were written and three become pages. Names come from the file names, with the
    // underscore turned into a space and a capital first: ring_one.png gives "Ring one".
    QCOMPARE(names, (QStringList{"Ring one", "Ring two", "Square"}));
    QCOMPARE(sources, (QStringList{"ring_one.png", "ring_two.png", "square.svg"}));

    // White became transparent, the lines stayed.
    for (qint64 id : {1, 3}) {
        const QImage c = QImage::fromData(
            get(service.origin() + QStringLiteral("/static/coloring/%1.png").arg(id)).body, "PNG");
        QCOMPARE(c.size(), LocalCatalogService::coloringSize);
        QCOMPARE(c.pixelColor(500, 700).alpha(), 0);
        // Goes down the column x = 500, two rows at a time, adding 1 for each opaque pixel. A
        // closed outline crossed there shows at least its upper and lower edge, hence the minimum
        // of 2.
        int opaque = 0;
        for (int y = 0; y < c.height(); y += 2)
            opaque += c.pixelColor(500, y).alpha() > 200;
        QVERIFY2(opaque >= 2, qPrintable(QString::number(opaque)));
    }
    // A series book for the two rings.
    const QJsonArray books = get(service.origin() + QStringLiteral("/vi/api/v1/coloring_books"))
                                 .json()
                                 .value(QStringLiteral("coloring_books"))
                                 .toArray();
    QStringList titles;
    for (const auto &b : books)
        titles.append(b.toObject().value(QStringLiteral("name")).toString());
    QVERIFY2(titles.contains(QStringLiteral("Loạt tranh")), qPrintable(titles.join(QLatin1Char('|'))));

    // A folder that does not exist does not stop the constructor; isValid() reports it, and
    // listen() must refuse as well, for callers that ask just one of them.
    LocalCatalogService missing(dir.filePath(QStringLiteral("nowhere")));
    QVERIFY(!missing.isValid());
    QVERIFY(!missing.listen());
}

void TestLocalCatalogService::badRequestsGetClearAnswers_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // A page that is no positive number is a malformed request and gets 400. The rows from
    // "unknown book" on are well formed but name nothing the service has, so they get 404.
    QTest::newRow("page not a number") << "/api/v1/coloring_images?page=two" << 400;
    QTest::newRow("page zero") << "/api/v1/coloring_images/popular?page=0" << 400;
    QTest::newRow("unknown book") << "/api/v1/coloring_books/12345?page=1" << 404;
    QTest::newRow("unknown picture") << "/static/coloring/999.png" << 404;
    // %2F keeps the slashes within one path segment until it is decoded. The name then reads
    // ../../etc/passwd, which must count as an unknown picture and not as a path.
    QTest::newRow("picture name") << "/static/thumbnails/..%2F..%2Fetc%2Fpasswd" << 404;
    QTest::newRow("unknown path") << "/api/v2/coloring_images" << 404;
}

void TestLocalCatalogService::badRequestsGetClearAnswers()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    LocalCatalogService service;
    QVERIFY(service.listen());
    QCOMPARE(get(service.origin() + path).status, status);
}

void TestLocalCatalogService::requestsAreKeptOnlyWhenAsked()
{
    LocalCatalogService service;
    QVERIFY(service.listen());
    const QString page = service.origin() + QStringLiteral("/api/v1/coloring_images?page=%1");
    // Pages past the last one answer 200 too, so the page number can simply serve to tell one
    // request from the next, here and below.
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(get(page.arg(i)).status, 200);
    QVERIFY(service.requests().isEmpty());

    // With a limit of 2 the oldest request makes room: pages 4, 5 and 6 are asked for, and 5 and 6
    // remain, oldest first. Pages 1 to 3, asked for before recording began, must not appear.
    service.recordRequests(2);
    for (int i = 4; i <= 6; ++i)
        QCOMPARE(get(page.arg(i)).status, 200);
    QStringList kept;
    // Only path and query are kept for the compare, so it does not depend on the port the service
    // listens on.
    for (const QUrl &u : service.requests())
        kept.append(u.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    QCOMPARE(kept, (QStringList{"/api/v1/coloring_images?page=5", "/api/v1/coloring_images?page=6"}));

    // A limit of 0 ends the recording and also drops what was kept: pages 5 and 6 must be gone
    // along with the new page 7.
    service.recordRequests(0);
    QCOMPARE(get(page.arg(7)).status, 200);
    QVERIFY(service.requests().isEmpty());
}

void TestLocalCatalogService::longAddressesAndHeadsAreRefused_data()
{
    QTest::addColumn<qsizetype>("targetLength");
    QTest::addColumn<qsizetype>("headerLength"); // one extra header line of this size; 0: none
    QTest::addColumn<int>("status");
    // 8192 and 8193 bytes pin the limit to the byte: the first is still served, the second is
    // refused with 414, the status for an address that is too long.
    QTest::newRow("address of 8 KB") << qsizetype(8192) << qsizetype(0) << 200;
    QTest::newRow("address one byte over") << qsizetype(8193) << qsizetype(0) << 414;
    QTest::newRow("address of 10 MB") << qsizetype(10 * 1024 * 1024) << qsizetype(0) << 414;
    // Here the address is short and a header line is too big, so the status must be 431 instead of
    // 414.
    QTest::newRow("header of 70 KB") << qsizetype(100) << qsizetype(70 * 1024) << 431;
}

// Refused at the limit, before the rest is read; the connection is closed
// afterwards and the service goes on answering others.
void TestLocalCatalogService::longAddressesAndHeadsAreRefused()
{
    QFETCH(qsizetype, targetLength);
    QFETCH(qsizetype, headerLength);
    QFETCH(int, status);
    LocalCatalogService service;
    QVERIFY(service.listen());
    QByteArray target = "/api/v1/coloring_images/search?page=1&q=";
    // targetLength covers the whole target, path and query included. The fixed start has 40
    // characters, so 8192 is reached with 8152 times 'a'; a row must not ask for less than 40.
    target += QByteArray(targetLength - target.size(), 'a');
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (headerLength > 0)
        request += "X-Filler: " + QByteArray(headerLength, 'f') + "\r\n";
    request += "\r\n";
    // Resident memory is that of the whole process, the client's copies included. The bound below
    // therefore allows three times the request plus 16 MB, about 46 MB for the 10 MB address. A
    // reading of 0 or less skips the check.
    const qint64 before = ProcessMemory::resident();
    // A refused request gets up to 5 more seconds for the close to arrive. After a 200 the
    // connection may stay open, so no time is spent waiting for it.
    const RawAnswer a = exchange(service.port(), request, status == 200 ? 0 : 5000);
    QCOMPARE(a.status, status);
    if (status != 200) {
        QVERIFY(a.closed);
        // The service kept nothing of the 10 MB (the client's own copy aside).
        if (before > 0)
            QVERIFY2(ProcessMemory::resident() - before < 3 * qint64(request.size()) + 16 * 1024 * 1024,
                     qPrintable(QString::number((ProcessMemory::resident() - before) >> 20)));
    }
    QCOMPARE(get(service.origin() + QStringLiteral("/api/v1/coloring_images")).status, 200);
}

// Connections that never finish their request (or trickle it) are closed
// after the idle time, and the service answers the next client.
void TestLocalCatalogService::idleConnectionsAreClosed()
{
    LocalCatalogService service;
    constexpr int idleMs = 2000;
    service.setIdleTimeout(idleMs);
    QVERIFY(service.listen());
    constexpr int halfSent = 300;
    // Per client: how long it was held open. Under load the clients connect
    // over some time, so each is timed from its own connection. Declared
    // before the clients, which go first.
    std::vector<QElapsedTimer> opened(halfSent + 1);
    // -1 marks a client with no measured time; it lies below the minimum checked at the end, so
    // such a client fails the test.
    std::vector<qint64> heldMs(halfSent + 1, -1);
    int closed = 0;
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < halfSent + 1; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        connect(socket.get(), &QTcpSocket::connected, this, [&opened, i] { opened[i].start(); });
        // i is captured by value, as each socket needs its own index long after the loop has moved
        // on; the vectors and the counter are captured by reference, since the results are read
        // after the wait.
        connect(socket.get(), &QTcpSocket::disconnected, this, [&, i] {
            heldMs[i] = opened[i].isValid() ? opened[i].elapsed() : -1;
            ++closed;
        });
        socket->connectToHost(QHostAddress::LocalHost, service.port());
        // The blank line that ends a head is left out, so the request stays incomplete. QTcpSocket
        // holds the bytes back until the connection stands, so there is no need to wait for it
        // here.
        socket->write("GET /api/v1/coloring_images HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        clients.push_back(std::move(socket));
    }
    // The last one goes on sending a header byte by byte.
    QTcpSocket *trickler = clients.back().get();
    QTimer trickle;
    // The X's run on as one header line without an end, so the head is not completed by them
    // either. The socket is also the context object, which ends the connection to the timer when
    // the socket goes.
    connect(&trickle, &QTimer::timeout, trickler, [trickler] { trickler->write("X"); });
    // One byte every 100 ms makes twenty within the idle time. A limit that started afresh with
    // each byte would not run out for this client.
    trickle.start(100);

    QTRY_COMPARE_WITH_TIMEOUT(closed, halfSent + 1, 30000);
    // The 250 ms of slack are for the client's timer, which starts when this thread handles the
    // connected signal and so possibly later than the service's own count: 1750 ms still passes.
    for (int i = 0; i < halfSent + 1; ++i)
        QVERIFY2(heldMs[i] >= idleMs - 250,
                 qPrintable(QStringLiteral("client %1 closed after %2 ms").arg(i).arg(heldMs[i])));
    // The trickler was closed though it kept sending.
    QVERIFY(heldMs.back() < 10 * idleMs);
    // A client can see the close before the service has dropped its own side, so the count is
    // waited for, not compared at once.
    QTRY_COMPARE(service.connectionCount(), 0);
    QCOMPARE(get(service.origin() + QStringLiteral("/api/v1/coloring_images")).status, 200);
}

// 2000 requests with 64 KB queries: all refused, and the service holds no
// more memory afterwards than before.
void TestLocalCatalogService::longQueriesLeaveNoMemoryBehind()
{
    if (ProcessMemory::resident() < 0)
        QSKIP("this system does not tell the resident memory");
    LocalCatalogService service;
    QVERIFY(service.listen());
    // Whatever a first request sets up for good is then part of the reading taken below and does
    // not count as growth.
    QCOMPARE(get(service.origin() + QStringLiteral("/api/v1/coloring_images")).status, 200);
    // Eight times the 8 KB an address may have, so each of these requests must be refused.
    const QString query = QString(64 * 1024, QLatin1Char('q'));
    const qint64 before = ProcessMemory::resident();
    constexpr int total = 2000;
    int answered = 0;
    QHash<int, int> statuses;
    // Each batch of 50 is answered before the next is sent, which bounds the number of replies and
    // long addresses alive together. total must be a multiple of 50: with 2010 the last batch
    // would bring the count to 2050 and the compare with total would fail.
    for (int sent = 0; sent < total; sent += 50) {
        for (int i = 0; i < 50; ++i) {
            QNetworkReply *reply = m_net.get(QNetworkRequest(
                QUrl(service.origin() + QStringLiteral("/api/v1/coloring_images/search?page=1&q=") + query)));
            connect(reply, &QNetworkReply::finished, reply, [reply, &answered, &statuses] {
                // A reply that failed without an HTTP status is counted under 0, so it cannot pass
                // for a refusal.
                ++statuses[reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()];
                ++answered;
                // The reply is still emitting finished at this point, so it is deleted later from
                // the event loop and not here.
                reply->deleteLater();
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered, sent + 50, 20000);
    }
    // Gives the pending deleteLater() calls and the closing of connections time to run before the
    // second reading.
    QTest::qWait(100);
    const qint64 after = ProcessMemory::resident();
    qInfo("local catalog service, %d requests with 64 KB queries: resident %lld MB before, %lld MB after",
          total, before >> 20, after >> 20);
    QCOMPARE(statuses.value(414), total);
    QVERIFY(service.requests().isEmpty());
    // Keeping just the queries would take 2000 * 64 KB = 125 MB, well above the 32 MB allowed for
    // ordinary variation in the process.
    QVERIFY2(after - before < 32LL * 1024 * 1024, qPrintable(QString::number((after - before) >> 20)));
}

// Runs the private slots in the order they are declared, with each _data function giving the rows
// for the test of that name. The moc file has to be included below because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TestLocalCatalogService)
#include "tst_local_catalog_service.moc"
