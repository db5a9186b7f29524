/*
 * Runs real list controllers against a scripted HTTP server while the connectivity answer is
 * forced, then checks what was requested, logged and shown as a notice. One ScreenFrame lives for
 * the whole run, and notices raised through AppSnackBarUtil arrive at its service, where signal
 * spies watch them. Server, frame and connectivity override are shared by the tests, so requests
 * are cleared before each one, and notices and override after it. The last two tests leave the
 * network aside and examine the notice bar: its colours, its icon and its queue.
 */
#include "app/common/util/app_snackbar_util.h"
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "config/translation/app_translation.h"
#include "framework/notice_service.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "platform/connectivity_service.h"
#include "support/catalog_test_server.h"
#include "support/log_capture.h"

#include <QElapsedTimer>
#include <QStyle>
#include <QtTest>
#include <memory>

// The network check in front of every fetch, and the notices it and the
// other screens use.
class TestNetworkCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFrame> m_frame;
    CatalogTestServer m_server;

    NoticeService *notices() const { return m_frame->notices(); }

    // Closes a bar that is already up, then waits for isShowing() to turn false, which also covers
    // notices still to appear. A timeout marks the test failed but by default returns only from
    // this helper, so the caller carries on.
    void waitNoticesGone()
    {
        if (notices()->isBarShown())
            notices()->closeCurrent();
        QTRY_VERIFY_WITH_TIMEOUT(!notices()->isShowing(), 8000);
    }

    // The forced kind holds until cleanup() clears it. Set it before onInit(), which starts the
    // fetch that asks for it.
    static void setKind(ConnectivityService::Kind kind)
    {
        ConnectivityService::instance()->setOverride(kind);
    }

private slots:
    void initTestCase()
    {
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_server.start());
        // One two-record body serves all three paths, since the tests count images and requests
        // and don't look at the content.
        const QByteArray body = CatalogTestServer::page(CatalogTestServer::records(1, 2), 2);
        m_server.on(QStringLiteral("/api/v1/coloring_images"), ScriptedReply::json(body));
        m_server.on(QStringLiteral("/api/v1/coloring_images/popular"), ScriptedReply::json(body));
        m_server.on(QStringLiteral("/api/v1/coloring_books"), ScriptedReply::json(body));
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(800, 600);
        m_frame->show();
    }

    // Request counts in a test therefore cover that test alone.
    void init() { m_server.clearRequests(); }

    // Qt Test calls this after a failed test too, so a leftover notice or forced kind can't spoil
    // the next one.
    void cleanup()
    {
        waitNoticesGone();
        ConnectivityService::instance()->clearOverride();
    }

    // notices() dereferences m_frame unchecked, so it must not be called after this.
    void cleanupTestCase() { m_frame.reset(); }

    // Asks the machine's own backend, whose result can't be known beforehand, so a kind and an
    // error both count as an answer.
    void platformServiceAnswers()
    {
        ConnectivityService *service = ConnectivityService::instance();
        service->clearOverride();
        qInfo() << "connectivity backend:" << (service->backendLoaded() ? service->backendName() : "none")
                << service->currentKind();
        bool answered = false;
        QObject context;
        service->checkConnectivity(
            &context, [&](ConnectivityService::Kind) { answered = true; },
            [&](const QString &) { answered = true; });
        QVERIFY(!answered); // never before the caller has returned
        QTRY_VERIFY_WITH_TIMEOUT(answered, 2000);
        // No answer must reach a context that is gone.
        bool late = false;
        {
            // The context dies at the closing brace, before the event loop has run again.
            QObject gone;
            service->checkConnectivity(
                &gone, [&](ConnectivityService::Kind) { late = true; },
                [&](const QString &) { late = true; });
        }
        // Turns the event loop so that an answer still on its way would be delivered and seen.
        QTest::qWait(20);
        QVERIFY(!late);
    }

    void everyKindButNoneIsOnline_data()
    {
        QTest::addColumn<ConnectivityService::Kind>("kind");
        QTest::newRow("wifi") << ConnectivityService::Kind::Wifi;
        QTest::newRow("ethernet") << ConnectivityService::Kind::Ethernet;
        QTest::newRow("mobile") << ConnectivityService::Kind::Mobile;
        QTest::newRow("vpn") << ConnectivityService::Kind::Vpn;
        QTest::newRow("bluetooth") << ConnectivityService::Kind::Bluetooth;
        QTest::newRow("other") << ConnectivityService::Kind::Other;
    }
    // Online means one request, both images and no notice, whatever the kind of connection.
    void everyKindButNoneIsOnline()
    {
        QFETCH(ConnectivityService::Kind, kind);
        setKind(kind);
        QSignalSpy shown(notices(), &NoticeService::noticeShown);
        auto c = std::make_unique<NewestImageController>();
        // wait() counts only signals that arrive while it runs, so this relies on onInit()
        // returning before the fetch ends.
        QSignalSpy finished(c.get(), &NewestImageController::firstFetchFinished);
        c->onInit();
        QVERIFY(finished.wait(5000));
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(c->images().size(), 2);
        QCOMPARE(shown.size(), 0);
        QVERIFY(!notices()->isShowing());
    }

    void offlineFetchesShowOneNoticeAndSendNothing()
    {
        setKind(ConnectivityService::Kind::None);
        QSignalSpy shown(notices(), &NoticeService::noticeShown);
        LogCapture log;
        // The home screen's lists start together.
        auto newest = std::make_unique<NewestImageController>();
        auto popular = std::make_unique<PopularImageController>();
        auto books = std::make_unique<ColoringBookController>();
        QSignalSpy f1(newest.get(), &NewestImageController::firstFetchFinished);
        QSignalSpy f2(popular.get(), &PopularImageController::firstFetchFinished);
        QSignalSpy f3(books.get(), &ColoringBookController::firstFetchFinished);
        newest->onInit();
        popular->onInit();
        books->onInit();
        // The three fetches may end in any order, so the counts are polled instead of waiting on
        // each spy in turn.
        QTRY_VERIFY_WITH_TIMEOUT(f1.size() == 1 && f2.size() == 1 && f3.size() == 1, 5000);
        QVERIFY(!newest->isLoading().value() && !popular->isLoading().value() && !books->isLoading().value());
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), tr_("networkError"));
        // Guards the comparison above, which would also hold if both texts were empty.
        QCOMPARE(tr_("networkError").isEmpty(), false);
        QVERIFY(log.matching(QStringLiteral("Error:")).isEmpty()); // offline is not logged
        waitNoticesGone();
        QCOMPARE(shown.size(), 1); // nothing was queued behind it
    }

    void noOfflineNoticeWhileAnotherShows()
    {
        AppSnackBarUtil::successSnackBar(QStringLiteral("Saved"));
        QVERIFY(notices()->isShowing());
        // The bar for "Saved" may come up only after this spy is attached, so the test looks for
        // the offline text and doesn't expect zero notices.
        QSignalSpy shown(notices(), &NoticeService::noticeShown);
        setKind(ConnectivityService::Kind::None);
        auto c = std::make_unique<NewestImageController>();
        QSignalSpy finished(c.get(), &NewestImageController::firstFetchFinished);
        c->onInit();
        QVERIFY(finished.wait(5000));
        // Gives an offline notice queued behind "Saved" its chance to appear before the spy is
        // read.
        waitNoticesGone();
        for (const auto &args : shown)
            QVERIFY(args.first().toString() != tr_("networkError"));
        QCOMPARE(m_server.requests().size(), 0);
    }

    // An error from the query is neither online nor offline: nothing is sent and no notice
    // appears, yet the fetch still finishes and loading ends.
    void failingQueryIsLoggedOnly()
    {
        ConnectivityService::instance()->setOverrideFailure(QStringLiteral("connectivity query failed"));
        QSignalSpy shown(notices(), &NoticeService::noticeShown);
        LogCapture log;
        auto c = std::make_unique<NewestImageController>();
        QSignalSpy finished(c.get(), &NewestImageController::firstFetchFinished);
        c->onInit();
        QVERIFY(finished.wait(5000));
        QVERIFY(!c->isLoading().value());
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(log.matching(QStringLiteral("getNewestImagePagination - error: connectivity query failed"))
                     .size(),
                 1);
    }

    void noticeKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRgb>("background");
        QTest::newRow("error") << 0 << AppSnackBarUtil::errorColor;
        QTest::newRow("success") << 1 << AppSnackBarUtil::successColor;
        QTest::newRow("information") << 2 << AppSnackBarUtil::infoColor;
        // The alpha byte is FF because this is the colour expected on screen; the test passes the
        // same colour with alpha 100.
        QTest::newRow("custom, style icon, translucent colour") << 3 << QRgb(0xFF6A1B9A);
    }
    void noticeKinds()
    {
        QFETCH(int, kind);
        QFETCH(QRgb, background);
        const QString text = QStringLiteral("notice %1").arg(kind);
        switch (kind) {
        case 0:
            AppSnackBarUtil::errorSnackBar(text);
            break;
        case 1:
            AppSnackBarUtil::successSnackBar(text);
            break;
        case 2:
            AppSnackBarUtil::customSnackBar(text, AppSnackBarUtil::infoOutlineRoundedIcon(),
                                            QColor::fromRgba(AppSnackBarUtil::infoColor));
            break;
        default: {
            QColor half = QColor::fromRgba(background);
            half.setAlpha(100); // notices are opaque whatever the caller passes
            AppSnackBarUtil::customSnackBar(
                text, m_frame->style()->standardIcon(QStyle::SP_MessageBoxWarning), half);
        }
        }
        // isShowing() can be true before the bar is up, and grabbing needs the bar itself.
        QTRY_VERIFY_WITH_TIMEOUT(notices()->isBarShown(), 2000);
        QCOMPARE(notices()->currentText(), text);
        const QImage bar = notices()->currentBar()->grab().toImage();
        // Row 3 at mid-width is close to the top edge, to meet plain background instead of text or
        // icon.
        QCOMPARE(bar.pixel(bar.width() / 2, 3), background);
        // The icon sits at the start of the bar, drawn white on the colour.
        int white = 0, other = 0;
        // Counts near-white pixels in the first 60 columns, and coloured ones whose hue is over 20
        // from the background's. Soft icon edges pass, since mixing with white keeps the hue:
        // 6A1B9A has hue 277, and so has its half-white blend. A yellow pixel of hue 60 is 217
        // away and counts as other, which reveals an icon drawn in its own colours.
        for (int y = 0; y < bar.height(); ++y)
            for (int x = 0; x < qMin(60, bar.width()); ++x) {
                const QColor c = bar.pixelColor(x, y);
                if (c.red() > 240 && c.green() > 240 && c.blue() > 240)
                    ++white;
                else if (c.rgb() != background && c.saturation() > 40 &&
                         qAbs(c.hue() - QColor(background).hue()) > 20)
                    ++other;
            }
        QVERIFY2(white > 20, qPrintable(QString::number(white)));
        QCOMPARE(other, 0);
    }

    void threeNoticesQueueEachWithItsOwnTime()
    {
        QSignalSpy shown(notices(), &NoticeService::noticeShown);
        QSignalSpy removed(notices(), &NoticeService::noticeRemoved);
        AppSnackBarUtil::errorSnackBar(QStringLiteral("one"));
        AppSnackBarUtil::successSnackBar(QStringLiteral("two"));
        AppSnackBarUtil::errorSnackBar(QStringLiteral("three"));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 2000);
        QCOMPARE(notices()->currentText(), QStringLiteral("one"));
        // Ending "one" early shows whether "two" is timed from its own appearance or from when it
        // was queued.
        notices()->closeCurrent();

        // The second waited its turn and then gets the whole display time.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, 3000);
        // A single removal by now means "two" came up after "one" had gone, not on top of it.
        QCOMPARE(removed.size(), 1);
        // The clock starts once polling has noticed the second bar, so the measured time can fall
        // slightly short of the real one.
        QElapsedTimer onScreen;
        onScreen.start();
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 2, 6000);
        QVERIFY2(onScreen.elapsed() >= 2800, qPrintable(QString::number(onScreen.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 3, 2000);
        QCOMPARE(notices()->currentText(), QStringLiteral("three"));
        QStringList order;
        for (const auto &args : shown)
            order << args.first().toString();
        QCOMPARE(order, QStringList({"one", "two", "three"}));
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included below.
QTEST_MAIN(TestNetworkCheck)
#include "tst_network_check.moc"
