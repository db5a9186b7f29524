/*
 * Checks ApiClient by running whole requests: a test scripts a reply for a path on the shared
 * server, sends a GET and looks at which of the two callbacks ran and with what. fetch() turns the
 * callback pair into a plain return value by spinning the event loop, and an Outcome carries the
 * response or the error text back to the test. Tests aimed at a different host call get()
 * themselves, as fetch() puts the shared server's origin before the path. Scripts and recorded
 * requests collect in that server, so init() has to empty it before a test scripts its own.
 */
#include "app/helper/dio_helper.h"
#include "support/catalog_test_server.h"
#include "support/hostile_http_server.h"
#include "support/process_memory.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

// The HTTP client against a real server: what is delivered, what is raised.
class TestDioHelper : public QObject {
    Q_OBJECT

    struct Outcome {
        // Set last in the callbacks, so a wait that sees it true finds the other fields already
        // filled.
        bool done = false;
        // Engaged by fetch() only when the success callback ran; tests tell delivery from failure
        // by this.
        std::optional<ApiResponse> response;
        QString error;
    };

    // Blocks until one callback has run, for up to 10 seconds. The callbacks write into the local
    // result while the loop spins here, so the answer is complete when it is returned.
    Outcome fetch(ApiClient *client, const QString &path, const QUrlQuery &query = {})
    {
        Outcome out;
        client->get(
            m_server.origin() + path, query, this,
            [&out](const ApiResponse &r) {
                out.response = r;
                out.done = true;
            },
            [&out](const QString &e) {
                out.error = e;
                out.done = true;
            });
        // The macro leaves its function with a bare return on failure, which a function returning
        // Outcome cannot contain; the void lambda gives it one to leave.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(out.done, 10000); }();
        return out;
    }

    // Started once and kept for the whole run, so tests share its origin and its state.
    CatalogTestServer m_server;

private slots:
    // When this check fails, Qt Test runs none of the test functions, rather than letting them
    // time out one by one.
    void initTestCase() { QVERIFY(m_server.start()); }
    // Runs before each test function and again before each data row, so "/r" scripted for one row
    // cannot answer the next, and requests().last() belongs to the running test.
    void init()
    {
        m_server.clearScripts();
        m_server.clearRequests();
    }

    // The clients are children of the owner and go with it at the end of the scope; the helper
    // that makes them is a single object, compared by address.
    void eachCallMakesANewClient()
    {
        QObject owner;
        ApiClient *a = DioHelper::instance().createClient(&owner);
        ApiClient *b = DioHelper::instance().createClient(&owner);
        QVERIFY(a && b && a != b);
        QCOMPARE(a->parent(), &owner);
        QCOMPARE(&DioHelper::instance(), &DioHelper::instance());
    }

    void jsonContentType_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("json");
        QTest::newRow("plain") << "application/json" << true;
        QTest::newRow("charset") << "application/json; charset=utf-8" << true;
        QTest::newRow("upper case") << "Application/JSON" << true;
        QTest::newRow("text/json") << "text/json" << true;
        QTest::newRow("vendor +json") << "application/vnd.api+json" << true;
        // Two values joined by a comma: the last one decides, so this row is JSON and the next,
        // with the same rule, is not.
        QTest::newRow("merged by redirects") << "application/x-empty, application/json" << true;
        QTest::newRow("merged, last not json") << "application/json, text/html" << false;
        QTest::newRow("html") << "text/html" << false;
        // Only the type before the semicolon counts, so JSON named in a parameter must not match.
        QTest::newRow("json in a parameter") << "text/plain; format=application/json" << false;
        QTest::newRow("empty") << "" << false;
    }
    void jsonContentType()
    {
        QFETCH(QString, header);
        QFETCH(bool, json);
        QCOMPARE(ApiClient::isJsonContentType(header), json);
    }

    void deliversSuccessStatuses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("isJson");
        QTest::newRow("200 json") << 200 << QByteArray("application/json") << QByteArray(R"({"a":1})")
                                  << true;
        // An array at the top level is as good as an object, which is why the test below accepts
        // either.
        QTest::newRow("201 json") << 201 << QByteArray("application/json") << QByteArray(R"([1,2])") << true;
        // Status 204 means there is no content, so the JSON type must not make the client expect
        // any.
        QTest::newRow("204 with a body")
            << 204 << QByteArray("application/json") << QByteArray(R"({"a":1})") << false;
        QTest::newRow("200 html") << 200 << QByteArray("text/html") << QByteArray("<p>hi</p>") << false;
        // A JSON type with nothing to parse is delivered as non-JSON, unlike the broken body
        // further down, which is raised as an error.
        QTest::newRow("200 json, empty body")
            << 200 << QByteArray("application/json") << QByteArray() << false;
    }
    void deliversSuccessStatuses()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, isJson);
        ScriptedReply reply = ScriptedReply::json(body, status);
        // Set after json() has built the reply, so the row's type is the one sent.
        reply.contentType = contentType;
        m_server.on(QStringLiteral("/r"), reply);
        ApiClient client;
        const Outcome out = fetch(&client, QStringLiteral("/r"));
        // Has to come before the lines that dereference the optional; the client's own error text
        // becomes the failure message.
        QVERIFY2(out.response, qPrintable(out.error));
        QCOMPARE(out.response->statusCode, status);
        QCOMPARE(out.response->isJson, isJson);
        if (isJson)
            QVERIFY(out.response->json.isObject() || out.response->json.isArray());
        else if (status != 204) // a 204 has no body on the wire, whatever the server meant
            QCOMPARE(out.response->body, body);
    }

    void raisesOtherStatusesAndBadBodies_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("404") << ScriptedReply::json("{}", 404) << "404";
        QTest::newRow("500") << ScriptedReply::json(R"({"error":"boom"})", 500) << "500";
        // The status here is a success, so the error can come only from parsing the body.
        QTest::newRow("json type, broken body") << ScriptedReply::json("{\"a\": [1, 2") << "not valid JSON";
        // Fifty records make a body long enough to be broken off in the middle; the failure then
        // lies in the transfer, not in the status.
        ScriptedReply reset =
            ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 50), 3));
        reset.closeMidBody = true;
        QTest::newRow("connection closed mid-body") << reset << "";
    }
    void raisesOtherStatusesAndBadBodies()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, errorPart);
        m_server.on(QStringLiteral("/bad"), reply);
        ApiClient client;
        const Outcome out = fetch(&client, QStringLiteral("/bad"));
        QVERIFY(!out.response);
        QVERIFY(!out.error.isEmpty());
        QVERIFY2(out.error.contains(errorPart), qPrintable(out.error));
    }

    // Covers both forms of target: "/a" points to a relative path, "/b" to an absolute address
    // with status 301. The response must report the address that finally answered, "/c", not the
    // one asked for.
    void followsRedirects()
    {
        m_server.on(QStringLiteral("/a"), ScriptedReply::redirect(QStringLiteral("/b")));
        m_server.on(QStringLiteral("/b"),
                    ScriptedReply::redirect(m_server.origin() + QStringLiteral("/c"), 301));
        m_server.on(QStringLiteral("/c"), ScriptedReply::json(R"({"ok":true})"));
        ApiClient client;
        const Outcome out = fetch(&client, QStringLiteral("/a"));
        QVERIFY2(out.response, qPrintable(out.error));
        QVERIFY(out.response->isJson);
        QCOMPARE(out.response->json.toObject().value(QStringLiteral("ok")).toBool(), true);
        QCOMPARE(out.response->url.path(), QStringLiteral("/c"));
    }

    void redirectLoopEndsAfterFive()
    {
        // Each hop has an address of its own, so a hop sent again on a new
        // connection (when one closes under a request) is told apart from a
        // further redirect.
        m_server.on(QStringLiteral("/loop"), [](const RecordedRequest &r) {
            // The first request has no hop and counts as 0. It is sent on to hop=1, and the fifth
            // redirect arrives at hop=5, whose own redirect must not be followed.
            const int hop = r.value(QStringLiteral("hop")).toInt();
            return ScriptedReply::redirect(QStringLiteral("/loop?hop=%1").arg(hop + 1));
        });
        ApiClient client;
        const Outcome out = fetch(&client, QStringLiteral("/loop"));
        QVERIFY(!out.response);
        QVERIFY(!out.error.isEmpty());
        // The first request and five redirects, then nothing more.
        QSet<int> hops;
        for (const RecordedRequest &r : m_server.requestsTo(QStringLiteral("/loop")))
            hops.insert(r.value(QStringLiteral("hop")).toInt());
        // Being a set, it counts a hop that was sent twice once.
        QCOMPARE(hops, QSet<int>({0, 1, 2, 3, 4, 5}));
    }

    void refusesHugeBodies()
    {
        // 20 MB of valid JSON.
        QByteArray big = "{\"pagination\":{\"total_pages\":1},\"coloring_images\":[";
        const QByteArray one = QJsonDocument(CatalogTestServer::record(1)).toJson(QJsonDocument::Compact);
        // Each round adds a record and a comma until 20,971,520 bytes are reached; the last record
        // is added without a comma, so the text stays valid and only its size can be refused.
        while (big.size() < 20 * 1024 * 1024)
            big += one + ',';
        big += one + "]}";
        m_server.on(QStringLiteral("/big"), ScriptedReply::json(big));
        ApiClient client;
        const Outcome out = fetch(&client, QStringLiteral("/big"));
        QVERIFY(!out.response);
        QVERIFY2(out.error.contains(QStringLiteral("larger than")), qPrintable(out.error));
    }

    // A host that streams an answer without end, as fast as it can: the
    // client stops at the size limit and the process never holds much more.
    void endlessAnswerIsCutAtTheLimitWithLittleMemory()
    {
        // A negative figure means the system gives no reading, and the memory check below would
        // have nothing to compare.
        if (ProcessMemory::peakResident() < 0)
            QSKIP("this system does not tell the resident memory");
        HostileHttpServer host("application/json");
        QVERIFY(host.start());
        const qint64 before = ProcessMemory::resident();
        ApiClient client;
        Outcome out;
        QElapsedTimer clock;
        clock.start();
        // The success callback also ends the wait, so a wrong delivery fails at the error check
        // instead of after 30 seconds.
        client.get(
            host.origin() + QStringLiteral("/endless"), {}, this,
            [&out](const ApiResponse &) { out.done = true; },
            [&out](const QString &e) {
                out.error = e;
                out.done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 30000);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(out.error.contains(QStringLiteral("larger than")), qPrintable(out.error));
        // Retried, because the host learns of the closed connection only when the event loop runs.
        QTRY_COMPARE(host.streamsOpen(), 0); // the connection was dropped
        const qint64 peak = ProcessMemory::peakResident();
        qInfo("endless catalog answer: cut after %lld ms; resident %lld MB before, peak %lld MB, %lld MB "
              "after; %lld MB sent by the host",
              elapsed, before >> 20, peak >> 20, ProcessMemory::resident() >> 20, host.bytesSent() >> 20);
        QVERIFY2(peak < 400LL * 1024 * 1024, qPrintable(QString::number(peak >> 20)));
        // The host counts what it sent, which can run ahead of what the client read because of
        // buffering, hence 64 MiB above the limit.
        QVERIFY2(host.bytesSent() < ApiClient::maxBodyBytes + 64LL * 1024 * 1024,
                 qPrintable(QString::number(host.bytesSent() >> 20)));
    }

    void queryIsEncodedInOrder_data()
    {
        QTest::addColumn<QString>("text");
        // Sent unencoded, the "&" would end the value after "cats " and the "#" would cut off the
        // rest of the address.
        QTest::newRow("delimiters") << "cats & dogs #1 ?x=y";
        QTest::newRow("plus and percent") << "a+b 100%";
        QTest::newRow("vietnamese") << QStringLiteral("con mèo đáng yêu");
        QTest::newRow("empty") << "";
    }
    void queryIsEncodedInOrder()
    {
        QFETCH(QString, text);
        m_server.on(QStringLiteral("/s"), ScriptedReply::json("{}"));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("page"), QStringLiteral("2"));
        q.addQueryItem(QStringLiteral("q"), text);
        ApiClient client;
        QVERIFY(fetch(&client, QStringLiteral("/s"), q).response);
        // fetch() returned after the answer, so the request is already recorded.
        const RecordedRequest r = m_server.requests().last();
        QCOMPARE(r.queryKeys(), QStringList({QStringLiteral("page"), QStringLiteral("q")}));
        QCOMPARE(r.value(QStringLiteral("q")), text);
        QCOMPARE(r.value(QStringLiteral("page")), QStringLiteral("2"));
    }

    void unreachableHostIsAnError()
    {
        QTcpServer probe; // a port nobody listens on once closed
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // Read before close(), since a server that is not listening reports port 0.
        const quint16 port = probe.serverPort();
        probe.close();
        ApiClient client;
        Outcome out;
        client.get(
            QStringLiteral("http://127.0.0.1:%1/x").arg(port), {}, this,
            [&out](const ApiResponse &) { out.done = true; },
            [&out](const QString &e) {
                out.error = e;
                out.done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 10000);
        QVERIFY(!out.error.isEmpty());
    }
};

// Supplies the application object whose event loop the sockets and the retrying checks depend on.
QTEST_MAIN(TestDioHelper)
#include "tst_dio_helper.moc"
