// Files that would stop the app for good, opened in a fresh process brought
// up as the executable brings it up: a PDF whose page tree contains itself,
// a link to a device, pipes, a JPEG header claiming a huge picture over a
// few hundred bytes. Each is refused by name within two seconds, the UI
// thread answering all along and memory bounded; a good file opened with
// them is kept (no reader is held); and the process ends when its window
// closes.
#include "app/app_frame.h"
#include "app/app_startup.h"
#include "app/helper/device_helper.h"
#include "app/modules/my_pages/page_opener.h"
#include "config/catalog_origin.h"
#include "platform/network_image_loader.h"
#include "platform/pages/page_id.h"
#include "support/large_pages.h"
#include "support/pdf_files.h"
#include "support/process_memory.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {
constexpr char runVariable[] = "KELVORY_HOSTILE_RUN";
constexpr char filesVariable[] = "KELVORY_HOSTILE_FILES";
constexpr qint64 noticeWithinMs = 2000;
constexpr qint64 longestTurnMs = 200;
constexpr qint64 memoryBoundMb = 500;

void tell(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// The number after `word` on its line of `output`; -1 when there is none.
qint64 valueAfter(const QByteArray &output, const QByteArray &word)
{
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith(word + ' '))
            return line.mid(word.size() + 1).split(' ').value(0).toLongLong();
    return -1;
}

QByteArray goodPage()
{
    QImage page(300, 200, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawEllipse(50, 50, 100, 100);
    return TestSupport::pngOf(page);
}
} // namespace

// One start of the app in this process: the files named by its parent
// opened as the command line opens them, the window closed once told.
class HostileRun : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFrame> m_frame;

private slots:
    void initTestCase()
    {
        AppStartup::prepareApplication();
        // No catalog: nothing here goes out to a network.
        QVERIFY(CatalogOrigin::setOrigin(QStringLiteral("http://127.0.0.1:9"), nullptr));
        DeviceHelper::overrideSystemLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_frame = std::make_unique<AppFrame>(AppStartup::frameSettings());
        m_frame->start();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    void openThenClose()
    {
        const QStringList paths = qEnvironmentVariable(filesVariable).split(QLatin1Char('\n'));
        const qint64 goodId = PageId::fromDigest(PageId::fileDigest(goodPage()));
        PageOpener *opener = m_frame->pageOpener();
        // How long the UI thread goes without turning its event loop.
        QElapsedTimer clock;
        clock.start();
        qint64 lastTurn = 0, longest = 0;
        QTimer turns;
        turns.setInterval(10);
        connect(&turns, &QTimer::timeout, this, [&] {
            longest = qMax(longest, clock.elapsed() - lastTurn);
            lastTurn = clock.elapsed();
        });
        turns.start();
        qint64 refusedAt = -1;
        QString notice;
        connect(opener, &PageOpener::failed, this, [&](const QString &text) {
            if (refusedAt < 0) {
                refusedAt = clock.elapsed();
                notice = text;
            }
        });
        QSignalSpy kept(opener, &PageOpener::pageKept);
        ProcessMemory::resetPeak();
        opener->openFiles(paths);
        QTRY_VERIFY_WITH_TIMEOUT(refusedAt >= 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!kept.isEmpty() && kept.last().first().toLongLong() == goodId, 20000);
        turns.stop();
        tell("refused " + QByteArray::number(refusedAt) + ' ' + notice.toUtf8());
        tell("longest-turn " + QByteArray::number(longest));
        tell("peak-mb " + QByteArray::number(ProcessMemory::peakResident() >> 20));
        // As a user closes it: the window, then what main() lets go.
        QVERIFY(m_frame->close());
        tell("closing");
    }

    void cleanupTestCase()
    {
        m_frame.reset();
        NetworkImageLoader::release();
    }
};

class TestHostileFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_home.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }
    QString pipe(const QString &name)
    {
        const QString path = m_home.filePath(name);
#ifdef Q_OS_UNIX
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
            return path;
#endif
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
    }

    void refusedInTimeAndTheWindowCloses_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("PDF whose page tree contains itself")
            << QStringList{write("loop.pdf", TestSupport::selfReferencingPdf())};
        QString device;
#ifdef Q_OS_UNIX
        device = m_home.filePath("device.png");
        if (!QFile::link("/dev/zero", device))
            device.clear();
#endif
        QTest::newRow("link to a device") << QStringList{device};
        // Two: as many as the reader has threads.
        QTest::newRow("pipes") << QStringList{pipe("pipe.png"), pipe("other.png")};
        QTest::newRow("JPEG header claiming 20000 x 60000")
            << QStringList{write("claim.jpg", LargePages::jpegClaiming(QSize(20000, 60000)))};
    }
    void refusedInTimeAndTheWindowCloses()
    {
        QFETCH(QStringList, files);
        if (files.contains(QString()))
            QSKIP("no pipes or device files on this platform");
        QStringList hostile;
        for (const QString &path : files)
            hostile.append(QFileInfo(path).fileName());
        const QString good = write("good.png", goodPage());
        QVERIFY(!good.isEmpty());
        files.append(good);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(runVariable, "1");
        env.insert(filesVariable, files.join(QLatin1Char('\n')));
        const QString run = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '-');
        env.insert("XDG_DATA_HOME", m_home.filePath(run + "/data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath(run + "/config"));
        env.insert("XDG_CACHE_HOME", m_home.filePath(run + "/cache"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QByteArray output;
        const bool closing = TestSupport::waitForLine(child, "closing", output, 60'000);
        if (!closing) {
            child.kill();
            child.waitForFinished();
        }
        QVERIFY2(closing, output.constData());
        // Ends once its window is closed: nothing holds it.
        QSignalSpy finished(&child, &QProcess::finished);
        QVERIFY2(child.state() == QProcess::NotRunning || finished.wait(20'000), "still running");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);

        const qint64 refusedAt = valueAfter(output, "refused");
        QVERIFY2(refusedAt >= 0 && refusedAt < noticeWithinMs, output.constData());
        // The notice names what it refuses.
        const QByteArray line = output.mid(output.indexOf("\nrefused ") + 1).split('\n').constFirst();
        QVERIFY2(std::any_of(hostile.cbegin(), hostile.cend(),
                             [&](const QString &name) { return line.contains('"' + name.toUtf8() + '"'); }),
                 line.constData());
        QVERIFY2(valueAfter(output, "longest-turn") < longestTurnMs, output.constData());
        const qint64 peak = valueAfter(output, "peak-mb");
        QVERIFY2(peak < memoryBoundMb, output.constData());
        qInfo("%s refused after %lld ms, longest UI turn %lld ms, peak %lld MB", qPrintable(hostile.first()),
              refusedAt, valueAfter(output, "longest-turn"), peak);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN has it
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(runVariable)) {
        HostileRun run;
        return QTest::qExec(&run, {QCoreApplication::applicationFilePath()});
    }
    TestHostileFiles test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostile_files.moc"
