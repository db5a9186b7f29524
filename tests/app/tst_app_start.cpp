#include "platform/pages/page_id.h"
#include "platform/single_instance.h"
#include "support/catalog_test_server.h"
#include "support/impostor_server.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// The whole line of `output` that starts with `word`, or empty.
QByteArray lineStarting(const QByteArray &output, const QByteArray &word)
{
    const QList<QByteArray> lines = output.split('\n');
    // Stops before the last piece, which has no line end yet: for "ab\ncd" only "ab" is looked at,
    // so a line that arrived in part is not taken for a whole one.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).startsWith(word))
            return lines.at(i);
    }
    return {};
}

// Runs the event loop (the catalog server answers from it) until `child`
// has written a line starting with `word`; false when it ends first.
bool waitForLine(QProcess &child, const QByteArray &word, QByteArray &output, int timeoutMs = 120000)
{
    // The line may have come with an earlier read, or the child may have ended already; neither
    // would send another signal, and the loop below would run until the timeout.
    output += child.readAllStandardOutput();
    if (!lineStarting(output, word).isEmpty() || child.state() == QProcess::NotRunning)
        return !lineStarting(output, word).isEmpty();
    QEventLoop loop;
    // With the loop as context, the connection ends when this function returns, so the lambda
    // never outlives the locals it holds by reference.
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, [&] {
        output += child.readAllStandardOutput();
        if (!lineStarting(output, word).isEmpty())
            loop.quit();
    });
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Takes in what arrived along with the child's end before deciding. A timeout also lands here
    // and gives false unless the line is complete by now.
    output += child.readAllStandardOutput();
    return !lineStarting(output, word).isEmpty();
}

// Runs the event loop until `child` has ended.
bool waitForExit(QProcess &child, int timeoutMs = 120000)
{
    // A child that has already ended sends no more finished(), so the loop is entered only while
    // it is still starting or running.
    if (child.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return child.state() == QProcess::NotRunning;
}
} // namespace

class TestAppStart : public QObject {
    Q_OBJECT
private:
    QProcessEnvironment isolated(const QTemporaryDir &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Draws without a display, so the tests need no desktop session.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        // The instance lock lies under this folder, so children given the same data home compete
        // for one lock.
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CACHE_HOME", home.path() + "/cache");
        return env;
    }

private slots:
    void startsOnHomeAndExitsCleanlyWhenTheWindowCloses()
    {
        CatalogTestServer server; // an empty catalog: every request gets 404
        QVERIFY(server.start());
        QTemporaryDir home;
        QProcess app;
        QProcessEnvironment env = isolated(home);
        env.insert("KELVORY_EXIT_AFTER_FIRST_FRAME", "1");
        app.setProcessEnvironment(env);
        app.start(KELVORY_BINARY, {"--catalog-origin", server.origin()});
        QVERIFY(app.waitForStarted());
        // The event loop must run for the in-process server to answer.
        QTRY_VERIFY_WITH_TIMEOUT(app.state() == QProcess::NotRunning, 120000);
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        QVERIFY2(
            out.contains(QRegularExpression("^first-frame \\d+ /home$", QRegularExpression::MultilineOption)),
            qPrintable(out));
    }

    // One copy per data folder: a second start hands its command line to the
    // running copy and ends without a window; other data is not affected;
    // a copy that was killed does not block the next start.
    void oneCopyPerDataFolder()
    {
        CatalogTestServer server;
        QVERIFY(server.start());
        QTemporaryDir home;
        QProcessEnvironment env = isolated(home);
        env.insert("KELVORY_REPORT_INSTANCE", "1");
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(KELVORY_BINARY, {"--catalog-origin", server.origin()});
        QByteArray firstOut;
        QVERIFY2(waitForLine(first, "instance-first", firstOut), firstOut.constData());

        // It would print its first frame if it built a window.
        QProcessEnvironment once = env;
        once.insert("KELVORY_EXIT_AFTER_FIRST_FRAME", "1");
        const QStringList arguments{"--catalog-origin", server.origin(), "Trang tô màu \"1\".png"};
        QProcess second;
        second.setProcessEnvironment(once);
        second.start(KELVORY_BINARY, arguments);
        QVERIFY(waitForExit(second));
        const QByteArray secondOut = second.readAllStandardOutput();
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(secondOut == "instance-handed-over\n", secondOut.constData());
        QVERIFY2(waitForLine(first, "arguments-received ", firstOut), firstOut.constData());
        const QByteArray received = lineStarting(firstOut, "arguments-received ").mid(19);
        QCOMPARE(QJsonDocument::fromJson(received).array().toVariantList(), QVariant(arguments).toList());

#ifndef Q_OS_WIN
        // More than a hand-over carries (Windows command lines are far
        // shorter): refused at once, saying why, instead of waiting.
        QProcess tooLong;
        tooLong.setProcessEnvironment(once);
        tooLong.start(KELVORY_BINARY, QStringList(9, QString(120000, QLatin1Char('x'))));
        QVERIFY(waitForExit(tooLong));
        QCOMPARE(tooLong.exitCode(), 1);
        const QByteArray tooLongError = tooLong.readAllStandardError();
        QVERIFY2(tooLongError.contains("too long"), tooLongError.constData());
#endif

        QTemporaryDir otherData;
        QProcessEnvironment other = once;
        other.insert("XDG_DATA_HOME", otherData.path());
        QProcess beside;
        beside.setProcessEnvironment(other);
        beside.start(KELVORY_BINARY, {"--catalog-origin", server.origin()});
        QByteArray besideOut;
        QVERIFY2(waitForLine(beside, "first-frame", besideOut), besideOut.constData());
        QVERIFY(waitForExit(beside));
        QCOMPARE(beside.exitCode(), 0);
        QVERIFY(lineStarting(besideOut, "instance-first").size() > 0);

        first.kill();
        QVERIFY(first.waitForFinished());
        // What a crash leaves behind is there for the next start to deal with.
        QVERIFY(QFile::exists(home.path() + "/data/Kelvory/Kelvory/instance.lock"));
        QProcess next;
        next.setProcessEnvironment(once);
        next.start(KELVORY_BINARY, {"--catalog-origin", server.origin()});
        QByteArray nextOut;
        QVERIFY2(waitForLine(next, "first-frame", nextOut), nextOut.constData());
        QVERIFY(waitForExit(next));
        QCOMPARE(next.exitCode(), 0);
        QVERIFY(lineStarting(nextOut, "instance-first").size() > 0);
    }

    // Files named on the command line open as pages; a later start's files
    // open in the running copy, named relative to the later start's folder
    // or in full, with spaces and non-Latin letters (on Windows with a
    // drive letter and backslashes). A server someone else put at the name
    // the copies used to meet at gets none of them.
    void filesOnTheCommandLineOpen()
    {
        CatalogTestServer server;
        QVERIFY(server.start());
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("trang tô màu"));
        auto pageFile = [&](const QString &path, QRgb mark) {
            QImage page(300, 200, QImage::Format_RGB32);
            page.fill(Qt::white);
            page.setPixel(0, 0, mark); // each file its own bytes
            QPainter(&page).drawEllipse(50, 50, 100, 100);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            page.save(&buffer, "PNG");
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return QByteArray();
            return "page-opened " + QByteArray::number(PageId::fromDigest(PageId::fileDigest(bytes)));
        };
        const QByteArray firstPage = pageFile(home.filePath("first.png"), qRgb(1, 1, 1));
        const QByteArray relativePage = pageFile(home.filePath("trang tô màu/ảnh số 1.png"), qRgb(2, 2, 2));
        const QByteArray fullPage = pageFile(home.filePath("Ảnh khác 猫.png"), qRgb(3, 3, 3));
        QVERIFY(!firstPage.isEmpty() && !relativePage.isEmpty() && !fullPage.isEmpty());

        QProcessEnvironment env = isolated(home);
        env.insert("KELVORY_REPORT_INSTANCE", "1");
        // The old meeting place: a name in the temporary folder, which
        // another user may take first and which this user cannot clean.
        const QString dataDir = home.filePath("data/Kelvory/Kelvory");
        QVERIFY(QDir().mkpath(dataDir));
        QVERIFY(QDir(home.path()).mkpath("tmp"));
        env.insert("TMPDIR", home.filePath("tmp"));
        ImpostorServer impostor;
#ifdef Q_OS_WIN
        QVERIFY(impostor.listen(SingleInstance::keyFor(dataDir)));
#else
        QVERIFY(impostor.listen(home.filePath("tmp/") + SingleInstance::keyFor(dataDir)));
        QVERIFY(QFile::setPermissions(home.filePath("tmp"), QFile::ReadOwner | QFile::ExeOwner));
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(home.filePath("tmp"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
#endif

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(KELVORY_BINARY, {"--catalog-origin", server.origin(), home.filePath("first.png")});
        QByteArray firstOut;
        QVERIFY2(waitForLine(first, firstPage, firstOut), firstOut.constData());

        // One file each: a start opens its first file and keeps the others.
        const QList<std::pair<QString, QByteArray>> laterStarts{
            {"ảnh số 1.png", relativePage},
            {QDir::toNativeSeparators(home.filePath("Ảnh khác 猫.png")), fullPage}};
        for (const auto &[file, opened] : laterStarts) {
            QProcess later;
            later.setProcessEnvironment(env);
            later.setWorkingDirectory(home.filePath("trang tô màu"));
            later.start(KELVORY_BINARY, {file});
            QVERIFY(waitForExit(later));
            QCOMPARE(later.exitCode(), 0);
            QVERIFY2(waitForLine(first, opened, firstOut), firstOut.constData());
        }
        QCOMPARE(impostor.received(), QByteArray());
        first.kill();
        QVERIFY(first.waitForFinished());
    }

    void refusesAnUnsafeCatalogOrigin_data()
    {
        // The rows differ in what is wrong: the first has a remote host over http, the second a
        // loopback address with the ftp scheme.
        QTest::addColumn<QString>("origin");
        QTest::newRow("plain http to a remote host") << "http://example.org";
        QTest::newRow("another scheme") << "ftp://127.0.0.1";
    }
    void refusesAnUnsafeCatalogOrigin()
    {
        QFETCH(QString, origin);
        QTemporaryDir home;
        QProcess app;
        app.setProcessEnvironment(isolated(home));
        app.start(KELVORY_BINARY, {"--catalog-origin", origin});
        // Blocking is fine here: no catalog server in this process has to answer the child.
        QVERIFY(app.waitForFinished(120000));
        QCOMPARE(app.exitCode(), 2);
        QVERIFY(QString::fromUtf8(app.readAllStandardError()).contains("--catalog-origin"));
    }
};

QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
