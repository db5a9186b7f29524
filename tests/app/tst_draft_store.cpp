// The draft record, its picture text, ImageHelper and the SQLite store with
// the drafts' layers, schema versions and upgrades.
#include "app/data/models/draft_image.h"
#include "app/helper/image_helper.h"
#include "app/providers/draft_image_provider.h"
#include "app/providers/page_titles.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {
// A PNG from a real encoder, 64 x 48, with smoothed edges over a transparent ground, so its bytes
// are varied and its alpha is not just on or off.
QByteArray realPng()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF0284C7), 5));
    p.drawEllipse(8, 8, 40, 30);
    // The painter has to let go of the image before it is encoded.
    p.end();
    return TestSupport::pngOf(image);
}

using TestSupport::pngOf;

using TestSupport::await;

// The two pictures the writer child alternates between.
QByteArray writerPicture(int n)
{
    // Odd and even saves differ in both length and letter. 'a' is 97, so an even picture becomes
    // 1,000,000 two-digit numbers with commas and brackets, 3,000,001 bytes of text; an odd one
    // has 3,900,001. Writes this long give the kill a fair chance to land inside one.
    return DraftImage::encodePicture(QByteArray(n % 2 ? 1'300'000 : 1'000'000, char('a' + n % 2)));
}

// The layers saved with writerPicture(n): each part tells its save apart.
DraftImageLayers writerLayers(int n)
{
    DraftImageLayers layers;
    // The parts use the letters c or d, p or q, and t or u, with sizes that follow the parity too,
    // so a part from the wrong save cannot compare equal.
    layers.colourLayer = QByteArray(n % 2 ? 900'000 : 700'000, char('c' + n % 2));
    layers.pagePicture = QByteArray(n % 2 ? 300'000 : 200'000, char('p' + n % 2));
    layers.thumbnail = QByteArray(n % 2 ? 40'000 : 30'000, char('t' + n % 2));
    return layers;
}

// Child mode: saves draft 1 with its layers again and again until killed.
[[noreturn]] void runWriter(const QString &path)
{
    DraftImageProvider store(path);
    for (int i = 0;; ++i) {
        // The save's number travels as updateTime, so a reader can tell which picture and layers
        // belong to the row. The save that inserts the row stores an empty updateTime instead,
        // which the parent reads as 0.
        store.saveDraft(DraftImage(1, writerPicture(i), {}, QString::number(i)), writerLayers(i))
            .waitForFinished();
        // Printed only once the first save is done, so the parent finds a row however soon it
        // kills. The flush is needed because output to a pipe is buffered and this process never
        // ends normally.
        if (i == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

// A connection of its own to a draft file, beside the store's.
class RawDb {
public:
    // Qt keeps connections by name, and adding a name again replaces the older connection. The
    // counter gives each object its own: raw-1, raw-2 and so on.
    explicit RawDb(const QString &path, bool readOnly = false)
        : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
        m_ok = db.open();
    }
    ~RawDb()
    {
        // The handles used here are temporaries, gone before removeDatabase(), which warns when a
        // connection is still in use. A block around a RawDb therefore decides when its hold on
        // the file ends.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_ok; }
    bool exec(const QString &sql)
    {
        // The false argument only looks the connection up; it does not open it again if opening
        // failed.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql);
    }
    // Every row of `sql`, each as one text of its values.
    QStringList rows(const QString &sql)
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // A failed query comes back as one row holding the error text, so a comparison with the
        // expected rows fails and shows the reason.
        if (!q.exec(sql))
            return {QStringLiteral("<error: %1>").arg(q.lastError().text())};
        while (q.next()) {
            QStringList values;
            // NULL is written out as a word to keep it apart from an empty text: a row of 2, 0 and
            // NULL reads "2|0|NULL".
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    QString value(const QString &sql)
    {
        // The first row only; no rows give a null string, while a failed query gives its error
        // text.
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }

private:
    static inline int s_count = 0;
    QString m_name;
    bool m_ok = false;
};

// The draft rows exactly as stored, pictures included.
const QString kDraftRows = QStringLiteral(
    "SELECT id, typeof(image), hex(image), createTime, updateTime FROM draft_images ORDER BY id");

QByteArray fileBytes(const QString &path)
{
    // A missing file gives a text of its own, so it is not mistaken for an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A copy of the draft file written by the version-1 store (four drafts: 1,
// 2 saved twice, 7 without a picture, 5000000000).
QString versionOneFile(const QString &dir)
{
    const QString source = QStringLiteral(KELVORY_TESTS_DIR "/app/data/draft-image-db-v1");
    const QString path = dir + "/draft-image-db";
    // QFile::copy() does not overwrite, so an older copy has to go first. A failed copy returns an
    // empty path, which the callers check.
    QFile::remove(path);
    if (!QFile::copy(source, path))
        return {};
    // The copy takes over the permissions of its source, which may be read-only, and the store has
    // to be able to write to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QImage decoded(const QByteArray &file)
{
    // Bytes that cannot be read leave a null image of size 0 x 0, so the size checks of the
    // callers fail.
    QImage image;
    image.loadFromData(file);
    return image;
}
} // namespace

class TstDraftStore : public QObject {
    Q_OBJECT
public:
    TstDraftStore()
    {
        // With the variable set, this program is the writer child that
        // killedMidWriteLeavesOldOrNewPicture() starts from its own executable. QTEST_MAIN builds
        // this object before running any test, and runWriter() does not return, so the child runs
        // none.
        const QByteArray writerPath = qgetenv("KELVORY_DRAFT_WRITER");
        if (!writerPath.isEmpty())
            runWriter(QString::fromLocal8Bit(writerPath));
    }

private slots:
    void encodeHasTheExactTextForm()
    {
        const QByteArray png = realPng();
        const QByteArray text = DraftImage::encodePicture(png);
        // The eight bytes every PNG starts with, in decimal.
        QVERIFY(text.startsWith("[137,80,78,71,13,10,26,10,"));
        QJsonArray array;
        // char may be signed: without the cast the first byte, 0x89, would come out as -119 and
        // not 137.
        for (char c : png)
            array.append(int(quint8(c)));
        // The text has to match Qt's compact JSON byte for byte, without blanks, so any JSON
        // reader takes it.
        QCOMPARE(text, QJsonDocument(array).toJson(QJsonDocument::Compact));
        // The length is given because these bytes are data, not text; 0xff is the largest value a
        // byte can have. The next two lines keep an empty picture, "[]", apart from one zero byte,
        // "[0]".
        QCOMPARE(DraftImage::encodePicture(QByteArray("\x01\x02\xff", 3)), QByteArray("[1,2,255]"));
        QCOMPARE(DraftImage::encodePicture(QByteArray()), QByteArray("[]"));
        QCOMPARE(DraftImage::encodePicture(QByteArray(1, '\0')), QByteArray("[0]"));
    }

    void roundTripOnRealPng()
    {
        const QByteArray png = realPng();
        const auto back = DraftImage::decodePicture(DraftImage::encodePicture(png));
        QVERIFY(back);
        QCOMPARE(*back, png);
        QImage decoded;
        // The bytes are equal already; this shows that they are still a picture a reader accepts.
        QVERIFY(decoded.loadFromData(*back, "PNG"));
        QCOMPARE(decoded.size(), QSize(64, 48));
    }

    void decodeAcceptsWhatOtherWritersLeave_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("compact") << QByteArray("[1,2,255]") << QByteArray("\x01\x02\xff", 3);
        QTest::newRow("empty") << QByteArray("[]") << QByteArray();
        QTest::newRow("empty with blanks") << QByteArray(" [ \n ] ") << QByteArray();
        QTest::newRow("blanks everywhere")
            << QByteArray("\t[ 1 ,\r\n2,  255 ]\n") << QByteArray("\x01\x02\xff", 3);
        // Numbers outside 0 to 255 are cut to their low 8 bits: 256 gives 0, -1 gives 255, and
        // 513, which is 2 x 256 + 1, gives 1. The expected bytes start with a zero, so their
        // length must be given.
        QTest::newRow("low 8 bits") << QByteArray("[256,-1,513,-0]") << QByteArray("\x00\xff\x01\x00", 4);
    }
    void decodeAcceptsWhatOtherWritersLeave()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, bytes);
        const auto decoded = DraftImage::decodePicture(text);
        QVERIFY(decoded);
        QCOMPARE(*decoded, bytes);
    }

    void decodeRejectsWhatIsNotAnArrayOfIntegers_data()
    {
        QTest::addColumn<QByteArray>("text");
        // These cover a missing or stray bracket or comma, text after the array, and values that
        // are not integers in form: 1.0 and 1e2 are refused though their value is whole, and so is
        // 01 with its leading zero. The last number does not fit in 64 bits.
        for (const char *bad :
             {"", "   ", "[", "]", "[1,]", "[,1]", "[1 2]", "[1]x", "[1][2]", "null", "{}", "[1.0]", "[1e2]",
              "[\"1\"]", "[01]", "[-]", "[true]", "[[1]]", "[12345678901234567890]"})
            QTest::newRow(bad) << QByteArray(bad);
    }
    void decodeRejectsWhatIsNotAnArrayOfIntegers()
    {
        QFETCH(QByteArray, text);
        // No result at all, which differs from the empty bytes that "[]" decodes to.
        QVERIFY(!DraftImage::decodePicture(text));
    }

    void getImageBinary()
    {
        const QJsonArray three = QJsonDocument::fromJson("[1,2,255]").array();
        QCOMPARE(ImageHelper::getImageBinary(three), QByteArray("\x01\x02\xff", 3));
        QCOMPARE(ImageHelper::getImageBinary(QJsonArray()), QByteArray());
        // Lists of QVariant give the same bytes as JSON arrays.
        QCOMPARE(ImageHelper::getImageBinary(QVariantList{1, 2, 255}), QByteArray("\x01\x02\xff", 3));
        QCOMPARE(ImageHelper::getImageBinary(QVariantList{}), QByteArray());
        // Whole numbers out of range keep their low 8 bits here too, as in decodePicture().
        QCOMPARE(ImageHelper::getImageBinary(QJsonDocument::fromJson("[-1,256]").array()),
                 QByteArray("\xff\x00", 2));
        // One wrong element fails the whole call, even after a good one; no partial bytes come
        // back. A fraction and a text are both refused.
        QVERIFY_THROWS_EXCEPTION(DraftTypeError,
                                 ImageHelper::getImageBinary(QJsonDocument::fromJson("[1,\"a\"]").array()));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError,
                                 ImageHelper::getImageBinary(QJsonDocument::fromJson("[1.5]").array()));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError,
                                 ImageHelper::getImageBinary(QVariantList{1, QStringLiteral("x")}));
    }

    void fromMapChecksTypes()
    {
        // A null value for updateTime becomes an absent one, and toMap() followed by fromMap()
        // gives an equal record.
        const DraftImage d = DraftImage::fromMap({{"id", qint64(7)},
                                                  {"image", QByteArray("[1]")},
                                                  {"createTime", QStringLiteral("c")},
                                                  {"updateTime", QVariant()}});
        QCOMPARE(d, DraftImage(7, QByteArray("[1]"), QStringLiteral("c"), std::nullopt));
        QCOMPARE(DraftImage::fromMap(d.toMap()), d);
        // The types are not converted: the text "7" is not taken for the number 7. The id must be
        // there and not null, while the first and third of these maps also show that a wrong type
        // is refused wherever it stands.
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftImage::fromMap({{"id", QStringLiteral("7")}}));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftImage::fromMap({{"id", QVariant()}}));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftImage::fromMap({{"id", 1}, {"image", 5}}));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftImage::fromMap({{"id", 1}, {"updateTime", 1.5}}));
    }

    void timeTextForm()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 3, 9, 123));
        // The milliseconds of the time come first and the second argument adds the microseconds:
        // 123 and 456 give .123456.
        QCOMPARE(DraftImage::timeText(t, 456), QStringLiteral("2024-05-01 14:03:09.123456"));
        // With 0 microseconds the last three digits are left out, so the text ends in .120 and not
        // .120000.
        QCOMPARE(DraftImage::timeText(QDateTime(QDate(2024, 5, 1), QTime(14, 3, 9, 120)), 0),
                 QStringLiteral("2024-05-01 14:03:09.120"));
        // Both parts are filled with zeros to three digits: 1 and 7 give .001007. Without that,
        // texts would not sort in the order of their times.
        QCOMPARE(DraftImage::timeText(QDateTime(QDate(2024, 5, 1), QTime(4, 3, 9, 1)), 7),
                 QStringLiteral("2024-05-01 04:03:09.001007"));
        // Either length is allowed, since the clock may happen to stand at 0 microseconds.
        const QRegularExpression form(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.(\\d{3}|\\d{6})$"));
        QVERIFY(form.match(DraftImage::currentTimeText()).hasMatch());
    }

    void emptyStoreAndFirstUseCreatesTheFile()
    {
        // The sub directory does not exist yet, so the first use has to make it as well as the
        // file.
        const QString path = TestSupport::freshDir("empty") + "/sub/draft-image-db";
        DraftImageProvider store(path);
        QVERIFY(!QFile::exists(path)); // nothing opened before the first use
        QCOMPARE(await(DraftRows::getAllDraftImages(store)), QList<DraftImage>());
        QVERIFY(QFile::exists(path));
        store.deleteDraftImage(42).waitForFinished(); // no row: no error
        QCOMPARE(await(DraftRows::getAllDraftImages(store)).size(), 0);
        QCOMPARE(await(store.isReadOnly()), false);
        // The store lets go of the file before a second connection looks into it.
        store.shutdown();
        RawDb raw(path);
        // SQLite keeps this number in the file's header; the store uses it as its schema version.
        QCOMPARE(raw.value("PRAGMA user_version"), QStringLiteral("5"));
        QCOMPARE(raw.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                 (QStringList{"draft_image_layers", "draft_images", "draft_journal", "my_pages"}));
    }

    void firstSaveThenSaveAgain()
    {
        DraftImageProvider store(TestSupport::freshDir("save") + "/draft-image-db");
        const QByteArray first = DraftImage::encodePicture(realPng());
        // The updateTime passed here is not stored: a first save sets createTime itself and leaves
        // updateTime empty, as the next checks show. What the save returns must equal what a read
        // then finds.
        const DraftImage stored = await(
            DraftRows::insertOrUpdate(store, DraftImage(5, first, std::nullopt, QStringLiteral("ignored"))));
        QVERIFY(stored.createTime && !stored.createTime->isEmpty());
        QCOMPARE(stored.updateTime, QString(""));
        QList<DraftImage> all = await(DraftRows::getAllDraftImages(store));
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0], stored);
        QCOMPARE(all[0].image, first);

        // Only the signature of a PNG with text after it, so no picture can be decoded from it;
        // the save must keep the text all the same.
        const QByteArray second = DraftImage::encodePicture(QByteArray("\x89PNG\r\n\x1a\nsecond"));
        const QString when = DraftImage::currentTimeText();
        DraftRows::insertOrUpdate(store, DraftImage(5, second, std::nullopt, when)).waitForFinished();
        all = await(DraftRows::getAllDraftImages(store));
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0], DraftImage(5, second, stored.createTime, when)); // createTime kept
        // An update of an id without a row changes 0 rows and does not insert one.
        QCOMPARE(await(DraftRows::updateDraftImage(store, DraftImage(99, second, {}, when))), 0);

        store.deleteDraftImage(5).waitForFinished();
        QCOMPARE(await(DraftRows::getAllDraftImages(store)).size(), 0);
    }

    void layersTravelWithTheDraft()
    {
        const QString path = TestSupport::freshDir("layers") + "/draft-image-db";
        DraftImageProvider store(path);
        // A draft of 1200 x 900, red on its left half, transparent elsewhere.
        QImage picture(1200, 900, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, before the picture is encoded.
        QPainter(&picture).fillRect(0, 0, 600, 900, Qt::red);
        const QByteArray redText = DraftImage::encodePicture(pngOf(picture));
        QImage green(300, 200, QImage::Format_ARGB32);
        green.fill(Qt::green);
        const QByteArray greenText = DraftImage::encodePicture(pngOf(green));
        DraftImageLayers layers;
        layers.colourLayer = pngOf(picture);
        layers.pagePicture = QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>");

        const DraftImage stored =
            await(store.saveDraft(DraftImage(9, redText, {}, QStringLiteral("t1")), layers));
        QCOMPARE(stored.updateTime, QString("")); // inserted
        std::optional<DraftImageLayers> back = await(store.getDraftLayers(9));
        QVERIFY(back && back->hasLayers());
        QCOMPARE(back->colourLayer, layers.colourLayer);
        QCOMPARE(back->pagePicture, layers.pagePicture);
        // The store made the thumbnail: 512 px long side.
        const QImage thumb = decoded(back->thumbnail);
        // The long side goes from 1200 to 512, and the short one follows: 900 x 512 / 1200 = 384.
        // The red edge moves from x = 600 to 256, so x = 100 has to be red and x = 400
        // transparent.
        QCOMPARE(thumb.size(), QSize(512, 384));
        QCOMPARE(thumb.pixelColor(100, 192), QColor(Qt::red));
        QCOMPARE(thumb.pixelColor(400, 192).alpha(), 0);

        // The grid reads thumbnails in the order asked, leaving out unknown ids,
        // and the list without any picture.
        DraftRows::insertOrUpdate(store, DraftImage(3, greenText, {}, {})).waitForFinished();
        const QList<DraftThumbnail> thumbs = await(store.getDraftThumbnails({9, 404, 3}));
        QCOMPARE(thumbs.size(), 2);
        QCOMPARE(thumbs[0].id, 9);
        QCOMPARE(thumbs[0].picture, back->thumbnail);
        QCOMPARE(thumbs[1].id, 3);
        QCOMPARE(decoded(thumbs[1].picture).size(), QSize(300, 200)); // never scaled up
        const QList<DraftImage> all = await(DraftRows::getAllDraftImages(store));
        const QList<DraftImage> list = await(store.getDraftList());
        QCOMPARE(list.size(), 2);
        // The last changed first (3, saved after 9), without pictures.
        QCOMPARE(list[0].id, 3);
        // Both lists hold 3 and then 9 here, so one index means the same draft in each.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(list[i], DraftImage(all[i].id, std::nullopt, all[i].createTime, all[i].updateTime));
        // An id with a row gives the full draft with its picture; an unknown id gives no value and
        // no error.
        QCOMPARE(await(store.getDraftImage(9)), std::optional<DraftImage>(all[1]));
        QCOMPARE(await(store.getDraftImage(404)), std::optional<DraftImage>());

        // A save without layers leaves none that would not match the picture.
        DraftRows::insertOrUpdate(store, DraftImage(9, greenText, {}, QStringLiteral("t2")))
            .waitForFinished();
        back = await(store.getDraftLayers(9));
        // There is still a record for the draft, because it holds the new thumbnail; only the
        // layers of the earlier save are gone.
        QVERIFY(back && !back->hasLayers() && back->pagePicture.isEmpty());
        QCOMPARE(decoded(back->thumbnail).pixelColor(5, 5), QColor(Qt::green));

        // A row changed without its layers, as an earlier build writes it, has
        // none, and its thumbnail is made again from the picture it now holds.
        store.saveDraft(DraftImage(9, greenText, {}, QStringLiteral("t3")), layers).waitForFinished();
        {
            // Writes past the store through a connection of its own, changing the picture and its
            // time but none of the layers. The block closes that connection before the store reads
            // again.
            RawDb older(path);
            QVERIFY(older.exec(
                QStringLiteral("UPDATE draft_images SET image = '%1', updateTime = 't4' WHERE id = 9")
                    .arg(QString::fromLatin1(redText))));
        }
        // No value at all, unlike the save without layers above: the layers on file belong to the
        // green picture, and the row now holds the red one.
        QCOMPARE(await(store.getDraftLayers(9)), std::optional<DraftImageLayers>());
        // Asking for the thumbnail makes it again. The size of 512 x 384 proves it comes from the
        // red picture, as the green one would give 300 x 200.
        const QImage again = decoded(await(store.getDraftThumbnails({9})).value(0).picture);
        QCOMPARE(again.size(), QSize(512, 384));
        QCOMPARE(again.pixelColor(100, 192), QColor(Qt::red));
        QVERIFY(await(store.getDraftLayers(9)).has_value()); // that thumbnail was kept

        // Deleting a draft deletes its layers.
        store.deleteDraftImage(9).waitForFinished();
        store.shutdown();
        RawDb raw(path);
        // Draft 3 was not deleted, so its thumbnail row has to remain.
        QCOMPARE(raw.rows("SELECT id FROM draft_image_layers"), QStringList{"3"});
    }

    void versionOneFileUpgradesWithoutChangingRows()
    {
        const QString path = versionOneFile(TestSupport::freshDir("upgrade"));
        QVERIFY(!path.isEmpty());
        QStringList before;
        {
            // Opened for reading only, so looking at the file cannot change what is about to be
            // upgraded.
            RawDb raw(path, true);
            QCOMPARE(raw.value("PRAGMA user_version"), QStringLiteral("1"));
            before = raw.rows(kDraftRows);
        }
        QCOMPARE(before.size(), 4);

        DraftImageProvider store(path);
        const QList<DraftImage> all = await(DraftRows::getAllDraftImages(store));
        QCOMPARE(all.size(), 4);
        // This id is larger than 32 bits can hold, so it shows that ids stay 64-bit all the way
        // through the store.
        QCOMPARE(all[3].id, 5000000000LL);
        QCOMPARE(decoded(*DraftImage::decodePicture(*all[0].image)).size(), QSize(120, 160));
        // The NULL picture and NULL updateTime of row 7 come back as absent, not as empty texts.
        QCOMPARE(all[2],
                 DraftImage(7, std::nullopt, QStringLiteral("2024-05-01 14:03:09.120"), std::nullopt));
        // The upgrade makes no layers or thumbnails for old drafts; asking for the layers finds
        // none.
        QCOMPARE(await(store.getDraftLayers(2)), std::optional<DraftImageLayers>());
        {
            RawDb raw(path, true);
            QCOMPARE(raw.value("PRAGMA user_version"), QStringLiteral("5"));
            // Compared as stored, so not even the type or the text of a value may change while the
            // version goes from 1 to 5.
            QCOMPARE(raw.rows(kDraftRows), before);
            QCOMPARE(raw.value("SELECT count(*) FROM draft_journal"), QStringLiteral("0"));
        }
        // The list reads the old rows: no titles, the last changed first.
        const QList<DraftImage> list = await(store.getDraftList());
        QCOMPARE(list.size(), 4);
        for (int i = 0; i < list.size(); ++i) {
            // A file of version 1 has no titles to give, so the name has to be absent.
            QVERIFY(!list[i].name);
            if (i > 0)
                QVERIFY(list[i - 1].lastChanged() >= list[i].lastChanged());
        }

        // The grid gets thumbnails made from the old pictures, kept for next time.
        const QList<DraftThumbnail> thumbs = await(store.getDraftThumbnails({1, 7, 5000000000LL}));
        QCOMPARE(thumbs.size(), 3);
        QCOMPARE(decoded(thumbs[0].picture).size(), QSize(120, 160));
        // Draft 7 exists, so it keeps its place in the answer with empty bytes, whereas an unknown
        // id is left out.
        QVERIFY(thumbs[1].picture.isEmpty()); // no picture to show
        QCOMPARE(decoded(thumbs[2].picture).size(), QSize(200, 100));
        {
            RawDb raw(path, true);
            // Draft 7 has no row here, as there was no thumbnail to keep, and draft 2 has none
            // because nobody asked for it.
            QCOMPARE(raw.rows("SELECT id FROM draft_image_layers ORDER BY id"),
                     (QStringList{"1", "5000000000"}));
            QCOMPARE(raw.rows(kDraftRows), before);
        }

        // The upgraded file takes saves with layers like a new one.
        DraftImageLayers layers;
        layers.colourLayer = realPng();
        store.saveDraft(DraftImage(2, DraftImage::encodePicture(realPng()), {}, "now"), layers)
            .waitForFinished();
        // Draft 2 was already in the old file, so this save is an update: its createTime from that
        // file stays.
        QCOMPARE(await(store.getDraftImage(2)).value_or(DraftImage()).createTime, all[1].createTime);
        QCOMPARE(await(store.getDraftLayers(2)).value_or(DraftImageLayers()).colourLayer, realPng());
        QCOMPARE(await(DraftRows::getAllDraftImages(store)).size(), 4);
        // An earlier build saving that draft again leaves it without layers.
        {
            RawDb older(path);
            // Only the draft's own row is written, so the layers saved just before no longer
            // belong to it.
            QVERIFY(older.exec("UPDATE draft_images SET image = '[1]', updateTime = 'later' WHERE id = 2"));
        }
        QCOMPARE(await(store.getDraftLayers(2)), std::optional<DraftImageLayers>());
    }

    // The drafts list: the last changed first, each with its page's title
    // (the one saved with it, the one remembered for the page, or that of
    // the My pages entry of its id), read from an index and not the rows.
    void listHasTitlesAndTimesNewestFirst()
    {
        const QString path = TestSupport::freshDir("titles") + "/draft-image-db";
        DraftImageProvider store(path);
        const QByteArray picture = DraftImage::encodePicture(realPng());
        // Saves without layers; the title, if any, comes from the draft's own name.
        auto save = [&](DraftImage draft) { return await(store.saveDraft(draft, {})); };
        // Remembered before the draft is saved; the draft itself carries no name, so "Owl" can
        // only come from here.
        PageTitles::remember(101, QStringLiteral("Owl"));
        save(DraftImage(101, picture, {}, {}));
        save(DraftImage(102, picture, {}, {}));
        MyPage scan;
        scan.id = 102;
        scan.name = QStringLiteral("scan.png");
        // Added after draft 102 was saved, so the title cannot come from that save.
        store.myPages().add(scan).waitForFinished();
        DraftImage cat(103, picture, {}, {});
        cat.name = QStringLiteral("Cat");
        save(cat);
        // Saved again without a title: the stored one stays.
        save(DraftImage(103, picture, {}, DraftImage::currentTimeText()));
        save(DraftImage(101, picture, {}, DraftImage::currentTimeText()));

        const QList<DraftImage> list = await(store.getDraftList());
        QCOMPARE(list.size(), 3);
        // After the three inserts, 103 was saved again and then 101, while 102 was left alone,
        // which gives 101, 103, 102.
        QCOMPARE(QList<qint64>({list[0].id, list[1].id, list[2].id}), QList<qint64>({101, 103, 102}));
        QCOMPARE(list[0].name, QString("Owl"));
        QCOMPARE(list[1].name, QString("Cat"));
        QCOMPARE(list[2].name, QString("scan.png"));
        // Strictly later, which the microseconds in the stored times make possible for saves this
        // close together.
        QVERIFY(list[0].lastChanged() > list[1].lastChanged());
        QVERIFY(list[1].lastChanged() > list[2].lastChanged());
        QVERIFY(!list[0].image && list[0].createTime && list[0].updateTime && !list[0].updateTime->isEmpty());
        QVERIFY(list[2].updateTime && list[2].updateTime->isEmpty()); // inserted only
        store.shutdown();
        RawDb raw(path, true);
        // A covering index holds each column asked for, so SQLite answers from the index alone and
        // does not touch the rows with their large picture texts.
        QVERIFY(raw.value("EXPLAIN QUERY PLAN SELECT id, createTime, updateTime, name FROM draft_images")
                    .contains("COVERING INDEX"));
    }

    // A file of the version-2 store (drafts with layers) gains the journal
    // table, and not one of its rows changes.
    void versionTwoFileUpgradesWithoutChangingRows()
    {
        const QString path = versionOneFile(TestSupport::freshDir("upgrade-2"));
        QVERIFY(!path.isEmpty());
        {
            // The current store upgrades the old file and saves draft 2 with layers. The block
            // ends its use of the file before the next one takes the schema back to version 2.
            DraftImageProvider store(path);
            DraftImageLayers layers;
            layers.colourLayer = realPng();
            layers.pagePicture = QByteArray("page");
            store.saveDraft(DraftImage(2, DraftImage::encodePicture(realPng()), {}, "now"), layers)
                .waitForFinished();
        }
        const QString layerRows =
            QStringLiteral("SELECT id, hex(thumbnail), hex(colourLayer), hex(pagePicture) "
                           "FROM draft_image_layers ORDER BY id");
        QStringList drafts, layerRowsBefore, triggers;
        {
            // Back to what the version-2 store leaves.
            RawDb raw(path);
            // The journal table and the version number are what this step turns back; the rows and
            // triggers are recorded afterwards, as the state the upgrade must keep.
            QVERIFY(raw.exec("DROP TABLE draft_journal"));
            QVERIFY(raw.exec("PRAGMA user_version = 2"));
            drafts = raw.rows(kDraftRows);
            layerRowsBefore = raw.rows(layerRows);
            triggers = raw.rows("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name");
        }
        // Only draft 2 was saved with layers. Without this check, two empty lists would compare
        // equal at the end.
        QCOMPARE(layerRowsBefore.size(), 1);
        DraftImageProvider store(path);
        // The first use of the store, so it is this call that runs the upgrade.
        QCOMPARE(await(store.getJournals()).size(), 0);
        // The first append for a page writes two rows: a start, of kind 0, and then the change, of
        // kind 1. The start given here is empty, so its record reads NULL below.
        QVERIFY(await(store.appendJournal(
            2, 9, [] { return QByteArray("change"); }, [] { return DraftJournalStart{}; })));
        store.shutdown();
        RawDb raw(path, true);
        QCOMPARE(raw.value("PRAGMA user_version"), QStringLiteral("5"));
        QCOMPARE(raw.rows(kDraftRows), drafts);
        QCOMPARE(raw.rows(layerRows), layerRowsBefore);
        // The triggers are compared by name and by SQL text, so an upgrade that drops one or
        // writes it anew in other words is noticed.
        QCOMPARE(raw.rows("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name"),
                 triggers);
        QCOMPARE(raw.rows("SELECT pageId, kind, record FROM draft_journal ORDER BY seq"),
                 (QStringList{"2|0|NULL", "2|1|change"}));
    }

    void fileNotOursIsNeverWritten_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::newRow("newer version") << true;
        QTest::newRow("version 0 holding a table") << false;
    }
    void fileNotOursIsNeverWritten()
    {
        QFETCH(bool, newer);
        const QString path = TestSupport::freshDir("guard") + "/draft-image-db";
        const QByteArray picture = DraftImage::encodePicture(realPng());
        // The newer file is a good one from this store, with its number raised to 99 and a table
        // added that the store does not know. The other has a table of the right name, but version
        // 0, which SQLite gives any file nobody has stamped.
        if (newer) {
            {
                DraftImageProvider maker(path);
                DraftRows::insertOrUpdate(maker, DraftImage(4, picture, {}, {})).waitForFinished();
            }
            RawDb raw(path);
            QVERIFY(raw.exec("PRAGMA user_version = 99"));
            QVERIFY(raw.exec("CREATE TABLE draft_tags (id INTEGER, tag TEXT)"));
        } else {
            RawDb raw(path);
            QVERIFY(
                raw.exec("CREATE TABLE draft_images (id INTEGER PRIMARY KEY, image TEXT, createTime TEXT, "
                         "updateTime TEXT)"));
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO draft_images VALUES (4, '%1', 'c', '')")
                                 .arg(QString::fromLatin1(picture))));
        }
        // Taken after the connections above are closed, so their writing is finished and any later
        // difference comes from the store.
        const QByteArray before = fileBytes(path);
        // Has to stand before the store is used: it expects this warning once, and QtTest fails
        // the test if it does not come.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Error: DraftImageProvider DraftImageProvider\\(0x[0-9a-f]+\\) "
                                             "initDB - error: .+ for reading only$"));
        {
            DraftImageProvider store(path);
            // The drafts are shown...
            const QList<DraftImage> all = await(DraftRows::getAllDraftImages(store));
            QCOMPARE(all.size(), 1);
            QCOMPARE(all[0].image, picture);
            QCOMPARE(await(store.getDraftList()).size(), 1);
            // The file of version 0 has no table for thumbnails, so this one is made from the
            // picture and cannot be kept.
            QCOMPARE(decoded(await(store.getDraftThumbnails({4})).value(0).picture).size(), QSize(64, 48));
            QCOMPARE(await(store.isReadOnly()), true);
            // ...and every write is refused, saying why.
            try {
                DraftRows::insertOrUpdate(store, DraftImage(4, picture, {}, QStringLiteral("t")))
                    .waitForFinished();
                // Reached only if the save went through; QFAIL leaves the test function at once.
                QFAIL("the save was not refused");
            } catch (const DraftStoreError &e) {
                const QString why = QString::fromUtf8(e.what());
                // The reason must fit the file: the number found and the newest one known, 5, or
                // that there is no version.
                QVERIFY2(why.contains(newer ? "schema version 99, newer than this build knows (5)"
                                            : "no schema version"),
                         e.what());
            }
            // A new draft, a deletion, a plain insert and a plain update are each refused too, not
            // only the save of an existing draft.
            QVERIFY_THROWS_EXCEPTION(DraftStoreError,
                                     store.saveDraft(DraftImage(5, picture, {}, {}), {}).waitForFinished());
            QVERIFY_THROWS_EXCEPTION(DraftStoreError, store.deleteDraftImage(4).waitForFinished());
            QVERIFY_THROWS_EXCEPTION(DraftStoreError,
                                     DraftRows::insertDraftImage(store, DraftImage(6)).waitForFinished());
            QVERIFY_THROWS_EXCEPTION(
                DraftStoreError,
                DraftRows::updateDraftImage(store, DraftImage(4, picture, {}, {})).waitForFinished());
        }
        // Not stamped, not changed in any byte.
        QCOMPARE(fileBytes(path), before);
        // SQLite puts its rollback journal beside the database under this name, so none may be
        // left after refused writes.
        QVERIFY(!QFile::exists(path + "-journal"));
    }

    void overlappingSavesOfOneNewId()
    {
        DraftImageProvider store(TestSupport::freshDir("overlap") + "/draft-image-db");
        // Issued back to back, before either has run.
        auto a = DraftRows::insertOrUpdate(store, DraftImage(3, QByteArray("[1]"), {}, QStringLiteral("t1")));
        // Save b has to find the row that a inserted and update it: "[2]" and "t2" win, but
        // createTime stays a's. If both had looked for the row before either wrote, the second
        // insert would hit the same key.
        auto b = DraftRows::insertOrUpdate(store, DraftImage(3, QByteArray("[2]"), {}, QStringLiteral("t2")));
        // Also issued before the saves are waited for, yet it has to see the outcome of both.
        auto all = DraftRows::getAllDraftImages(store);
        a.waitForFinished();
        b.waitForFinished();
        const QList<DraftImage> rows = await(all);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].image, QByteArray("[2]"));
        QCOMPARE(rows[0].updateTime, QStringLiteral("t2"));
        QCOMPARE(rows[0].createTime, a.result().createTime);
        // Two stores on one file (two processes) meet in the same transaction rules.
        DraftImageProvider other(store.path());
        auto c = DraftRows::insertOrUpdate(other, DraftImage(4, QByteArray("[3]"), {}, {}));
        // Which of c and d comes first is not fixed, so only the number of rows is checked: drafts
        // 3 and 4, with neither save failing.
        auto d = DraftRows::insertOrUpdate(store, DraftImage(4, QByteArray("[4]"), {}, QStringLiteral("t4")));
        c.waitForFinished();
        d.waitForFinished();
        QCOMPARE(await(DraftRows::getAllDraftImages(store)).size(), 2);
    }

    void unreadablePicturesAndHostileTextsStayRows()
    {
        DraftImageProvider store(TestSupport::freshDir("rows") + "/draft-image-db");
        // Pasted into a statement, this text would end the quoted value and drop the table. It has
        // to come back unchanged, as do the single and double quote used as times.
        const QByteArray hostile("x'); DROP TABLE draft_images; --");
        DraftRows::insertDraftImage(store, DraftImage(1, DraftImage::encodePicture("ok"), "c", ""))
            .waitForFinished();
        DraftRows::insertDraftImage(store, DraftImage(2, hostile, QStringLiteral("'"), QStringLiteral("\"")))
            .waitForFinished();
        DraftRows::insertDraftImage(store, DraftImage(3, std::nullopt, std::nullopt, std::nullopt))
            .waitForFinished();
        const QList<DraftImage> rows = await(DraftRows::getAllDraftImages(store));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], DraftImage(2, hostile, QStringLiteral("'"), QStringLiteral("\"")));
        // The text is not an array of numbers, so it gives no picture, but the row is still
        // listed.
        QVERIFY(!DraftImage::decodePicture(*rows[1].image));
        QCOMPARE(rows[2], DraftImage(3));
        // The id is the key: a second insert of one id fails and changes nothing.
        QVERIFY_THROWS_EXCEPTION(
            DraftStoreError,
            DraftRows::insertDraftImage(store, DraftImage(1, "[9]", {}, {})).waitForFinished());
        // Draft 1 still has its first picture, not the "[9]" of the refused insert.
        QCOMPARE(await(DraftRows::getAllDraftImages(store)).at(0).image, DraftImage::encodePicture("ok"));
    }

    void rowWithNonIntegerIdFailsTheRead()
    {
        const QString path = TestSupport::freshDir("badid") + "/draft-image-db";
        DraftImageProvider store(path);
        // Makes the store open the file and create its tables now, so the table is swapped under a
        // store that has already accepted the file.
        store.database().waitForFinished();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tamper");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type = 'table'") && q.next());
            const QString table = q.value(0).toString();
            // Ends the running query, since SQLite does not drop a table while a statement is
            // still reading in the same connection.
            q.finish();
            // An INTEGER PRIMARY KEY cannot hold text: a foreign writer's table
            // without that key, holding a row whose id is text.
            QVERIFY(q.exec(QStringLiteral("DROP TABLE %1").arg(table)));
            QVERIFY(
                q.exec(QStringLiteral("CREATE TABLE %1 (id, image TEXT, createTime TEXT, updateTime TEXT)")
                           .arg(table)));
            QVERIFY(q.exec(
                QStringLiteral("INSERT INTO %1 VALUES (1, '[1]', NULL, NULL), ('two', '[2]', NULL, NULL)")
                    .arg(table)));
            // The query is ended before the connection is closed, and the block lets both objects
            // go before removeDatabase(), which needs the connection to be out of use.
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("tamper");
        // The row with id 1 is sound, but one bad id fails the whole read, so a shortened list is
        // not taken for the full one.
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftRows::getAllDraftImages(store).waitForFinished());
    }

    void fileThatIsNotADatabase_data()
    {
        QTest::addColumn<bool>("directory");
        QTest::newRow("not SQLite") << false;
        QTest::newRow("cannot be opened") << true;
    }
    void fileThatIsNotADatabase()
    {
        QFETCH(bool, directory);
        const QString dir = TestSupport::freshDir("notdb");
        const QString path = dir + "/draft-image-db";
        QByteArray garbage;
        if (directory) {
            // A directory in the place of the file cannot be opened as a database.
            QVERIFY(QDir().mkpath(path));
        } else {
            // 300 times 32 characters make 9600 bytes, well over SQLite's header of 100. An empty
            // file would not do, as SQLite takes that for a new database.
            for (int i = 0; i < 300; ++i)
                garbage += "this is not a database, keep me ";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        {
            DraftImageProvider store(path);
            // Reading, saving and deleting each have to report the failure, and none may replace
            // what is there.
            QVERIFY_THROWS_EXCEPTION(DraftStoreError, DraftRows::getAllDraftImages(store).waitForFinished());
            QVERIFY_THROWS_EXCEPTION(
                DraftStoreError,
                DraftRows::insertOrUpdate(store, DraftImage(1, "[1]", {}, {})).waitForFinished());
            QVERIFY_THROWS_EXCEPTION(DraftStoreError, store.deleteDraftImage(1).waitForFinished());
        }
        if (directory) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), garbage);
        }
        // Only the garbage file itself, or nothing beside the directory, which QDir::Files does
        // not count: no journal and no renamed copy is left.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), directory ? 0 : 1);
    }

    void killedMidWriteLeavesOldOrNewPicture()
    {
        const QString dir = TestSupport::freshDir("kill");
        const QString path = dir + "/draft-image-db";
        const QByteArray pictures[2] = {writerPicture(0), writerPicture(1)};
        int midWrite = 0;
        // At least 12 rounds, then on until 4 kills have hit a write, and at most 40. With 4 hits
        // by round 7 it still runs 12; with 3 after 12 it goes on.
        for (int round = 0; round < 40 && (round < 12 || midWrite < 4); ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Makes the child run runWriter() on this file and no tests. The file is kept between
            // rounds, so later children update the row that the first one inserted.
            env.insert("KELVORY_DRAFT_WRITER", path);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            QByteArray output;
            // Killing before this line could find a file without the draft, and the row check
            // below would then fail for no reason.
            QVERIFY2(TestSupport::waitForLine(child, "ready", output), output.constData());
            // Between 20 and 219 ms, as bounded(200) gives 0 to 199, so the kills fall at
            // different points of a save.
            QThread::msleep(20 + QRandomGenerator::global()->bounded(200));
            child.kill();
            QVERIFY(child.waitForFinished());
            // SQLite removes this journal when a write is committed, so one left over shows that
            // the kill came during a write. It must be looked for before the store opens the file,
            // because that rolls the write back and removes the journal.
            if (QFile::exists(path + "-journal"))
                ++midWrite;

            DraftImageProvider store(path);
            const QList<DraftImage> rows = await(DraftRows::getAllDraftImages(store));
            QCOMPARE(rows.size(), 1);
            QVERIFY(rows[0].image == pictures[0] || rows[0].image == pictures[1]);
            // An empty time is the insert, save 0; otherwise the text is the save's number, and
            // its parity tells which picture and layers belong with it: 7 means pictures[1].
            const int n = rows[0].updateTime->isEmpty() ? 0 : rows[0].updateTime->toInt();
            QCOMPARE(*rows[0].image, pictures[n % 2]); // picture and time from the same save
            // The layers from that same save too.
            const std::optional<DraftImageLayers> layers = await(store.getDraftLayers(1));
            QVERIFY(layers);
            // All three parts are compared at once, so a mix of two saves in the layers fails as
            // well.
            QVERIFY(*layers == writerLayers(n));
        }
        qInfo("killed mid-write %d times", midWrite);
        // If no kill had hit a write, the rounds above would show nothing about interrupted saves.
        QVERIFY(midWrite > 0);
        RawDb raw(path);
        // SQLite's own check of the whole file, which answers with the single row "ok" when it
        // finds no damage after all the kills.
        QCOMPARE(raw.rows("PRAGMA integrity_check"), QStringList{"ok"});
    }
};

QTEST_MAIN(TstDraftStore)
#include "tst_draft_store.moc"
