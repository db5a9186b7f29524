/*
 * Runs the list controllers against a scripted HTTP server and checks the requests they send, the
 * records they keep and the errors they log. A typical case scripts answers by path, creates a
 * controller with create() or createAndWait(), then drives load-more with scroll calls. The
 * server, the frame and the singletons for language, connectivity and HTTP outlive a case, so
 * init() resets what the next one relies on and cleanup() removes the controller and the routes.
 * Controllers of a single book need openBookRoute() first, because their book id comes from the
 * route arguments.
 */
#include "app/common/util/scroll_controller.h"
#include "app/helper/cache_budgets.h"
#include "app/helper/catalog_transport.h"
#include "app/helper/device_helper.h"
#include "app/helper/dio_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/book_detail/controllers/book_detail_controller.h"
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "app/modules/search/controllers/search_controller.h"
#include "config/translation/app_translation.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "platform/connectivity_service.h"
#include "support/catalog_test_server.h"
#include "support/log_capture.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDiskCache>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The six list controllers against a real server: request shapes, paging,
// bad answers, the book-id argument and the search.
class TestCatalogControllers : public QObject {
    Q_OBJECT

    enum Kind { Newest, Popular, Search, Books, BookEntries, BookPages };

    // Lives from initTestCase() to cleanupTestCase(). Its router supplies the route arguments the
    // book controllers read, and its notices are where the offline message appears.
    std::unique_ptr<ScreenFrame> m_frame;
    CatalogTestServer m_server;
    // Owns the controller of the running case. The raw pointers handed out by create() stay valid
    // until the next create() or until cleanup() resets this member.
    std::unique_ptr<Controller> m_controller;
    // The answer cache of one case. init() replaces it, and the old directory is deleted with its
    // QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_cache;

    // Gives ownership to m_controller before onInit() runs, so a controller left from an earlier
    // call in the same case is already deleted when the new one starts to fetch.
    template <class T> T *create()
    {
        auto *c = new T();
        m_controller.reset(c);
        c->onInit();
        return c;
    }

    // Attaches its spy after onInit() has returned. That works because the end of the first fetch
    // is signalled later, from the event loop; a signal sent inside onInit() would be missed and
    // the wait would run into its 10 seconds.
    template <class T> T *createAndWait()
    {
        T *c = create<T>();
        QSignalSpy finished(c, &T::firstFetchFinished);
        // On failure the macro does a plain return, which would not compile in a function that
        // returns a pointer. The lambda takes that return, so after a timeout the failure is
        // recorded and the caller still gets the controller.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000); }();
        return c;
    }

    // Scrolls once and waits until that load-more has ended.
    static bool scrollAndWait(PagedListController *c)
    {
        // Static, so the offset keeps growing over the whole run: the calls pass 1, 2, 3 and so on
        // out of 10000, and each one is a forward move from the one before.
        static int offset = 0;
        QSignalSpy done(c, &PagedListController::loadMoreFinished);
        c->onScroll(++offset, 10000);
        // wait() only sees signals that come after it is called. The size check covers a load-more
        // that already ended inside onScroll(), as can happen when no request is needed.
        return done.wait(10000) || done.size() > 0;
    }

    void openBookRoute(qint64 id, const QString &route = QStringLiteral("/book"))
    {
        // Pushes the route on top of the stack and leaves it there, so its arguments are the
        // current ones until another route is pushed or cleanup() pops it.
        m_frame->router()->toNamed(route,
                                   {{QStringLiteral("book_id"), id}, {QStringLiteral("book_title"), "T"}});
    }

    // Lists the page values in the order the server recorded them. Comparing the whole list shows
    // a skipped, repeated or extra page at once, for example "1", "4" after two offline scrolls.
    static QStringList pagesAsked(const QList<RecordedRequest> &requests)
    {
        QStringList pages;
        for (const auto &r : requests)
            pages << r.value(QStringLiteral("page"));
        return pages;
    }

    // Stores the language the controllers read when they build their addresses. The code
    // "device-en-GB" is no real setting: it stores an empty choice and replaces the system locale
    // instead, which exercises the case where the user has picked nothing.
    static void setLanguage(const QString &code)
    {
        SharedPreference::init();
        if (code == QLatin1String("device-en-GB")) {
            SharedPreference::setString(QString());
            DeviceHelper::overrideSystemLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        } else {
            SharedPreference::setString(code);
        }
    }

private slots:
    void initTestCase()
    {
        // The texts and the locale have to be set before the offline case compares a notice with
        // tr_(), as both sides are looked up in this service.
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_server.start());
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(800, 600);
        for (const QString &name :
             {QStringLiteral("/start"), QStringLiteral("/book"), QStringLiteral("/other-book")})
            m_frame->router()->addRoute({name, [] { return new QWidget; }, nullptr});
        // This route has no arguments and stays at the bottom of the stack for the whole run.
        // missingBookIdEndsTheFetch() depends on it being the current route when nothing else was
        // opened.
        m_frame->router()->toNamed(QStringLiteral("/start"));
    }

    void init()
    {
        // Each case starts with no answers kept from the others.
        m_cache = std::make_unique<QTemporaryDir>();
        DioHelper::instance().setCacheDirectory(m_cache->path());
        // Cases that go offline change this override and may return early on a failed check, so it
        // is set again before each case instead of being restored by the case itself.
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
        setLanguage(QStringLiteral("en"));
        m_server.clearScripts();
        // Cases compare exact request counts and positions such as requests().at(1), so a request
        // recorded for an earlier case would shift them.
        m_server.clearRequests();
    }

    void cleanup()
    {
        // The controller goes before the routes are popped, so it cannot read arguments from a
        // route that is being taken away. The loop stops at one entry, which leaves "/start" in
        // place.
        m_controller.reset();
        while (m_frame->router()->stackSize() > 1)
            m_frame->router()->back();
    }

    void cleanupTestCase()
    {
        // The controller is released before the frame, whose router it depends on for its route
        // arguments.
        m_controller.reset();
        m_frame.reset();
    }

    // One row for each controller and language that matters to the address. The first and the
    // further pages have separate path columns because they can differ, while the query keys are
    // the same for both. A row with an empty morePath ends after the checks of its first request.
    void requestShapes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("firstPath");
        QTest::addColumn<QStringList>("firstKeys");
        QTest::addColumn<QString>("morePath"); // empty: not paged

        const QStringList page{QStringLiteral("page")};
        const QStringList pageQ{QStringLiteral("page"), QStringLiteral("q")};
        QTest::newRow("newest, vi") << int(Newest) << "vi"
                                    << "/api/v1/coloring_images" << page << "/api/v1/coloring_images";
        QTest::newRow("popular, vi") << int(Popular) << "vi"
                                     << "/api/v1/coloring_images/popular" << page
                                     << "/api/v1/coloring_images/popular";
        QTest::newRow("search, vi") << int(Search) << "vi"
                                    << "/api/v1/coloring_images/search" << pageQ
                                    << "/api/v1/coloring_images/search";
        QTest::newRow("book list, vi") << int(Books) << "vi"
                                       << "/vi/api/v1/coloring_books" << QStringList() << "";
        QTest::newRow("book list, en") << int(Books) << "en"
                                       << "/api/v1/coloring_books" << QStringList() << "";
        // A device set to British English gets the address without a language prefix, the same as
        // the stored choice "en".
        QTest::newRow("book list, en-GB device") << int(Books) << "device-en-GB"
                                                 << "/api/v1/coloring_books" << QStringList() << "";
        // Only the first request carries the "/vi" prefix here; page 2 is expected at the plain
        // path. The other paged rows use one path for both requests, so a change to how addresses
        // are built has to keep this difference.
        QTest::newRow("book entries, vi")
            << int(BookEntries) << "vi"
            << "/vi/api/v1/coloring_books/7" << page << "/api/v1/coloring_books/7";
        QTest::newRow("book entries, en") << int(BookEntries) << "en"
                                          << "/api/v1/coloring_books/7" << page << "/api/v1/coloring_books/7";
        QTest::newRow("book pages, vi") << int(BookPages) << "vi"
                                        << "/api/v1/coloring_books/7" << page << "/api/v1/coloring_books/7";
    }
    // Follows one controller through its first fetch and one load-more, then compares path, query
    // keys and values of both requests. Both list keys are filled in each answer so that one
    // script serves controllers that read different keys.
    void requestShapes()
    {
        QFETCH(int, kind);
        QFETCH(QString, language);
        QFETCH(QString, firstPath);
        QFETCH(QStringList, firstKeys);
        QFETCH(QString, morePath);
        setLanguage(language);
        // Every path answers two pages, with the records under both list keys.
        auto answer = [](const RecordedRequest &r) {
            // The page number becomes the record id, so page 2 holds record 2 under
            // coloring_images and record 102 under coloring_books.
            const int n = r.value(QStringLiteral("page")).toInt();
            QJsonObject body{
                {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("total_pages"), 2}}},
                {QStringLiteral("coloring_images"), QJsonArray{CatalogTestServer::record(n)}},
                {QStringLiteral("coloring_books"), QJsonArray{CatalogTestServer::record(100 + n)}}};
            return ScriptedReply::json(QJsonDocument(body).toJson());
        };
        // Both paths must be scripted when they differ, as in the Vietnamese book entries row.
        // When they are equal the second call registers the same answer again.
        m_server.on(firstPath, answer);
        if (!morePath.isEmpty())
            m_server.on(morePath, answer);
        // Opened for every row to keep the set-up simple. The paths ending in "/7" get their
        // number from this call, so the two have to change together.
        openBookRoute(7);

        PagedListController *paged = nullptr;
        switch (Kind(kind)) {
        case Newest:
            paged = createAndWait<NewestImageController>();
            break;
        case Popular:
            paged = createAndWait<PopularImageController>();
            break;
        case Search: {
            auto *s = create<SearchController>();
            QVERIFY(m_server.requests().isEmpty()); // nothing until the user types
            QSignalSpy finished(s, &SearchController::firstFetchFinished);
            // The text holds a non-ASCII letter and the characters &, # and ?, which have a
            // meaning in an address. Unescaped, the & would start a new parameter and the # would
            // cut off the rest, so q would not come back whole.
            s->newSearch(QStringLiteral("mèo & #1?"));
            QVERIFY(finished.wait(10000));
            paged = s;
            break;
        }
        case Books: {
            // The book list is fetched in one piece. It leaves paged null, which is what ends the
            // case after the checks of the first request.
            auto *c = createAndWait<ColoringBookController>();
            QCOMPARE(c->books().size(), 1);
            QVERIFY(!c->isLoading().value());
            break;
        }
        case BookEntries:
            paged = createAndWait<ColoringBookDetailController>();
            break;
        case BookPages:
            paged = createAndWait<BookDetailController>();
            break;
        }
        QCOMPARE(m_server.requests().size(), 1);
        const RecordedRequest first = m_server.requests().first();
        QCOMPARE(first.path, firstPath);
        // Comparing the complete key list also catches parameters that should not be sent, not
        // just missing ones.
        QCOMPARE(first.queryKeys(), firstKeys);
        if (!firstKeys.isEmpty())
            QCOMPARE(first.value(QStringLiteral("page")), QStringLiteral("1"));
        if (kind == Search)
            QCOMPARE(first.value(QStringLiteral("q")), QStringLiteral("mèo & #1?"));
        if (!paged)
            return;
        QCOMPARE(paged->totalPages(), 2);
        QVERIFY(!paged->isLoading().value());

        // With total_pages 2 a single load-more reaches the end, so hasMore() must turn false
        // right after page 2 and not only on a further scroll.
        QVERIFY(scrollAndWait(paged));
        QCOMPARE(m_server.requests().size(), 2);
        const RecordedRequest more = m_server.requests().at(1);
        QCOMPARE(more.path, morePath);
        QCOMPARE(more.queryKeys(), firstKeys);
        QCOMPARE(more.value(QStringLiteral("page")), QStringLiteral("2"));
        if (kind == Search)
            QCOMPARE(more.value(QStringLiteral("q")), QStringLiteral("mèo & #1?"));
        QVERIFY(!paged->hasMore());
        QVERIFY(!paged->isLoadingMore().value());
    }

    // Each list controller keeps a client of its own; they all send through
    // one transport, whose one disk cache holds their answers within one
    // budget, its files written off the UI thread.
    void controllersShareOneCacheWithinOneBudget()
    {
        // Each controller alone keeps less than the budget, the three
        // together well over it.
        constexpr qint64 budget = 256 * 1024;
        // Worked out: 22 * 1024 random bytes are 22528, which base64 turns into 30040 characters.
        // Five pages give about 150 KB for one controller, under the budget of 262144 bytes, and
        // 15 answers about 450 KB, well over it. Static, so that the lambda below can use it
        // without a capture.
        static constexpr int pages = 5;
        DioHelper::instance().setCacheBytes(budget);
        // DioHelper is shared by all cases, so the small budget would stay in force after this
        // one. The guard restores it even when a failed check returns early.
        auto restore =
            qScopeGuard([] { DioHelper::instance().setCacheBytes(CacheBudgets::catalogDiskBytes); });
        auto answer = [](const RecordedRequest &r) {
            // About 30 KB that do not compress.
            QByteArray noise(22 * 1024, Qt::Uninitialized);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()),
                                                  noise.size() / sizeof(quint32));
            const int n = r.value(QStringLiteral("page")).toInt();
            // Raw random bytes are not valid inside a JSON string, so they go in as base64. The
            // filler key is extra; it gives the answer its size.
            const QJsonObject body{
                {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("total_pages"), pages}}},
                {QStringLiteral("coloring_images"), QJsonArray{CatalogTestServer::record(n)}},
                {QStringLiteral("filler"), QString::fromLatin1(noise.toBase64())}};
            return ScriptedReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
        };
        const QStringList paths{QStringLiteral("/api/v1/coloring_images"),
                                QStringLiteral("/api/v1/coloring_images/popular"),
                                QStringLiteral("/api/v1/coloring_books/7")};
        for (const QString &path : paths)
            m_server.on(path, answer);
        openBookRoute(7);

        // The three controllers must be alive together, which m_controller cannot offer since it
        // holds one at a time. They are released when this vector goes out of scope.
        std::vector<std::unique_ptr<PagedListController>> lists;
        lists.emplace_back(new NewestImageController);
        lists.emplace_back(new PopularImageController);
        lists.emplace_back(new BookDetailController);
        for (auto &list : lists) {
            QSignalSpy finished(list.get(), &PagedListController::firstFetchFinished);
            list->onInit();
            QVERIFY(finished.wait(10000));
        }
        // A set drops equal pointers, so a size of 3 proves that no two controllers share a
        // client. The shared part is the transport checked further down.
        QCOMPARE(
            QSet<ApiClient *>({lists[0]->apiClient(), lists[1]->apiClient(), lists[2]->apiClient()}).size(),
            3);
        // The controllers take turns, one page each per round. The page 5 answers of all three are
        // therefore the last to arrive, which is why they are the ones expected to survive the
        // trimming. Loading one controller to its end first would break that.
        for (int round = 2; round <= pages; ++round)
            for (auto &list : lists)
                QVERIFY(scrollAndWait(list.get()));
        for (const QString &path : paths)
            QCOMPARE(m_server.requestsTo(path).size(), pages);

        // Once the last answer is in, the whole cache is within the budget
        // (the disk cache trims before it adds an answer, so by one answer
        // at most), and its files were written on the network thread.
        auto cacheBytes = [dir = m_cache->path()] {
            // Adds up the sizes of the files on disk instead of asking the cache object, which
            // belongs to another thread. The check is repeated for a while because a controller
            // may be done before its answer has been written and older files removed.
            qint64 bytes = 0;
            QDirIterator files(dir, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                files.next();
                bytes += files.fileInfo().size();
            }
            return bytes;
        };
        // The allowance for the answer added after the last trim: one is about 30 KB, rounded up
        // to 32 KB. The accepted total is thus 288 KB.
        constexpr qint64 oneAnswer = 32 * 1024;
        QTRY_VERIFY2(cacheBytes() <= budget + oneAnswer, qPrintable(QString::number(cacheBytes())));
        CatalogTransport *transport = DioHelper::instance().transport();
        QVERIFY(transport->cache());
        QCOMPARE(transport->cache()->thread(), transport->networkThread());
        QVERIFY(transport->networkThread() != QThread::currentThread());
        // The newest answers of every controller are the ones kept.
        QNetworkDiskCache kept;
        // A second cache object opened on the same directory reads what was really written.
        // Entries are found by their address, so the one built below must equal the requested one,
        // including "?page=5".
        kept.setCacheDirectory(m_cache->path());
        for (const QString &path : paths) {
            const QUrl last(m_server.origin() + path + QStringLiteral("?page=%1").arg(pages));
            QVERIFY2(kept.metaData(last).isValid(), qPrintable(last.toString()));
        }
    }

    // Pages through a list of three pages with four records each and then scrolls on, to show that
    // the end of the list stops the requests.
    void threePagesThenExhausted()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images"), [](const RecordedRequest &r) {
            const int n = r.value(QStringLiteral("page")).toInt();
            return ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(n * 10, 4), 3));
        });
        auto *c = createAndWait<NewestImageController>();
        QCOMPARE(c->images().size(), 4);
        QCOMPARE(c->page(), 1);
        QVERIFY(c->hasMore());

        QSignalSpy moreFlag(&c->isLoadingMore(), &Observable::changed);
        QVERIFY(scrollAndWait(c));
        QCOMPARE(moreFlag.size(), 2); // on, then off
        QVERIFY(scrollAndWait(c));
        QCOMPARE(c->images().size(), 12);
        // The ids show that pages are appended in order. Page n starts at n * 10, so page 2 brings
        // 20 to 23 at positions 4 to 7 and page 3 brings 30 to 33 at positions 8 to 11.
        QCOMPARE(c->images().at(4).id(), 20);
        QCOMPARE(c->images().at(11).id(), 33);
        QVERIFY(!c->hasMore());

        c->onScroll(5000, 10000);
        c->onScroll(5001, 10000);
        // Nothing signals that a request was not sent, so the event loop runs for a moment to let
        // a wrong one reach the server before the requests are compared.
        QTest::qWait(100);
        QCOMPARE(pagesAsked(m_server.requests()), QStringList({"1", "2", "3"}));
        QCOMPARE(c->page(), 3);
    }

    void scrollDuringLoadMoreIsIgnored()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images"), [](const RecordedRequest &r) {
            // Nine pages are announced so that running out of pages cannot be the reason why
            // scrolls are ignored. The delay on page 2 keeps the load-more open meanwhile.
            ScriptedReply reply =
                ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 2), 9));
            if (r.value(QStringLiteral("page")) == QLatin1String("2"))
                reply.delayMs = 200;
            return reply;
        });
        auto *c = createAndWait<NewestImageController>();
        QSignalSpy done(c, &PagedListController::loadMoreFinished);
        // The loop never returns to the event loop, so the first call starts the load-more and the
        // other four meet it still running. Just one page may be added: the page ends at 2, not 6.
        for (int i = 1; i <= 5; ++i)
            c->onScroll(i * 10, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
        QTest::qWait(50);
        QCOMPARE(pagesAsked(m_server.requests()), QStringList({"1", "2"}));
        QCOMPARE(c->page(), 2);
    }

    // When the server reports a single page, a scroll still runs the load-more steps: it asks for
    // the connectivity, turns the flag on and off and raises the page. Two scrolls take the page
    // from 1 to 3 and change the flag four times, yet the server sees only the first request.
    void onePageAdvancesWithoutRequests()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images/popular"),
                    ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 3), 1)));
        auto *c = createAndWait<PopularImageController>();
        const int queries = ConnectivityService::instance()->queryCount();
        QSignalSpy moreFlag(&c->isLoadingMore(), &Observable::changed);
        QVERIFY(scrollAndWait(c));
        QVERIFY(scrollAndWait(c));
        QCOMPARE(c->page(), 3);
        QVERIFY(c->hasMore());
        QCOMPARE(moreFlag.size(), 4);
        QCOMPARE(ConnectivityService::instance()->queryCount(), queries + 2);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(c->images().size(), 3);
    }

    // A load-more without a network still counts its page. Two offline scrolls move the page from
    // 1 to 3, so the first scroll after reconnecting asks for page 4 and its record 40 follows
    // directly after the record of page 1. Pages 2 and 3 are not requested later.
    void offlineLoadMoreSkipsPages()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images"), [](const RecordedRequest &r) {
            const int n = r.value(QStringLiteral("page")).toInt();
            return ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(n * 10, 1), 5));
        });
        auto *c = createAndWait<NewestImageController>();
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::None);
        QVERIFY(scrollAndWait(c));
        QVERIFY(scrollAndWait(c));
        QCOMPARE(c->page(), 3);
        QCOMPARE(shown.size(), 1); // the second found the first still showing
        QCOMPARE(shown.first().first().toString(), tr_("networkError"));
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Ethernet);
        QVERIFY(scrollAndWait(c));
        QCOMPARE(pagesAsked(m_server.requests()), QStringList({"1", "4"}));
        QCOMPARE(c->images().size(), 2);
        QCOMPARE(c->images().at(1).id(), 40);
        // The frame is shared with the following cases. A notice left open would suppress theirs,
        // just as the first one here suppressed the second, so the case waits until it is gone.
        m_frame->notices()->closeCurrent();
        QTRY_VERIFY_WITH_TIMEOUT(!m_frame->notices()->isShowing(), 5000);
    }

    // Each row gives a first answer, the number of images that must remain, the number of requests
    // and the pieces of text the log must hold. A piece may appear in any one of the error lines.
    void badFirstAnswers_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("logParts");

        const QString p = QStringLiteral("getNewestImagePagination - error: ");
        // A complete, readable body with three records. Sent with status 204 or 404 it must still
        // leave the list empty, so it is the status that decides and not the body.
        const QByteArray good = CatalogTestServer::page(CatalogTestServer::records(1, 3), 2);

        QTest::newRow("204 with a body")
            << ScriptedReply::json(good, 204) << 0 << 1 << QStringList{p + "204 :", p + "204"};
        QTest::newRow("404") << ScriptedReply::json(good, 404) << 0 << 1 << QStringList{p, "404"};
        QTest::newRow("500") << ScriptedReply::json("{}", 500) << 0 << 1 << QStringList{p, "500"};
        ScriptedReply html = ScriptedReply::json("<html>maintenance</html>");
        html.contentType = "text/html";
        QTest::newRow("not JSON") << html << 0 << 1 << QStringList{p, "not JSON"};
        QTest::newRow("broken JSON") << ScriptedReply::json("{\"pagination\":") << 0 << 1
                                     << QStringList{p, "not valid JSON"};
        QTest::newRow("JSON array") << ScriptedReply::json("[1,2]") << 0 << 1
                                    << QStringList{p, "not a JSON object"};
        QTest::newRow("no pagination")
            << ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 3), std::nullopt))
            << 0 << 1 << QStringList{p, "\"pagination\""};
        QTest::newRow("total_pages a string")
            << ScriptedReply::json(R"({"pagination":{"total_pages":"3"},"coloring_images":[]})") << 0 << 1
            << QStringList{p, "\"total_pages\" is a string"};
        QTest::newRow("list key missing") << ScriptedReply::json(R"({"pagination":{"total_pages":3}})") << 0
                                          << 1 << QStringList{p, "\"coloring_images\" is missing"};
        QTest::newRow("list not an array")
            << ScriptedReply::json(R"({"pagination":{"total_pages":3},"coloring_images":{"id":1}})") << 0 << 1
            << QStringList{p, "\"coloring_images\" is an object"};
        QJsonArray mixed;
        mixed << CatalogTestServer::record(1) << CatalogTestServer::record(2);
        QJsonObject bad = CatalogTestServer::record(3);
        // The id becomes a string where a number is expected. Reading stops at this element:
        // records 1 and 2 are kept, record 4 after it is not, and the log counts from zero and so
        // names element 2.
        bad.insert(QStringLiteral("id"), QStringLiteral("3"));
        mixed << bad << CatalogTestServer::record(4);
        QJsonObject noDate = CatalogTestServer::record(5);
        // This record goes first in its row. Nothing precedes the bad element, so the list stays
        // empty although the second record is complete.
        noDate.remove(QStringLiteral("created_at"));
        QTest::newRow("wrong type in the middle")
            << ScriptedReply::json(QJsonDocument(QJsonObject{{"pagination", QJsonObject{{"total_pages", 2}}},
                                                             {"coloring_images", mixed}})
                                       .toJson())
            << 2 << 1 << QStringList{p, "element 2", "\"id\""};
        QTest::newRow("created_at missing, first element")
            << ScriptedReply::json(
                   QJsonDocument(QJsonObject{{"pagination", QJsonObject{{"total_pages", 2}}},
                                             {"coloring_images", QJsonArray{noDate, mixed[0]}}})
                       .toJson())
            << 0 << 1 << QStringList{p, "element 0", "created_at"};
        // Builds valid JSON of more than 20 MB by repeating one record. The last copy is added
        // without a comma so that the text parses, which leaves the size as the only reason to
        // refuse it.
        QByteArray big = "{\"pagination\":{\"total_pages\":1},\"coloring_images\":[";
        const QByteArray one = QJsonDocument(CatalogTestServer::record(1)).toJson(QJsonDocument::Compact);
        while (big.size() < 20 * 1024 * 1024)
            big += one + ',';
        big += one + "]}";
        QTest::newRow("20 MB") << ScriptedReply::json(big) << 0 << 1 << QStringList{p, "larger than"};
        // The body itself is good; the connection closes before all of it has been sent. The row
        // expects no particular wording, only the common start of the error line.
        ScriptedReply cut = ScriptedReply::json(good);
        cut.closeMidBody = true;
        QTest::newRow("connection closed mid-body") << cut << 0 << 1 << QStringList{p};
    }
    // Whatever the answer, the fetch must end in the same state: loading is off, the page is still
    // 1 and hasMore() is still true, because a failed first page does not mark the list as
    // finished.
    void badFirstAnswers()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(int, kept);
        QFETCH(int, requests);
        QFETCH(QStringList, logParts);
        m_server.on(QStringLiteral("/api/v1/coloring_images"), reply);
        LogCapture log;
        auto *c = createAndWait<NewestImageController>();
        QCOMPARE(c->images().size(), kept);
        QVERIFY(!c->isLoading().value());
        QCOMPARE(c->page(), 1);
        QVERIFY(c->hasMore());
        QTest::qWait(50); // nothing is retried
        QCOMPARE(m_server.requests().size(), requests);
        // Error lines start with the type name, then the type name again with the object's
        // address. Matching up to "0x" leaves out the address, which changes from run to run.
        const QStringList errors =
            log.matching(QStringLiteral("Error: NewestImageController NewestImageController(0x"));
        QVERIFY2(!errors.isEmpty(), qPrintable(log.lines().join('\n')));
        for (const QString &part : logParts)
            QVERIFY2(!errors.filter(part).isEmpty(), qPrintable(part + " not in:\n" + errors.join('\n')));
        // The looser of the two texts for this row would also be found in the line meant for the
        // stricter one. Only the count proves that two separate lines were written.
        if (reply.status == 204)
            QCOMPARE(errors.size(), 2); // the status line and the catch line
    }

    // Redirects without end: the first request and five redirects, then the
    // fetch ends with the status logged. Each hop has an address of its own,
    // so a hop sent again on a new connection (when one closes under a
    // request) is told apart from a further redirect.
    void redirectLoopEndsTheFirstFetch()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images"), [](const RecordedRequest &r) {
            // The first request has no hop value and counts as 0. It is sent on to hop 1, that one
            // to hop 2 and so on; the answer to hop 5 still points to hop 6, but that is not
            // followed. The addresses seen are thus 0 to 5.
            const int hop = r.value(QStringLiteral("hop")).toInt();
            return ScriptedReply::redirect(QStringLiteral("/api/v1/coloring_images?hop=%1").arg(hop + 1));
        });
        LogCapture log;
        auto *c = createAndWait<NewestImageController>();
        QCOMPARE(c->images().size(), 0);
        QVERIFY(!c->isLoading().value());
        // A set, so that an address requested twice over a new connection counts once.
        QSet<int> hops;
        for (const RecordedRequest &r : m_server.requests())
            hops.insert(r.value(QStringLiteral("hop")).toInt());
        QCOMPARE(hops, QSet<int>({0, 1, 2, 3, 4, 5}));
        const QStringList errors =
            log.matching(QStringLiteral("Error: NewestImageController NewestImageController(0x"));
        QVERIFY2(!errors.filter(QStringLiteral("getNewestImagePagination - error: ")).isEmpty(),
                 qPrintable(log.lines().join('\n')));
    }

    // A bad element in a later page costs only the rest of that page. The earlier records stay,
    // the flag is cleared and the next scroll goes on with page 3 instead of asking for page 2
    // again.
    void badLoadMoreKeepsWhatCameBefore()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images/popular"), [](const RecordedRequest &r) {
            const int n = r.value(QStringLiteral("page")).toInt();
            QJsonArray list{CatalogTestServer::record(n * 10), CatalogTestServer::record(n * 10 + 1)};
            // Page 2 becomes record 20, the bad element, record 21. Only 20 is taken, which makes
            // three images with the two of page 1. Page 3 then adds two more, which gives five.
            if (n == 2)
                list.insert(1, QJsonObject{{"id", 1}, {"name", QJsonValue::Null}});
            return ScriptedReply::json(
                QJsonDocument(
                    QJsonObject{{"pagination", QJsonObject{{"total_pages", 4}}}, {"coloring_images", list}})
                    .toJson());
        });
        LogCapture log;
        auto *c = createAndWait<PopularImageController>();
        QVERIFY(scrollAndWait(c));
        QCOMPARE(c->images().size(), 3); // page 1, then page 2 up to the bad element
        QCOMPARE(c->images().at(2).id(), 20);
        QVERIFY(!c->isLoadingMore().value());
        QVERIFY(c->hasMore());
        // The line must come from the load-more step and name the element. The check after it
        // makes sure that the first fetch did not log the error.
        QVERIFY(!log.matching(QStringLiteral("_loadMore - error: element 1")).isEmpty());
        QVERIFY(log.matching(QStringLiteral("getPopularImages - error: ")).isEmpty());
        QVERIFY(scrollAndWait(c));
        QCOMPARE(pagesAsked(m_server.requests()), QStringList({"1", "2", "3"}));
        QCOMPARE(c->images().size(), 5);
    }

    // Fixes which list key each controller reads. The book entries come from coloring_books, with
    // coloring_images as a fallback on the first page only. The book pages come from
    // coloring_images alone. Each answer holds a single record, so the counts show directly
    // whether a page was read.
    void bookListKeys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("firstBody");
        QTest::addColumn<QByteArray>("moreBody");
        QTest::addColumn<int>("afterFirst");
        QTest::addColumn<int>("afterMore");
        const auto books = [](int id) {
            return CatalogTestServer::page({CatalogTestServer::record(id)}, 3, "coloring_books");
        };
        const auto images = [](int id) {
            return CatalogTestServer::page({CatalogTestServer::record(id)}, 3);
        };
        QTest::newRow("entries from coloring_books") << int(BookEntries) << books(1) << books(2) << 1 << 2;
        QTest::newRow("entries fall back to coloring_images")
            << int(BookEntries) << images(1) << books(2) << 1 << 2;
        // The second answer carries its record under the key that further pages do not read, so
        // the count stays at 1 and the load-more still ends normally.
        QTest::newRow("further entries only from coloring_books")
            << int(BookEntries) << books(1) << images(2) << 1 << 1;
        QTest::newRow("pages from coloring_images") << int(BookPages) << images(1) << images(2) << 1 << 2;
        QTest::newRow("first page without pages adds nothing")
            << int(BookPages) << books(1) << images(2) << 0 << 1;
    }
    void bookListKeys()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, firstBody);
        QFETCH(QByteArray, moreBody);
        QFETCH(int, afterFirst);
        QFETCH(int, afterMore);
        m_server.on(QStringLiteral("/api/v1/coloring_books/5"), [=](const RecordedRequest &r) {
            return ScriptedReply::json(r.value("page") == QLatin1String("1") ? firstBody : moreBody);
        });
        openBookRoute(5);
        LogCapture log;
        // The two controllers are different types, and the conditional needs one common type.
        // Casting one side to the base class lets the other side convert to it.
        PagedListController *c =
            kind == BookEntries
                ? static_cast<PagedListController *>(createAndWait<ColoringBookDetailController>())
                : createAndWait<BookDetailController>();
        auto list = [&] {
            return kind == BookEntries ? static_cast<ColoringBookDetailController *>(c)->books().size()
                                       : static_cast<BookDetailController *>(c)->images().size();
        };
        QCOMPARE(list(), afterFirst);
        QCOMPARE(c->totalPages(), 3);
        // A missing list key counts as an empty list here and logs no error, and total_pages is
        // still taken from the answer. This differs from the newest images, where a missing list
        // ends the fetch with an error.
        QVERIFY(log.matching(QStringLiteral("Error:")).isEmpty());
        QVERIFY(scrollAndWait(c));
        QCOMPARE(list(), afterMore);
    }

    // The book id is not stored when the controller starts. The first page is asked for book 5;
    // then another route with id 9 is pushed, and the load-more of the same controller goes to
    // book 9.
    void bookIdIsReadAtEachRequest()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_books/5"),
                    ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 1), 3)));
        m_server.on(QStringLiteral("/api/v1/coloring_books/9"),
                    ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(2, 1), 3)));
        openBookRoute(5);
        auto *c = createAndWait<BookDetailController>();
        openBookRoute(9, QStringLiteral("/other-book"));
        QVERIFY(scrollAndWait(c));
        QCOMPARE(m_server.requests().size(), 2);
        QCOMPARE(m_server.requests().at(0).path, QStringLiteral("/api/v1/coloring_books/5"));
        QCOMPARE(m_server.requests().at(1).path, QStringLiteral("/api/v1/coloring_books/9"));
    }

    // Without the argument the controller sends nothing, but it must still signal the end of the
    // fetch and switch off loading. createAndWait() would otherwise time out, and a screen would
    // keep its loading state.
    void missingBookIdEndsTheFetch()
    {
        LogCapture log;
        auto *c = createAndWait<ColoringBookDetailController>(); // on "/start": no arguments
        QVERIFY(!c->isLoading().value());
        QVERIFY(m_server.requests().isEmpty());
        QVERIFY(!log.matching(QStringLiteral("getPopularImages - error: the route argument \"book_id\""))
                     .isEmpty());
    }

    void bookListKeepsEntriesBeforeABadOne()
    {
        // The middle entry is a bare number instead of an object. Only the entry before it is
        // kept, although the third one is complete.
        QJsonArray list{CatalogTestServer::record(1), QJsonValue(7), CatalogTestServer::record(3)};
        m_server.on(QStringLiteral("/api/v1/coloring_books"),
                    ScriptedReply::json(QJsonDocument(QJsonObject{{"coloring_books", list}}).toJson()));
        LogCapture log;
        auto *c = createAndWait<ColoringBookController>();
        QCOMPARE(c->books().size(), 1);
        QVERIFY(!c->isLoading().value());
        QVERIFY(!log.matching(QStringLiteral("getColoringBooks - error: element 1 is a number")).isEmpty());
    }

    void typingStartsOneSearchPerText()
    {
        // Earlier texts answer at once, the last one late: the early answers
        // must not reach the list of the latest text.
        m_server.on(QStringLiteral("/api/v1/coloring_images/search"), [](const RecordedRequest &r) {
            const QString q = r.value(QStringLiteral("q"));
            // The searched text is used as the name of both records, so any image in the list
            // tells which search it came from. The id of the first record is the length of the
            // text.
            ScriptedReply reply = ScriptedReply::json(CatalogTestServer::page(
                {CatalogTestServer::record(q.size(), q), CatalogTestServer::record(50, q)}, 2));
            if (q == QLatin1String("cat"))
                reply.delayMs = 300;
            return reply;
        });
        auto *c = create<SearchController>();
        QSignalSpy finished(c, &SearchController::firstFetchFinished);
        c->newSearch(QStringLiteral("c"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(c->images().size(), 2);

        c->newSearch(QStringLiteral("ca"));
        // The list is emptied inside newSearch(), before any answer arrives, so results of the old
        // text are not shown under the new one.
        QVERIFY(c->images().isEmpty());
        c->newSearch(QStringLiteral("cat"));
        QVERIFY(c->images().isEmpty());
        QCOMPARE(c->searchTextController().value(), QStringLiteral("cat"));
        // The signal is sent for a dropped answer too, so the count goes 1, 2, 3 for "c", "ca" and
        // "cat". After the second signal the list must still be empty and loading must stay on, as
        // the latest search is still open.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000); // "ca" answered, dropped
        QVERIFY(c->images().isEmpty());
        QVERIFY(c->isLoading().value());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 10000);
        QVERIFY(!c->isLoading().value());
        QCOMPARE(c->images().size(), 2);
        for (const ColoringImage &img : c->images().value())
            QCOMPARE(img.name(), QStringLiteral("cat"));

        QStringList texts;
        for (const auto &r : m_server.requests())
            texts << r.value(QStringLiteral("q"));
        // All three texts reach the server in the order typed; none is merged or held back.
        QCOMPARE(texts, QStringList({"c", "ca", "cat"}));
    }

    // Emptying the list makes the grid's scroll bar jump to 0, which looks like a scroll. That
    // jump must not count as one: after two requests for "a" and one for "b" there are three in
    // total, and the page is 1.
    void newSearchScrollingTheGridBackIsNoLoadMore()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images/search"),
                    ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 3), 4)));
        auto *c = create<SearchController>();
        QScrollBar bar(Qt::Vertical);
        bar.setRange(0, 500);
        c->scrollController()->attach(&bar);
        // The grid: an empty list leaves nothing to scroll.
        connect(&c->images(), &Observable::changed, &bar,
                [&] { bar.setRange(0, c->images().isEmpty() ? 0 : 500); });
        // This one spy serves both searches. Each wait() needs a new signal, so the second one
        // cannot be satisfied by the end of the first search.
        QSignalSpy finished(c, &SearchController::firstFetchFinished);
        c->newSearch(QStringLiteral("a"));
        QVERIFY(finished.wait(10000));
        // Moves the list to page 2 first, so that the later check for page 1 proves that
        // newSearch() starts the paging over. The loading flag must be off again before the next
        // search, or the jump would be ignored for the wrong reason.
        bar.setValue(300);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!c->isLoadingMore().value(), 10000);
        QCOMPARE(c->page(), 2);

        c->newSearch(QStringLiteral("b")); // clears the list: the bar snaps back to 0
        QVERIFY(finished.wait(10000));
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), 3);
        QCOMPARE(m_server.requests().last().value(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(c->page(), 1);
        QCOMPARE(c->images().size(), 3);
    }

    // Runs the same fetch twice, with the logging category off and then on. The inner block ends
    // the first capture before the second begins, so the two do not mix.
    void bookListInfoLineOnlyWhenEnabled()
    {
        setLanguage(QStringLiteral("vi"));
        m_server.on(QStringLiteral("/vi/api/v1/coloring_books"),
                    ScriptedReply::json(CatalogTestServer::page({}, std::nullopt, "coloring_books")));
        {
            LogCapture log;
            createAndWait<ColoringBookController>();
            QVERIFY(log.matching(QStringLiteral("Info:")).isEmpty());
        }
        QLoggingCategory::setFilterRules(QStringLiteral("kelvory.app.coloring_book.debug=true"));
        LogCapture log;
        createAndWait<ColoringBookController>();
        // Filter rules hold for the whole process. They are reset before the checks, since a
        // failed check returns and would leave the category on for later cases.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(
            log.matching(QStringLiteral("Info: ColoringBookController ColoringBookController(0x")).size(), 1);
        QVERIFY(!log.matching(QStringLiteral("getColoringBooks - url: ") + m_server.origin() + "/vi/api/v1/")
                     .isEmpty());
    }

    // Empty text is a search like any other: the request is sent, and q stays in it with no value
    // instead of being left out. The raw query also fixes the order of the parameters.
    void emptySearchSendsEmptyQ()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images/search"),
                    ScriptedReply::json(CatalogTestServer::page({}, 1)));
        auto *c = create<SearchController>();
        QSignalSpy finished(c, &SearchController::firstFetchFinished);
        c->newSearch(QString());
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().first().queryKeys(), QStringList({"page", "q"}));
        QCOMPARE(m_server.requests().first().rawQuery, QByteArray("page=1&q="));
    }

    // Uses a real scroll bar instead of calling onScroll(). Moving it to 20 of 500 is enough to
    // load page 2, so the load does not wait until the end of the list is near.
    void gridScrollBarDrivesLoadMore()
    {
        m_server.on(QStringLiteral("/api/v1/coloring_images"), [](const RecordedRequest &r) {
            const int n = r.value(QStringLiteral("page")).toInt();
            return ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(n * 10, 1), 2));
        });
        auto *c = createAndWait<NewestImageController>();
        QScrollBar bar(Qt::Vertical);
        bar.setRange(0, 500);
        c->scrollController()->attach(&bar);
        QSignalSpy done(c, &PagedListController::loadMoreFinished);
        bar.setValue(20);
        QVERIFY(done.wait(10000));
        QCOMPARE(pagesAsked(m_server.requests()), QStringList({"1", "2"}));
        QCOMPARE(c->scrollController()->maxExtent(), 500);
    }

    // Deletes the controller between the request and its answer. The wait for the request makes
    // sure that it is really on its way, and the answer comes 150 ms later, inside the 300 ms in
    // which the event loop still runs. There is no value to compare: the case passes if the late
    // answer causes no crash.
    void closedControllerIgnoresLateAnswers()
    {
        ScriptedReply slow =
            ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 2), 2));
        slow.delayMs = 150;
        m_server.on(QStringLiteral("/api/v1/coloring_images"), slow);
        create<NewestImageController>();
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), 1, 10000);
        m_controller.reset(); // the route left while the answer was on its way
        QTest::qWait(300);
    }
};

QTEST_MAIN(TestCatalogControllers)
#include "tst_catalog_controllers.moc"
