/*
 * Drives the setting screen, the about dialog, the licences page and the language screen with
 * simulated clicks in a shown window, then checks texts, routes, pixels and accessibility data. A
 * fresh frame is built before each test, with the setting screen on top of a plain page, and the
 * tests find their widgets through the frame's router. The locale, the saved language, the launch
 * handler and the system locale override live outside the frame and are shared by the whole
 * process. A test that depends on the saved language must therefore set it first, before it opens
 * the language screen.
 */
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/language/views/language_view.h"
#include "app/modules/setting/views/setting_view.h"
#include "app/modules/setting/views/widgets/about_dialog.h"
#include "app/modules/setting/views/widgets/licenses_page.h"
#include "app/modules/widgets/app_bar.h"
#include "app/routes/app_pages.h"
#include "config/translation/app_translation.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "platform/url_launcher.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

// Qt Test runs the private slots as tests and calls init() and cleanup() around each data row too,
// so one row never inherits another's window.
class TestSettingAndLanguage : public QObject {
    Q_OBJECT
private:
    // Null outside the span from init() to cleanup(); router() and settingView() dereference it
    // and may be used only within that span.
    std::unique_ptr<ScreenFrame> m_frame;
    Router *router() { return m_frame->router(); }
    // Called before the screen under test is opened. A change of language beneath an open screen
    // goes through updateLocale() instead.
    void setLanguage(const char *name)
    {
        TranslationService::instance().setLocale(QLocale(QString::fromLatin1(name)));
    }
    // Puts the saved language into a known state by writing the settings file directly. An invalid
    // QVariant removes the key, which stands for a first start with nothing chosen. The
    // preferences are unloaded before the edit and started again only after sync() has written it
    // out, so that they begin from the new value.
    void store(const QVariant &code)
    {
        SharedPreference::unload();
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Kelvory", "Kelvory");
        if (code.isValid())
            s.setValue("language_code", code);
        else
            s.remove("language_code");
        s.sync();
        SharedPreference::init();
    }
    // Null when another page is on top, for example the about dialog or the language screen, so
    // callers need /setting to be the current page.
    SettingView *settingView() { return qobject_cast<SettingView *>(router()->currentPage()); }

private slots:
    // The version set here is the one the about dialog is expected to show. The English fallback
    // matters for languageInUseIsMarked(), which switches to French and still expects an English
    // description.
    void initTestCase()
    {
        QCoreApplication::setApplicationVersion("1.0.0");
        auto &t = TranslationService::instance();
        t.setKeys(AppTranslation().keys());
        t.setFallbackLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        // The locale comes first because the pages built below take their texts from it, and a
        // previous test may have left Vietnamese or French in use.
        setLanguage("en_US");
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(800, 600);
        m_frame->show();
        for (const RouteDefinition &r : AppPages::routes()) {
            if (r.name == "/setting" || r.name == "/language")
                router()->addRoute(r);
        }
        // A page beneath the setting screen, so that /setting is not the bottom of the stack.
        router()->addRoute({"/below", [] { return new QLabel("below"); }, nullptr});
        router()->toNamed("/below");
        router()->toNamed("/setting");
    }
    // The frame goes first, while the handler and the override its pages may use are still in
    // place. The saved language is left as the test wrote it.
    void cleanup()
    {
        m_frame.reset();
        UrlLauncher::resetHandler();
        DeviceHelper::clearSystemLocaleOverride();
    }

    void rowsInBothLanguages_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("texts");
        // The order must match the list built in rowsInBothLanguages(): the bar's title, then
        // title and subtitle of the privacy, language and about rows. In Vietnamese the last two
        // texts are the same, so the repeated entry is intended.
        QTest::newRow("en") << "en_US" << QStringList{"Setting",
                                                      "Privacy",
                                                      "Privacy policy",
                                                      "Language",
                                                      "Change language of application",
                                                      "About",
                                                      "About us"};
        QTest::newRow("vi") << "vi_VN" << QStringList{"Cài đặt",
                                                      "Quyền riêng tư",
                                                      "Chính sách quyền riêng tư",
                                                      "Ngôn ngữ",
                                                      "Thay đổi ngôn ngữ của ứng dụng",
                                                      "Về chúng tôi",
                                                      "Về chúng tôi"};
    }
    void rowsInBothLanguages()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, texts);
        TranslationService::instance().updateLocale(QLocale(locale)); // the open screen re-reads its texts
        SettingView *view = settingView();
        QVERIFY(view);
        QCOMPARE(
            QStringList({view->appBar()->title(), view->privacyRow()->title(), view->privacyRow()->subtitle(),
                         view->languageRow()->title(), view->languageRow()->subtitle(),
                         view->aboutRow()->title(), view->aboutRow()->subtitle()}),
            texts);
    }

    void privacyRowLaunchesEveryTap()
    {
        QList<QUrl> opened;
        // The handler holds a reference to the local list, so it must not be called once this test
        // has returned; cleanup() resets it. Returning true reports a successful launch.
        UrlLauncher::setHandler([&](const QUrl &u) {
            opened << u;
            return true;
        });
        SettingRow *row = settingView()->privacyRow();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        // Two taps must give two launches: a row that disabled itself or remembered its first tap
        // would leave one entry here.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.first().toString(), SettingView::privacyUrl().toString());
        QVERIFY(opened.first().toString().startsWith("https://"));
        QVERIFY(opened.first().toString().endsWith("/privacy-policy"));
    }

    void launcherRefusalIsOnlyLogged()
    {
        UrlLauncher::setHandler([](const QUrl &) { return false; });
        // This has to be registered before the click. Qt Test also fails the test when an
        // announced message never arrives, so the line checks that the refusal is logged as well
        // as keeping it out of the output. The pattern leaves the object's address open, since it
        // differs from run to run.
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^Error: SettingView SettingView\\(0x[0-9a-f]+\\) Could not launch "
                               "https://[^ ]+/privacy-policy$"));
        SettingRow *row = settingView()->privacyRow();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QCOMPARE(router()->currentRouteName(), QString("/setting"));
        QVERIFY(!m_frame->notices()->isShowing());
    }

    void aboutDialogShowsItsParts()
    {
        SettingRow *row = settingView()->aboutRow();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QVERIFY(router()->isDialogOpen());
        auto *dialog = qobject_cast<AboutDialog *>(router()->currentPage());
        QVERIFY(dialog);
        const QString year = QString::number(QDate::currentDate().year());
        // The parts are looked up by object name, so renaming one of these labels in the dialog
        // means changing it here too.
        QCOMPARE(dialog->findChild<QLabel *>("aboutOwnership")->text(), "©" + year + " Kelvory");
        QCOMPARE(dialog->findChild<QLabel *>("aboutVersion")->text(), QString("1.0.0"));
        QCOMPARE(dialog->findChild<QLabel *>("aboutName")->text(), QString("Kelvory"));
        QVERIFY(dialog->findChild<QLabel *>("aboutContent")->text().startsWith("This is Coloring App."));
        QVERIFY(!dialog->findChild<QLabel *>("aboutLogo")->pixmap().isNull());
        QCOMPARE(dialog->closeButton()->text(), QString("Close")); // the toolkit's English caption
        dialog->licensesButton()->click();
        auto *licenses = qobject_cast<LicensesPage *>(router()->currentPage());
        QVERIFY(licenses);
        QVERIFY(licenses->list()->count() >= 3);
        QVERIFY(licenses->text()->toPlainText().size() > 100); // a real licence text, not a placeholder
    }

    // The licences page opens from the about dialog: it must be what the
    // window shows and what takes the clicks, not a page beneath the dialog
    // and its barrier. Going back from it shows the dialog again.
    void licencesPageShowsAboveTheAboutDialog()
    {
        SettingRow *row = settingView()->aboutRow();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        auto *dialog = qobject_cast<AboutDialog *>(router()->currentPage());
        QVERIFY(dialog);
        // With the 800 by 600 frame this is (399, 299), since the centre of a QRect is rounded
        // down from its last pixels, 799 and 599. The dialog has to cover that point now, so that
        // finding the licences page there later shows a real change of stacking.
        const QPoint middle = m_frame->rect().center();
        QVERIFY(dialog->isAncestorOf(m_frame->childAt(middle)) || m_frame->childAt(middle) == dialog);
        dialog->licensesButton()->click();
        auto *licenses = qobject_cast<LicensesPage *>(router()->currentPage());
        QVERIFY(licenses);
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        // Every corner and the middle of the window belong to the page.
        for (const QPoint &p : {middle, QPoint(5, 5), QPoint(m_frame->width() - 5, m_frame->height() - 5)}) {
            QWidget *hit = m_frame->childAt(p);
            // childAt() returns the deepest child at a point, so a hit on either the page or one
            // of its descendants counts. On failure the message names the point and the class of
            // the widget found there.
            QVERIFY2(hit == licenses || licenses->isAncestorOf(hit),
                     qPrintable(QString("at %1,%2: %3")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(hit ? hit->metaObject()->className() : "nothing")));
        }
        // The page takes a click where the barrier used to be, and stays.
        const QPoint inList =
            licenses->list()->mapTo(m_frame.get(), licenses->list()->rect().bottomLeft() + QPoint(10, -10));
        // The click goes to whatever widget the window has at that point, translated into that
        // widget's own coordinates. Sending it straight to the list would reach the list even if
        // something lay above it.
        QTest::mouseClick(m_frame->childAt(inList), Qt::LeftButton, {},
                          m_frame->childAt(inList)->mapFrom(m_frame.get(), inList));
        QCOMPARE(router()->currentPage(), licenses);
        // The window's pixels there are the page's own, not dimmed by a barrier.
        const QImage shot = m_frame->grab().toImage();
        // The page rendered by itself gives the reference colour; the same point is then read from
        // both pictures, each in its own coordinates.
        const QImage page = licenses->grab().toImage();
        QCOMPARE(shot.pixel(inList), page.pixel(licenses->mapFrom(m_frame.get(), inList)));
        // Its back arrow returns to the dialog, shown and usable again.
        licenses->findChild<AppBar *>()->backButton()->click();
        QVERIFY(router()->isDialogOpen());
        // Compared with the pointer taken before the licences page opened, so the dialog must stay
        // alive beneath that page and not be built anew.
        QWidget *hit = m_frame->childAt(middle);
        QVERIFY(hit == dialog || dialog->isAncestorOf(hit));
        dialog->closeButton()->click();
        QCOMPARE(router()->currentRouteName(), QString("/setting"));
        QVERIFY(settingView()->isAncestorOf(m_frame->childAt(middle)) ||
                m_frame->childAt(middle) == settingView());
    }

    void ownershipYearFollowsTheClock()
    {
        // Built directly with a fixed date, so the expected year does not depend on the day the
        // test runs.
        AboutDialog dialog("1.0.0", QDate(2031, 6, 1));
        QCOMPARE(dialog.findChild<QLabel *>("aboutOwnership")->text(), QString("©2031 Kelvory"));
    }

    void languageRowOpensTheLanguageScreen()
    {
        SettingRow *row = settingView()->languageRow();
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QCOMPARE(router()->currentRouteName(), QString("/language"));
    }

    void languageMarks_data()
    {
        // An invalid value makes store() remove the key. The marked column is the entry's row in
        // the list: 0 for Tiếng Việt, 1 for English.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("marked");
        QTest::newRow("vi") << QVariant("vi") << 0;
        QTest::newRow("en") << QVariant("en") << 1;
        // The system's language is in use.
        QTest::newRow("nothing stored") << QVariant() << 0;
    }
    void languageMarks()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, marked);
        store(stored);
        // As at start: the stored language, else the system's.
        DeviceHelper::overrideSystemLocale(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
        // The order counts: saved value and system override must both be in place before the
        // locale is worked out, and the locale before the screen opens. In the "en" row the system
        // is Vietnamese and English is still marked, so the saved language wins; with nothing
        // stored the override decides and row 0 is marked.
        TranslationService::instance().setLocale(DeviceHelper::getCurrentLocale());
        router()->toNamed("/language");
        auto *view = qobject_cast<LanguageView *>(router()->currentPage());
        QVERIFY(view);
        QCOMPARE(view->markedEntry(), marked);
        // Checks both directions: the marked entry has an icon and the other has none.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(!view->list()->item(i)->icon().isNull(), i == marked);
        // Each entry is named in its own language, whichever locale is in use.
        QCOMPARE(view->list()->item(0)->text(), QString("Tiếng Việt"));
        QCOMPARE(view->list()->item(1)->text(), QString("English"));
    }

    // The language in use is marked, in pixels (the check mark, the
    // selected row) and for assistive tools, and the mark follows a change
    // of language; a system language of neither entry shows in English.
    void languageInUseIsMarked()
    {
        store(QVariant());
        setLanguage("vi_VN");
        router()->toNamed("/language");
        auto *view = qobject_cast<LanguageView *>(router()->currentPage());
        QVERIFY(view);
        QListWidget *list = view->list();
        QTRY_VERIFY(list->isVisible());
        // Takes a new picture on each call, so it sees the list as it is after the latest change
        // of language. The viewport is grabbed rather than the list because visualItemRect()
        // answers in viewport coordinates.
        auto expectMarked = [&](int marked, const QString &description) {
            const QImage shot = list->viewport()->grab().toImage();
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
            QVERIFY(accessible);
            for (int i = 0; i < list->count(); ++i) {
                const QRect row = list->visualItemRect(list->item(i));
                int green = 0, tinted = 0;
                for (int y = row.top(); y <= row.bottom(); ++y)
                    for (int x = row.left(); x <= row.right(); ++x) {
                        const QColor c = shot.pixelColor(x, y);
                        // Counts clearly green pixels, which the check mark supplies; more than 20
                        // are asked for, so a few stray ones do not count as a mark.
                        green += c.green() > 150 && c.red() < 120 && c.blue() < 120;
                        // Black, grey and white have equal red and green and drop out, which
                        // leaves the coloured background. More than half of the row must be
                        // tinted: in a row of 300 by 40 pixels, over 6000 of 12000.
                        tinted += c != QColor(Qt::white) && qAbs(c.red() - c.green()) > 8;
                    }
                QVERIFY2((green > 20) == (i == marked),
                         qPrintable(QString("row %1: %2 green").arg(i).arg(green)));
                // The row's background tells it apart as well.
                QVERIFY2((tinted > row.width() * row.height() / 2) == (i == marked),
                         qPrintable(QString::number(i)));
                QAccessibleInterface *cell = accessible->child(i);
                QVERIFY(cell);
                QCOMPARE(bool(cell->state().selected), i == marked);
                // An unmarked row must have an empty description, so that assistive tools announce
                // one current language.
                QCOMPARE(cell->text(QAccessible::Description), i == marked ? description : QString());
            }
        };
        expectMarked(0, QString::fromUtf8("Ngôn ngữ hiện tại"));
        // A failed check inside the lambda returns from the lambda alone; without this test the
        // function would carry on with the next language.
        if (QTest::currentTestFailed())
            return;
        TranslationService::instance().updateLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        expectMarked(1, "Current language");
        TranslationService::instance().updateLocale(QLocale(QLocale::French, QLocale::France));
        expectMarked(1, "Current language");
    }

    void tappingAnEntrySwitchesStoresAndCloses()
    {
        store(QVariant());
        router()->toNamed("/language");
        auto *view = qobject_cast<LanguageView *>(router()->currentPage());
        QListWidget *list = view->list();
        // Item views take their mouse input on the viewport, and the item's rectangle is in its
        // coordinates, so the click is sent there and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(router()->currentRouteName(), QString("/setting"));
        QCOMPARE(SharedPreference::getString(), QString("vi"));
        QCOMPARE(settingView()->privacyRow()->title(), QString("Quyền riêng tư")); // the open screen followed
        // Unloading and starting the preferences again, as store() does, checks the value after a
        // reload and not just the one the tap left behind.
        SharedPreference::unload();
        SharedPreference::init();
        QCOMPARE(SharedPreference::getString(), QString("vi")); // persisted
    }
};

QTEST_MAIN(TestSettingAndLanguage)
#include "tst_setting_and_language.moc"
