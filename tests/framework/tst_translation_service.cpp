/*
 * Checks how a text lookup falls back when a locale or a key has no entry. The shared service gets
 * its tables once, the rows of lookup switch its locale and ask for a key, and the last test
 * clears the locale again.
 */
#include "framework/translation_service.h"

#include <QTest>

class TestTranslationService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto &t = TranslationService::instance();
        t.setKeys({{"en_US", {{"hello", "Hello"}, {"onlyEn", "English only"}}},
                   {"vi_VN", {{"hello", "Xin chào"}}},
                   {"de", {{"hello", "Hallo"}}}});
        // fr_FR has no table of its own, so its "Hello" must come by way of this locale.
        t.setFallbackLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact table") << "vi_VN" << "hello" << "Xin chào";
        QTest::newRow("missing in vi falls back to en_US") << "vi_VN" << "onlyEn" << "English only";
        QTest::newRow("en_GB uses a table of the same language") << "en_GB" << "hello" << "Hello";
        QTest::newRow("de_AT uses the language-only table") << "de_AT" << "hello" << "Hallo";
        QTest::newRow("fr_FR falls back to English") << "fr_FR" << "hello" << "Hello";
        QTest::newRow("missing everywhere is the key") << "fr_FR" << "nowhere" << "nowhere";
    }
    void lookup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TranslationService::instance().setLocale(QLocale(locale));
        QCOMPARE(TranslationService::instance().text(key), expected);
    }

    void noLocaleShowsTheKey()
    {
        // The shared service still holds the locale of the last lookup row. With none set, even a
        // key that the en_US table has comes back as itself.
        TranslationService::instance().clearLocale();
        QCOMPARE(tr_("hello"), QString("hello"));
    }
};

QTEST_MAIN(TestTranslationService)
#include "tst_translation_service.moc"
