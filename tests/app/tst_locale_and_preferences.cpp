/*
 * Tests how a stored language code, the system locale and the catalogue origin turn into the app's
 * locale, its addresses and its layout direction. The language tests share one path: storeRaw()
 * writes the settings file directly, SharedPreference::init() loads it, and
 * DeviceHelper::getCurrentLocale() gives a locale from the loaded value or falls back to the
 * overridden system locale. The loaded preferences and the catalogue origin outlive a test row, so
 * init() unloads the first and the origin tests reset the second. A value has to be stored before
 * the load that is to see it.
 */
#include "app/app_frame.h"
#include "app/data/enums/locale_enum.h"
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/language/controllers/language_controller.h"
#include "config/catalog_origin.h"

#include <QSettings>
#include <QTest>

class TestLocaleAndPreferences : public QObject {
    Q_OBJECT
private:
    // Writes the setting without going through SharedPreference, so a test can prepare values that
    // setString() might not produce. An invalid QVariant stands for "nothing stored" and removes
    // the key.
    void storeRaw(const QVariant &value)
    {
        // Scope, format and names have to lead to the store that SharedPreference loads; otherwise
        // the "vi" and "en" rows would see the fallback locale.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Kelvory", "Kelvory");
        if (value.isValid())
            s.setValue("language_code", value);
        else
            s.remove("language_code");
        s.sync();
    }

private slots:
    void init()
    {
        // Runs before every row, so no row starts with the preferences a former one loaded.
        SharedPreference::unload();
        // en_GB is the result of no stored language: "en" gives en_US and "vi" gives vi_VN, so a
        // fallback can't be mistaken for a stored choice.
        DeviceHelper::overrideSystemLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void currentLocale_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vi") << QVariant("vi") << "vi_VN";
        QTest::newRow("en") << QVariant("en") << "en_US";
        // Codes match by exact case: "VI" is treated like an unknown code and gives the system's
        // en_GB, not vi_VN.
        QTest::newRow("upper-case VI is no value") << QVariant("VI") << "en_GB";
        QTest::newRow("nothing stored") << QVariant() << "en_GB";
        QTest::newRow("another version's value") << QVariant("fr") << "en_GB";
    }
    void currentLocale()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        storeRaw(stored);
        SharedPreference::init();
        QCOMPARE(DeviceHelper::getCurrentLocale().name(), expected);
    }

    // Covers the time between unload() and init(): "vi" is on file, yet reads are empty, the
    // locale falls back to en_GB and setString() returns false.
    void storeNotLoadedReadsEmptyAndRefusesWrites()
    {
        storeRaw("vi");
        QCOMPARE(SharedPreference::getString(), QString());
        QCOMPARE(DeviceHelper::getCurrentLocale().name(), QString("en_GB"));
        QVERIFY(!SharedPreference::setString("en"));
        SharedPreference::init();
        QCOMPARE(SharedPreference::getString(), QString("vi")); // nothing was written
    }

    void writesPersistAcrossLoads()
    {
        // Removes what a former test left on file, so the "vi" read at the end can only come from
        // setString().
        storeRaw(QVariant());
        SharedPreference::init();
        QVERIFY(SharedPreference::setString("vi"));
        // Unloading and loading again makes the last read come from the file instead of from
        // memory.
        SharedPreference::unload();
        SharedPreference::init();
        QCOMPARE(SharedPreference::getString(), QString("vi"));
    }

    void baseUrlLocalization_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vi_VN") << QLocale(QLocale::Vietnamese, QLocale::Vietnam) << "https://h.test/vi/api/v1/";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "https://h.test/api/v1/";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "https://h.test/api/v1/";
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "https://h.test/api/v1/";
    }
    void baseUrlLocalization()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QVERIFY(CatalogOrigin::setOrigin("https://h.test", nullptr));
        QCOMPARE(LocaleEnum::getBaseUrlLocalization(locale), expected);
        QCOMPARE(LocaleEnum::enumToString(LocaleEnum::vi), QString("LocaleEnum.vi"));
        CatalogOrigin::reset();
    }

    void catalogOrigin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("loopback http") << "http://127.0.0.1:8080" << true;
        QTest::newRow("localhost http") << "http://localhost:9" << true;
        QTest::newRow("ipv6 loopback") << "http://[::1]:8080" << true;
        QTest::newRow("https anywhere") << "https://catalog.example.org" << true;
        QTest::newRow("remote http") << "http://example.org" << false;
        QTest::newRow("file scheme") << "file:///etc" << false;
        QTest::newRow("with a path") << "http://127.0.0.1:8080/x" << false;
        QTest::newRow("garbage") << "not a url" << false;
    }
    void catalogOrigin()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QString error;
        QCOMPARE(CatalogOrigin::setOrigin(text, &error), accepted);
        QCOMPARE(error.isEmpty(), accepted);
        // Both sides pass through QUrl, so the comparison doesn't depend on how the origin was
        // typed.
        if (accepted)
            QVERIFY(CatalogOrigin::backgroundUrl().toString().startsWith(QUrl(text).toString()));
        CatalogOrigin::reset();
    }

    void rightToLeft_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("rtl");
        for (const char *l : {"ar_EG", "fa_IR", "he_IL", "ps_AF", "ur_PK"})
            QTest::newRow(l) << l << true;
        for (const char *l : {"en_US", "vi_VN", "fr_FR"})
            QTest::newRow(l) << l << false;
    }
    void rightToLeft()
    {
        QFETCH(QString, locale);
        QFETCH(bool, rtl);
        // Compares two truth values, so a left-to-right locale that is mirrored fails as well as a
        // right-to-left one that is not.
        QCOMPARE(AppFrame::directionFor(QLocale(locale)) == Qt::RightToLeft, rtl);
    }
};

QTEST_MAIN(TestLocaleAndPreferences)
#include "tst_locale_and_preferences.moc"
