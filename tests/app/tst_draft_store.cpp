// The draft record, its picture text, ImageHelper and the SQLite store.
#include "app/data/models/draft_image.h"
#include "app/helper/image_helper.h"
#include "app/providers/draft_image_provider.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {
QByteArray realPng()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF0284C7), 5));
    p.drawEllipse(8, 8, 40, 30);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

template <class T> T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

// The two pictures the writer child alternates between.
QByteArray writerPicture(int n)
{
    return DraftImage::encodePicture(QByteArray(n % 2 ? 1'300'000 : 1'000'000, char('a' + n % 2)));
}

// Child mode: saves draft 1 again and again until killed.
[[noreturn]] void runWriter(const QString &path)
{
    DraftImageProvider store(path);
    for (int i = 0;; ++i) {
        store.insertOrUpdate(DraftImage(1, writerPicture(i), {}, QString::number(i))).waitForFinished();
        if (i == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
} // namespace

class TstDraftStore : public QObject {
    Q_OBJECT
public:
    TstDraftStore()
    {
        const QByteArray writerPath = qgetenv("KELVORY_DRAFT_WRITER");
        if (!writerPath.isEmpty())
            runWriter(QString::fromLocal8Bit(writerPath));
    }

private slots:
    void encodeHasTheExactTextForm()
    {
        const QByteArray png = realPng();
        const QByteArray text = DraftImage::encodePicture(png);
        QVERIFY(text.startsWith("[137,80,78,71,13,10,26,10,"));
        QJsonArray array;
        for (char c : png)
            array.append(int(quint8(c)));
        QCOMPARE(text, QJsonDocument(array).toJson(QJsonDocument::Compact));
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
        for (const char *bad :
             {"", "   ", "[", "]", "[1,]", "[,1]", "[1 2]", "[1]x", "[1][2]", "null", "{}", "[1.0]", "[1e2]",
              "[\"1\"]", "[01]", "[-]", "[true]", "[[1]]", "[12345678901234567890]"})
            QTest::newRow(bad) << QByteArray(bad);
    }
    void decodeRejectsWhatIsNotAnArrayOfIntegers()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!DraftImage::decodePicture(text));
    }

    void getImageBinary()
    {
        const QJsonArray three = QJsonDocument::fromJson("[1,2,255]").array();
        QCOMPARE(ImageHelper::getImageBinary(three), QByteArray("\x01\x02\xff", 3));
        QCOMPARE(ImageHelper::getImageBinary(QJsonArray()), QByteArray());
        QCOMPARE(ImageHelper::getImageBinary(QVariantList{1, 2, 255}), QByteArray("\x01\x02\xff", 3));
        QCOMPARE(ImageHelper::getImageBinary(QVariantList{}), QByteArray());
        QCOMPARE(ImageHelper::getImageBinary(QJsonDocument::fromJson("[-1,256]").array()),
                 QByteArray("\xff\x00", 2));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError,
                                 ImageHelper::getImageBinary(QJsonDocument::fromJson("[1,\"a\"]").array()));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError,
                                 ImageHelper::getImageBinary(QJsonDocument::fromJson("[1.5]").array()));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError,
                                 ImageHelper::getImageBinary(QVariantList{1, QStringLiteral("x")}));
    }

    void fromMapChecksTypes()
    {
        const DraftImage d = DraftImage::fromMap({{"id", qint64(7)},
                                                  {"image", QByteArray("[1]")},
                                                  {"createTime", QStringLiteral("c")},
                                                  {"updateTime", QVariant()}});
        QCOMPARE(d, DraftImage(7, QByteArray("[1]"), QStringLiteral("c"), std::nullopt));
        QCOMPARE(DraftImage::fromMap(d.toMap()), d);
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftImage::fromMap({{"id", QStringLiteral("7")}}));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftImage::fromMap({{"id", QVariant()}}));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftImage::fromMap({{"id", 1}, {"image", 5}}));
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, DraftImage::fromMap({{"id", 1}, {"updateTime", 1.5}}));
    }

    void timeTextForm()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(14, 3, 9, 123));
        QCOMPARE(DraftImage::timeText(t, 456), QStringLiteral("2024-05-01 14:03:09.123456"));
        QCOMPARE(DraftImage::timeText(QDateTime(QDate(2024, 5, 1), QTime(14, 3, 9, 120)), 0),
                 QStringLiteral("2024-05-01 14:03:09.120"));
        QCOMPARE(DraftImage::timeText(QDateTime(QDate(2024, 5, 1), QTime(4, 3, 9, 1)), 7),
                 QStringLiteral("2024-05-01 04:03:09.001007"));
        const QRegularExpression form(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.(\\d{3}|\\d{6})$"));
        QVERIFY(form.match(DraftImage::currentTimeText()).hasMatch());
    }

    void emptyStoreAndFirstUseCreatesTheFile()
    {
        const QString path = TestSupport::freshDir("empty") + "/sub/draft-image-db";
        DraftImageProvider store(path);
        QVERIFY(!QFile::exists(path)); // nothing opened before the first use
        QCOMPARE(await(store.getAllDraftImages()), QList<DraftImage>());
        QVERIFY(QFile::exists(path));
        store.deleteDraftImage(42).waitForFinished(); // no row: no error
        QCOMPARE(await(store.getAllDraftImages()).size(), 0);
        store.shutdown();
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check-version");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA user_version") && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        q.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("check-version");
    }

    void firstSaveThenSaveAgain()
    {
        DraftImageProvider store(TestSupport::freshDir("save") + "/draft-image-db");
        const QByteArray first = DraftImage::encodePicture(realPng());
        const DraftImage stored =
            await(store.insertOrUpdate(DraftImage(5, first, std::nullopt, QStringLiteral("ignored"))));
        QVERIFY(stored.createTime && !stored.createTime->isEmpty());
        QCOMPARE(stored.updateTime, QString(""));
        QList<DraftImage> all = await(store.getAllDraftImages());
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0], stored);
        QCOMPARE(all[0].image, first);

        const QByteArray second = DraftImage::encodePicture(QByteArray("\x89PNG\r\n\x1a\nsecond"));
        const QString when = DraftImage::currentTimeText();
        store.insertOrUpdate(DraftImage(5, second, std::nullopt, when)).waitForFinished();
        all = await(store.getAllDraftImages());
        QCOMPARE(all.size(), 1);
        QCOMPARE(all[0], DraftImage(5, second, stored.createTime, when)); // createTime kept
        QCOMPARE(await(store.updateDraftImage(DraftImage(99, second, {}, when))), 0);

        store.deleteDraftImage(5).waitForFinished();
        QCOMPARE(await(store.getAllDraftImages()).size(), 0);
    }

    void overlappingSavesOfOneNewId()
    {
        DraftImageProvider store(TestSupport::freshDir("overlap") + "/draft-image-db");
        // Issued back to back, before either has run.
        auto a = store.insertOrUpdate(DraftImage(3, QByteArray("[1]"), {}, QStringLiteral("t1")));
        auto b = store.insertOrUpdate(DraftImage(3, QByteArray("[2]"), {}, QStringLiteral("t2")));
        auto all = store.getAllDraftImages();
        a.waitForFinished();
        b.waitForFinished();
        const QList<DraftImage> rows = await(all);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].image, QByteArray("[2]"));
        QCOMPARE(rows[0].updateTime, QStringLiteral("t2"));
        QCOMPARE(rows[0].createTime, a.result().createTime);
        // Two stores on one file (two processes) meet in the same transaction rules.
        DraftImageProvider other(store.path());
        auto c = other.insertOrUpdate(DraftImage(4, QByteArray("[3]"), {}, {}));
        auto d = store.insertOrUpdate(DraftImage(4, QByteArray("[4]"), {}, QStringLiteral("t4")));
        c.waitForFinished();
        d.waitForFinished();
        QCOMPARE(await(store.getAllDraftImages()).size(), 2);
    }

    void unreadablePicturesAndHostileTextsStayRows()
    {
        DraftImageProvider store(TestSupport::freshDir("rows") + "/draft-image-db");
        const QByteArray hostile("x'); DROP TABLE draft_images; --");
        store.insertDraftImage(DraftImage(1, DraftImage::encodePicture("ok"), "c", "")).waitForFinished();
        store.insertDraftImage(DraftImage(2, hostile, QStringLiteral("'"), QStringLiteral("\"")))
            .waitForFinished();
        store.insertDraftImage(DraftImage(3, std::nullopt, std::nullopt, std::nullopt)).waitForFinished();
        const QList<DraftImage> rows = await(store.getAllDraftImages());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], DraftImage(2, hostile, QStringLiteral("'"), QStringLiteral("\"")));
        QVERIFY(!DraftImage::decodePicture(*rows[1].image));
        QCOMPARE(rows[2], DraftImage(3));
        // The id is the key: a second insert of one id fails and changes nothing.
        QVERIFY_THROWS_EXCEPTION(DraftStoreError,
                                 store.insertDraftImage(DraftImage(1, "[9]", {}, {})).waitForFinished());
        QCOMPARE(await(store.getAllDraftImages()).at(0).image, DraftImage::encodePicture("ok"));
    }

    void rowWithNonIntegerIdFailsTheRead()
    {
        const QString path = TestSupport::freshDir("badid") + "/draft-image-db";
        DraftImageProvider store(path);
        store.database().waitForFinished();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tamper");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT name FROM sqlite_master WHERE type = 'table'") && q.next());
            const QString table = q.value(0).toString();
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
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("tamper");
        QVERIFY_THROWS_EXCEPTION(DraftTypeError, store.getAllDraftImages().waitForFinished());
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
            QVERIFY(QDir().mkpath(path));
        } else {
            for (int i = 0; i < 300; ++i)
                garbage += "this is not a database, keep me ";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        {
            DraftImageProvider store(path);
            QVERIFY_THROWS_EXCEPTION(DraftStoreError, store.getAllDraftImages().waitForFinished());
            QVERIFY_THROWS_EXCEPTION(DraftStoreError,
                                     store.insertOrUpdate(DraftImage(1, "[1]", {}, {})).waitForFinished());
            QVERIFY_THROWS_EXCEPTION(DraftStoreError, store.deleteDraftImage(1).waitForFinished());
        }
        if (directory) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), garbage);
        }
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), directory ? 0 : 1);
    }

    void killedMidWriteLeavesOldOrNewPicture()
    {
        const QString dir = TestSupport::freshDir("kill");
        const QString path = dir + "/draft-image-db";
        const QByteArray pictures[2] = {writerPicture(0), writerPicture(1)};
        int midWrite = 0;
        for (int round = 0; round < 12 && (round < 4 || midWrite < 2); ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("KELVORY_DRAFT_WRITER", path);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            QVERIFY(child.waitForReadyRead(20000));
            QCOMPARE(child.readAll().trimmed(), QByteArray("ready"));
            QThread::msleep(20 + QRandomGenerator::global()->bounded(200));
            child.kill();
            QVERIFY(child.waitForFinished());
            if (QFile::exists(path + "-journal"))
                ++midWrite;

            DraftImageProvider store(path);
            const QList<DraftImage> rows = await(store.getAllDraftImages());
            QCOMPARE(rows.size(), 1);
            QVERIFY(rows[0].image == pictures[0] || rows[0].image == pictures[1]);
            const int n = rows[0].updateTime->isEmpty() ? 0 : rows[0].updateTime->toInt();
            QCOMPARE(*rows[0].image, pictures[n % 2]); // picture and time from the same save
        }
        qInfo("killed mid-write %d times", midWrite);
        QVERIFY(midWrite > 0);
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "integrity");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            QVERIFY(q.exec("PRAGMA integrity_check") && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("integrity");
    }
};

QTEST_MAIN(TstDraftStore)
#include "tst_draft_store.moc"
