/*
 * Checks the texts of the app in its two languages, en_US and vi_VN. Each slot builds a fresh
 * AppTranslation and reads its table, so the slots share no state and do not depend on their
 * order.
 */
#include "config/translation/app_translation.h"

#include <QTest>

class TestAppTranslation : public QObject {
    Q_OBJECT
private slots:
    void bothLanguagesHoldTheSameKeys()
    {
        const TranslationTable keys = AppTranslation().keys();
        QCOMPARE(keys.keys(), QStringList({"en_US", "vi_VN"}));
        QStringList en = keys.value("en_US").keys(), vi = keys.value("vi_VN").keys();
        QCOMPARE(en, vi);
        QStringList order = AppTranslation::keyOrder();
        QCOMPARE(order.size(), 282);
        // The key list must name the same 282 keys as the table. This copy is sorted first because
        // the table's keys are compared in sorted order, not in the order of the list.
        order.sort();
        QCOMPARE(en, order);
        for (const QString &k : std::as_const(en)) {
            QVERIFY2(!keys["en_US"][k].isEmpty(), qPrintable(k));
            QVERIFY2(!keys["vi_VN"][k].isEmpty(), qPrintable(k));
        }
    }

    void textsAreUnicodeAndExact()
    {
        const TranslationTable keys = AppTranslation().keys();
        QCOMPARE(keys["vi_VN"]["strokeWidth"], QString::fromUtf8("Độ dày nét"));
        QCOMPARE(keys["vi_VN"]["deleteMessage"], QString::fromUtf8("Đã xoá thành công!"));
        QCOMPARE(keys["vi_VN"]["appTitle"], QString::fromUtf8("Kelvory - Tranh tô màu"));
        QVERIFY(keys["en_US"]["aboutContent"].contains("Midjourney.... and FREE"));
        // In Vietnamese the two keys carry one text while in English they differ, so neither key
        // can stand in for the other.
        QCOMPARE(keys["vi_VN"]["about"], keys["vi_VN"]["aboutDescription"]);
        QVERIFY(keys["en_US"]["about"] != keys["en_US"]["aboutDescription"]);
    }

    void aboutTextsCarryTheProductSettings()
    {
        const TranslationTable keys = AppTranslation().keys();
        QVERIFY(keys["en_US"]["aboutContact"].startsWith("Contact: "));
        QVERIFY(keys["en_US"]["aboutContact"].contains('@'));
        QVERIFY(keys["vi_VN"]["aboutContact"].startsWith(QString::fromUtf8("Liên hệ: ")));
    }
};

QTEST_MAIN(TestAppTranslation)
#include "tst_app_translation.moc"
