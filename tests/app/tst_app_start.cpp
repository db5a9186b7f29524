#include "support/catalog_test_server.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestAppStart : public QObject {
    Q_OBJECT
private:
    QProcessEnvironment isolated(const QTemporaryDir &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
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
        QVERIFY2(out.contains(QRegularExpression("^first-frame \\d+ /home$", QRegularExpression::MultilineOption)),
                 qPrintable(out));
    }

    void refusesAnUnsafeCatalogOrigin_data()
    {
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
        QVERIFY(app.waitForFinished(120000));
        QCOMPARE(app.exitCode(), 2);
        QVERIFY(QString::fromUtf8(app.readAllStandardError()).contains("--catalog-origin"));
    }
};

QTEST_MAIN(TestAppStart)
#include "tst_app_start.moc"
