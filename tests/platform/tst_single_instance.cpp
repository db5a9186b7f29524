// The one-copy-per-data-folder service in one process: the later start runs
// on a thread of its own (it blocks while the first one answers from the
// event loop here).
#include "platform/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

namespace {
// Claims `dataDir` with `arguments` from another thread.
SingleInstance::Claim claimElsewhere(const QString &dataDir, const QStringList &arguments, int timeoutMs)
{
    // Starts as First, which no caller here expects, so a claim that never ran cannot pass for a
    // hand-over.
    SingleInstance::Claim result = SingleInstance::Claim::First;
    // The later copy is made inside the thread, so it belongs there. The lambda holds references
    // to this function's locals and parameters, which is sound because the function waits for the
    // thread before it returns.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance later;
        result = later.claim(dataDir, arguments, timeoutMs);
    }));
    thread->start();
    // The first copy answers from this thread's event loop.
    if (!QTest::qWaitFor([&] { return thread->isFinished(); }, timeoutMs + 60000))
        qWarning("the later start has not ended");
    // Needed even after the loop above has seen the thread finish: destroying a QThread that is
    // still running ends the program.
    thread->wait();
    return result;
}
} // namespace

// Each claiming test has a temporary data folder of its own, so a lock from one cannot hold up
// another. The first copy lives on the main thread, and where it has to answer, the later one
// comes from claimElsewhere().
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void keyFollowsTheFolder_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<bool>("same");
        QTest::newRow("the same path") << "data" << true;
        QTest::newRow("a trailing slash") << "data/" << true;
        QTest::newRow("through a parent") << "other/../data" << true;
        QTest::newRow("through a link") << "link" << true;
        QTest::newRow("a sibling") << "other" << false;
    }
    void keyFollowsTheFolder()
    {
        QFETCH(QString, spelling);
        QFETCH(bool, same);
        QTemporaryDir root;
        QDir(root.path()).mkpath("data");
        // Made for real because on Unix the path other/../data leads to data only while other
        // exists.
        QDir(root.path()).mkpath("other");
        if (spelling == "link" && !QFile::link(root.path() + "/data", root.path() + "/link"))
            QSKIP("no symbolic links here");
        const QString key = SingleInstance::keyFor(root.path() + "/data");
        // Compares whether the keys match with whether they should, so one check serves both the
        // equal and the unequal rows.
        QCOMPARE(SingleInstance::keyFor(root.path() + "/" + spelling) == key, same);
    }

    void laterStartHandsItsArgumentsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // A start without arguments must still be announced, with an empty list.
        QTest::newRow("none") << QStringList{};
        QTest::newRow("an option") << QStringList{"--catalog-origin", "http://127.0.0.1:8321"};
        // The empty argument in the middle and the backslash at the end must survive, so joining
        // and splitting on a separator would not do.
        QTest::newRow("spaces, accents, quotes") << QStringList{"Trang tô màu \"1\".png", "", "C:\\ảnh\\"};
        // The hand-over is one line: an argument must not end it early.
        QTest::newRow("line ends") << QStringList{"two\nlines", "\r\n", "{\"arguments\":[]}\n"};
    }
    void laterStartHandsItsArgumentsOver()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir data;
        SingleInstance first;
        // Listens before the claim, so no hand-over can be missed.
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        QCOMPARE(first.claim(data.path(), {"--first"}), SingleInstance::Claim::First);

        QCOMPARE(claimElsewhere(data.path(), arguments, 60000), SingleInstance::Claim::HandedOver);
        // The wait in claimElsewhere() runs this thread's event loop, so the signal has arrived by
        // now, and exactly once.
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), arguments);
    }

    // A live holder that never answers (hung, or reachable under no name
    // we know): the later start gives up rather than run beside it.
    void laterStartGivesUpOnAHolderThatDoesNotAnswer()
    {
        QTemporaryDir data;
        // The test takes the lock file itself and listens for nothing, which is what a hung copy
        // looks like from outside.
        QLockFile holder(data.path() + "/instance.lock");
        QVERIFY(holder.tryLock(0));
        SingleInstance later;
        // Called on this thread, since nobody here has to answer meanwhile. It gives up after 300
        // ms.
        QCOMPARE(later.claim(data.path(), {}, 300), SingleInstance::Claim::NoAnswer);
        QVERIFY(holder.isLocked());
    }

    void theNextStartTakesOverOnceTheFirstHasEnded()
    {
        QTemporaryDir data;
        auto first = std::make_unique<SingleInstance>();
        QCOMPARE(first->claim(data.path(), {}), SingleInstance::Claim::First);
        // Destroying the first copy must free the folder within the same process, or the next
        // claim would not come back as First.
        first.reset();
        SingleInstance next;
        QSignalSpy received(&next, &SingleInstance::argumentsReceived);
        QCOMPARE(next.claim(data.path(), {}), SingleInstance::Claim::First);
        // Holding the lock is not enough: the new first copy must also answer later starts.
        QCOMPARE(claimElsewhere(data.path(), {"--third"}, 60000), SingleInstance::Claim::HandedOver);
        QCOMPARE(received.size(), 1);
    }

    void bringToFront_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("minimised") << false;
        QTest::newRow("minimised from maximised") << true;
    }
    void bringToFront()
    {
        QFETCH(bool, maximised);
        QWidget window;
        window.resize(300, 200);
        QWidget other;
        other.resize(300, 200);
        window.show();
        if (maximised)
            window.setWindowState(Qt::WindowMaximized);
        // Adds the minimised flag to the state already there, so a maximised window still
        // remembers that it was.
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        other.show();
        other.activateWindow();
        // Waits until the other window is active, so the last check sees a real change of focus.
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        QVERIFY(window.isMinimized());

        SingleInstance::bringToFront(&window);
        QVERIFY(!window.isMinimized());
        // Only the minimised flag may go: a window that was maximised comes back maximised.
        QCOMPARE(window.isMaximized(), maximised);
        QVERIFY(window.isVisible());
        // The window system reports activation later, so this is polled and not asked once.
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
