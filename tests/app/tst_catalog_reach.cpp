// What the catalog screens say when the catalog cannot be had: the notice
// with Retry (and the built-in book) when it is out of reach or fails, a
// retry that fills the list once the host is back, one that runs by itself
// when the device comes back online, and the text of every list that is
// empty: why, and what to do.
#include "app/common/controllers/catalog_reach.h"
#include "app/helper/dio_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/book_detail/views/book_detail_view.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/made_for_you/views/built_in_book_card.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/newest_image/views/newest_image_view.h"
#include "app/modules/search/views/search_view.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_notice.h"
#include "app/modules/widgets/empty_note.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "catalog_server/local_catalog_service.h"
#include "config/catalog_origin.h"
#include "config/translation/app_translation.h"
#include "framework/dependency_container.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "platform/connectivity_service.h"
#include "support/catalog_test_server.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

class TestCatalogReach : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFrame> m_frame;

    Router *router() const { return m_frame->router(); }
    template <class T> T *currentPage() const { return qobject_cast<T *>(router()->currentPage()); }

    // A port on which nothing listens any more: connections are refused.
    static quint16 closedPort()
    {
        LocalCatalogService gone;
        return gone.listen() ? gone.port() : 0;
    }

    static void pointAt(quint16 port)
    {
        QVERIFY(CatalogOrigin::setOrigin(QStringLiteral("http://127.0.0.1:%1").arg(port), nullptr));
    }

    NewestImageView *openNewest()
    {
        router()->toNamed(QStringLiteral("/newest-image"));
        auto *view = currentPage<NewestImageView>();
        if (view && !QTest::qWaitFor([view] { return !view->panel()->isShowingPlaceholder(); }, 10000))
            return nullptr;
        return view;
    }

    static QString noteOf(CatalogGridPanel *panel)
    {
        return panel->emptyNote()->isVisible() ? panel->emptyNote()->text() : QString();
    }

private slots:
    void initTestCase()
    {
        SharedPreference::init();
        SharedPreference::setString(QStringLiteral("en"));
        QFile::remove(DraftImageProvider::defaultPath());
        // Nothing kept from an earlier run.
        QDir(DioHelper::instance().cacheDirectory()).removeRecursively();
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_frame = std::make_unique<ScreenFrame>();
        for (const auto &route : AppPages::routes())
            m_frame->router()->addRoute(route);
        m_frame->router()->addRoute({QStringLiteral("/start"), [] { return new QWidget; }, nullptr});
        m_frame->resize(1000, 800);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        router()->toNamed(QStringLiteral("/start"));
    }

    void init() { ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi); }

    void cleanup()
    {
        NoticeService *notices = NoticeService::instance();
        QTRY_VERIFY_WITH_TIMEOUT(
            [notices] {
                if (notices->isBarShown())
                    notices->closeCurrent();
                return !notices->isShowing();
            }(),
            8000);
        while (router()->stackSize() > 1)
            router()->back();
    }

    // Out of reach (the host gone, or the device offline) and failing (an
    // answer that is no list) each say so, with Retry; out of reach, the
    // built-in book shows and the empty list says nothing was kept.
    void noticeSaysWhyTheListIsEmpty_data()
    {
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("book");
        QTest::addColumn<QString>("note");
        QTest::newRow("host refuses") << "refused" << int(CatalogReach::State::Unreachable)
                                      << "catalogUnreachable" << true << "offlineNothingKept";
        QTest::newRow("device offline") << "offline" << int(CatalogReach::State::Unreachable)
                                        << "catalogUnreachable" << true << "offlineNothingKept";
        QTest::newRow("host fails") << "fails" << int(CatalogReach::State::Failed) << "catalogFailed" << false
                                    << "";
    }
    void noticeSaysWhyTheListIsEmpty()
    {
        QFETCH(QString, why);
        QFETCH(int, state);
        QFETCH(QString, title);
        QFETCH(bool, book);
        QFETCH(QString, note);
        CatalogTestServer failing;
        if (why == QLatin1String("fails")) {
            QVERIFY(failing.start());
            failing.on(QStringLiteral("/api/v1/coloring_images"), ScriptedReply::json("{}", 500));
        } else {
            pointAt(closedPort());
        }
        if (why == QLatin1String("offline"))
            ConnectivityService::instance()->setOverride(ConnectivityService::Kind::None);
        NewestImageView *newest = openNewest();
        QVERIFY(newest);
        auto *controller = lookUp<NewestImageController>();
        QTRY_COMPARE(int(controller->reach()->state().value()), state);
        QVERIFY(newest->notice()->isVisible());
        QCOMPARE(newest->notice()->title()->text(), tr_(title));
        QCOMPARE(newest->notice()->retryButton()->text(), tr_("retry"));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(newest->notice());
        QCOMPARE(a->text(QAccessible::Name), tr_(title));
        QCOMPARE(newest->madeForYou()->isVisible(), book);
        QCOMPARE(noteOf(newest->panel()), note.isEmpty() ? QString() : tr_(note));
    }

    // A host that takes what is sent and never answers (a network that
    // drops it) counts as out of reach after a while, the fetch still on.
    void silentHostCountsAsOutOfReach()
    {
        const int usual = CatalogReach::slowAnswerMs();
        CatalogReach::setSlowAnswerMs(300);
        CatalogTestServer silent;
        QVERIFY(silent.start());
        ScriptedReply never = ScriptedReply::json(CatalogTestServer::page({}, 1));
        never.delayMs = 60'000;
        silent.on(QStringLiteral("/api/v1/coloring_images"), never);
        router()->toNamed(QStringLiteral("/newest-image"));
        auto *newest = currentPage<NewestImageView>();
        QVERIFY(newest);
        QTRY_VERIFY(newest->notice()->isVisible());
        CatalogReach::setSlowAnswerMs(usual);
        QCOMPARE(newest->notice()->title()->text(), tr_("catalogUnreachable"));
        QVERIFY(newest->madeForYou()->isVisible());
        QVERIFY(newest->panel()->isShowingPlaceholder());
    }

    // Retry once the host is back fills the list, and the notice goes.
    void retryFillsTheListOnceTheHostIsBack()
    {
        const quint16 port = closedPort();
        pointAt(port);
        NewestImageView *newest = openNewest();
        QTRY_VERIFY(newest->notice()->isVisible());
        LocalCatalogService back;
        QVERIFY(back.listen(port));
        newest->notice()->retryButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(newest->panel()->model()->rowCount() > 0, 10000);
        QTRY_VERIFY(!newest->notice()->isVisible());
        QVERIFY(!newest->madeForYou()->isVisible());
        QCOMPARE(noteOf(newest->panel()), QString());
    }

    // Offline, then online again: the list is fetched without a tap.
    void backOnlineRetriesByItself()
    {
        LocalCatalogService host;
        QVERIFY(host.listen());
        pointAt(host.port());
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::None);
        NewestImageView *newest = openNewest();
        QTRY_VERIFY(newest->notice()->isVisible());
        QCOMPARE(newest->panel()->model()->rowCount(), 0);
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Ethernet);
        QTRY_VERIFY_WITH_TIMEOUT(newest->panel()->model()->rowCount() > 0, 10000);
        QTRY_VERIFY(!newest->notice()->isVisible());
    }

    // The search says what to do before a search, when nothing matched and
    // when it cannot reach the catalog.
    void searchSaysWhatItFound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing typed") << QString() << true << tr_("searchHint");
        QTest::newRow("no match") << "zebra crossing" << true
                                  << tr_("searchNoResult").arg(QStringLiteral("zebra crossing"));
        QTest::newRow("offline") << "fish" << false << tr_("searchNeedsCatalog");
    }
    void searchSaysWhatItFound()
    {
        QFETCH(QString, typed);
        QFETCH(bool, online);
        QFETCH(QString, note);
        LocalCatalogService host;
        QVERIFY(host.listen());
        pointAt(host.port());
        if (!online)
            ConnectivityService::instance()->setOverride(ConnectivityService::Kind::None);
        router()->toNamed(QStringLiteral("/search"));
        auto *search = currentPage<SearchView>();
        QVERIFY(search);
        if (!typed.isEmpty())
            QTest::keyClicks(search->field(), typed);
        QTRY_COMPARE(noteOf(search->panel()), note);
        // A match takes the note away.
        if (online && !typed.isEmpty()) {
            search->field()->setText(QStringLiteral("fish"));
            QTRY_VERIFY(search->panel()->model()->rowCount() > 0);
            QCOMPARE(noteOf(search->panel()), QString());
        }
    }

    // A book without pages, and the drafts tab before the first draft.
    void emptyScreensSayWhy()
    {
        CatalogTestServer server;
        QVERIFY(server.start());
        server.on(QStringLiteral("/api/v1/coloring_books/5"),
                  ScriptedReply::json(CatalogTestServer::page({}, 1, QStringLiteral("coloring_images"))));
        router()->toNamed(
            QStringLiteral("/book-detail"),
            {{QStringLiteral("book_id"), 5}, {QStringLiteral("book_title"), QStringLiteral("Empty")}});
        auto *book = currentPage<BookDetailView>();
        QVERIFY(book);
        QTRY_COMPARE(noteOf(book->findChild<CatalogGridPanel *>()), tr_("emptyBook"));

        router()->toNamed(QStringLiteral("/draft-image"));
        auto *drafts = currentPage<DraftImageView>();
        QVERIFY(drafts);
        QTRY_VERIFY(drafts->emptyNote()->isVisible());
        QCOMPARE(drafts->emptyNote()->text(), tr_("draftsEmpty"));
    }
};

QTEST_MAIN(TestCatalogReach)
#include "tst_catalog_reach.moc"
