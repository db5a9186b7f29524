/*
 * Checks that a catalog record turns into a ColoringImage and back into JSON without loss. Most
 * cases take the complete record from full(), alter a key or two and read the result, while the id
 * cases build their own JSON text so that the digits pass through the parser. A bad record has to
 * raise a CatalogError that names the key at fault.
 */
#include "app/data/models/catalog_error.h"
#include "app/data/models/coloring_model.h"

#include <QJsonDocument>
#include <QtTest>

class TestColoringModel : public QObject {
    Q_OBJECT
private:
    // Returns a new object on each call, so a test may change its copy freely. The last two keys
    // are noise: "Name" differs from "name" only in case and holds a number, so a lookup that
    // ignored case could pick up the wrong type.
    static QJsonObject full()
    {
        return QJsonDocument::fromJson(R"({"id": 42, "name": "Cat", "image_url": "https://x/t.png",
            "coloring_url": "https://x/c.png", "created_at": "2024-05-01", "updated_at": "2024-05-02",
            "extra": true, "Name": 7})")
            .object();
    }

private slots:
    void readsEveryField()
    {
        const ColoringImage c = ColoringImage::fromJson(full());
        QCOMPARE(c.id(), 42);
        QCOMPARE(c.name(), QStringLiteral("Cat"));
        QCOMPARE(c.imageUrl(), QStringLiteral("https://x/t.png"));
        QCOMPARE(c.coloringUrl(), QStringLiteral("https://x/c.png"));
        QCOMPARE(c.createdAt(), QStringLiteral("2024-05-01"));
        QCOMPARE(c.updatedAt(), QStringLiteral("2024-05-02"));
    }

    // Ids travel as 64-bit integers: read from the catalog's text, also
    // beyond 2^53, where a double would round them.
    void integerIdsStayExact_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("id");
        // This is 2^32 + 1, which would come out as 1 if cut to 32 bits.
        QTest::newRow("above 32 bits") << QByteArray("4294967297") << qint64(4294967297LL);
        QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << qint64(9007199254740993LL);
        QTest::newRow("largest") << QByteArray("9223372036854775807") << qint64(9223372036854775807LL);
        // As a double this would round to -9007199254740996, so the sign does not hide a loss of
        // digits.
        QTest::newRow("negative beyond 2^53")
            << QByteArray("-9007199254740995") << qint64(-9007199254740995LL);
    }
    void integerIdsStayExact()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, id);
        // The digits go in unquoted, as a JSON number. Both URL keys are left out, which a valid
        // record may do.
        const QByteArray json = R"({"id": )" + text +
                                R"(, "name": "Cat", "created_at": "2024-05-01", "updated_at": "2024-05-02"})";
        QCOMPARE(ColoringImage::fromJson(QJsonDocument::fromJson(json).object()).id(), id);
    }

    void urlsDefaultToEmpty()
    {
        QJsonObject o = full();
        // Null and a missing key are the two ways a URL can be absent, and both have to give an
        // empty string.
        o.insert(QStringLiteral("image_url"), QJsonValue::Null);
        o.remove(QStringLiteral("coloring_url"));
        const ColoringImage c = ColoringImage::fromJson(o);
        QCOMPARE(c.imageUrl(), QString());
        QCOMPARE(c.coloringUrl(), QString());
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // Undefined = remove the key
        QTest::newRow("id missing") << "id" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("id null") << "id" << QJsonValue(QJsonValue::Null);
        QTest::newRow("id as string") << "id" << QJsonValue(QStringLiteral("42"));
        QTest::newRow("id fractional") << "id" << QJsonValue(1.5);
        // 1e19 is a whole number but lies above the qint64 maximum of about 9.22e18.
        QTest::newRow("id beyond 64 bits") << "id" << QJsonValue(1e19);
        QTest::newRow("name missing") << "name" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("name as number") << "name" << QJsonValue(3);
        // A URL may be null or missing, but a value of another type is still an error.
        QTest::newRow("image_url as number") << "image_url" << QJsonValue(3);
        QTest::newRow("coloring_url as bool") << "coloring_url" << QJsonValue(true);
        QTest::newRow("created_at missing") << "created_at" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("updated_at null") << "updated_at" << QJsonValue(QJsonValue::Null);
        QTest::newRow("updated_at as object") << "updated_at" << QJsonValue(QJsonObject());
    }
    void rejects()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject o = full();
        if (value.isUndefined())
            o.remove(key);
        else
            o.insert(key, value);
        try {
            ColoringImage::fromJson(o);
            QFAIL("accepted a bad record");
        } catch (const CatalogError &e) {
            // The message has to contain the key, so that a bad record can be traced to its field.
            QVERIFY2(e.message().contains(key), qPrintable(e.message()));
        }
    }

    void toJsonRoundTripsInKeyOrder()
    {
        const ColoringImage c = ColoringImage::fromJson(full());
        // The text is compact and keeps this exact key order, whereas a QJsonObject would sort its
        // keys by name. Unknown keys from the input are gone.
        QCOMPARE(c.toJsonText(), QByteArray(R"({"id":42,"name":"Cat","image_url":"https://x/t.png",)"
                                            R"("coloring_url":"https://x/c.png","created_at":"2024-05-01",)"
                                            R"("updated_at":"2024-05-02"})"));
        QCOMPARE(ColoringImage::fromJson(c.toJson()), c);
        QCOMPARE(ColoringImage::fromJson(QJsonDocument::fromJson(c.toJsonText()).object()), c);

        QJsonObject tricky = full();
        // Accented letters, quotes, a backslash and a slash test the escaping in toJsonText(),
        // since the JSON parser has to give the same name back.
        tricky.insert(QStringLiteral("name"), QStringLiteral("M\u00e8o \"m\u1eadp\" \\ /"));
        const ColoringImage t = ColoringImage::fromJson(tricky);
        QCOMPARE(ColoringImage::fromJson(QJsonDocument::fromJson(t.toJsonText()).object()), t);
    }
};

QTEST_MAIN(TestColoringModel)
#include "tst_coloring_model.moc"
