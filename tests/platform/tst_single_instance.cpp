// The one-copy-per-data-folder service in one process: the later start runs
// on a thread of its own (it blocks while the first one answers from the
// event loop here).
#include "platform/single_instance.h"
#include "support/impostor_server.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {
// Claims `dataDir` with `arguments` from another thread.
SingleInstance::Claim claimElsewhere(const QString &dataDir, const QStringList &arguments, int timeoutMs)
{
    SingleInstance::Claim result = SingleInstance::Claim::First;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance later;
        result = later.claim(dataDir, arguments, timeoutMs);
    }));
    thread->start();
    // The first copy answers from this thread's event loop.
    if (!QTest::qWaitFor([&] { return thread->isFinished(); }, timeoutMs + 60000))
        qWarning("the later start has not ended");
    thread->wait();
    return result;
}

// Sets (or with an empty value, removes) an environment variable until the
// end of the scope.
class EnvironmentChange {
public:
    EnvironmentChange(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentChange()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

QStringList manyFiles(int count, int length)
{
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << QString::number(i).rightJustified(length - 4, QLatin1Char('x')) + ".png";
    return files;
}
} // namespace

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
        QDir(root.path()).mkpath("other");
#ifdef Q_OS_WIN
        if (spelling == "link")
            QSKIP("links made here are shortcut files, which paths do not go through");
#endif
        if (spelling == "link" && !QFile::link(root.path() + "/data", root.path() + "/link"))
            QSKIP("no symbolic links here");
        const QString key = SingleInstance::keyFor(root.path() + "/data");
        QCOMPARE(SingleInstance::keyFor(root.path() + "/" + spelling) == key, same);
    }

    void laterStartHandsItsArgumentsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("an option") << QStringList{"--catalog-origin", "http://127.0.0.1:8321"};
        QTest::newRow("spaces, accents, quotes") << QStringList{"Trang tô màu \"1\".png", "", "C:\\ảnh\\"};
        QTest::newRow("Windows paths")
            << QStringList{"D:\\Tranh tô màu\\con mèo 猫.png", "\\\\máy chủ\\chia sẻ\\ảnh.png"};
        QTest::newRow("many files") << manyFiles(900, 1000);
        // The hand-over is one line: an argument must not end it early.
        QTest::newRow("line ends") << QStringList{"two\nlines", "\r\n", "{\"arguments\":[]}\n"};
    }
    void laterStartHandsItsArgumentsOver()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir data;
        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        QCOMPARE(first.claim(data.path(), {"--first"}), SingleInstance::Claim::First);

        QCOMPARE(claimElsewhere(data.path(), arguments, 60000), SingleInstance::Claim::HandedOver);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), arguments);
    }

    // Larger than a hand-over carries: refused before anything is sent,
    // without waiting for the running copy.
    void anOversizedCommandLineIsRefusedAtOnce()
    {
        QTemporaryDir data;
        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        QCOMPARE(first.claim(data.path(), {}), SingleInstance::Claim::First);
        QCOMPARE(claimElsewhere(data.path(), manyFiles(1100, 1000), 60000), SingleInstance::Claim::TooLong);
        QCOMPARE(claimElsewhere(data.path(), {"x.png"}, 60000), SingleInstance::Claim::HandedOver);
        QCOMPARE(received.size(), 1);
    }

    void severalLinesOnOneConnectionAreAllHandled()
    {
        QTemporaryDir data;
        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        QCOMPARE(first.claim(data.path(), {}), SingleInstance::Claim::First);
        QLocalSocket client;
        client.connectToServer(first.serverName());
        QVERIFY(client.waitForConnected());
        client.write("{\"arguments\":[\"a.png\"]}\n{\"arguments\":[\"b.png\",\"c.png\"]}\n");
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{"a.png"});
        QCOMPARE(received.at(1).at(0).toStringList(), (QStringList{"b.png", "c.png"}));
        QByteArray replies;
        QTRY_COMPARE((replies += client.readAll()), QByteArray("ok\nok\n"));
    }

    void connectionsThatDoNotSendALineAreDropped_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("timeLimitMs");
        QTest::newRow("nothing") << QByteArray() << 100;
        QTest::newRow("half a line") << QByteArray("{\"arguments\":[\"a.pn") << 100;
        // Dropped for its size, long before its time is up.
        QTest::newRow("a line over the limit")
            << QByteArray(SingleInstance::maxHandOverBytes + 1000, 'x') << 600000;
    }
    void connectionsThatDoNotSendALineAreDropped()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, timeLimitMs);
        QTemporaryDir data;
        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        first.setConnectionTimeLimit(timeLimitMs);
        QCOMPARE(first.claim(data.path(), {}), SingleInstance::Claim::First);
        QLocalSocket client;
        QSignalSpy dropped(&client, &QLocalSocket::disconnected);
        client.connectToServer(first.serverName());
        QVERIFY(client.waitForConnected());
        client.write(sent);
        QVERIFY(dropped.wait(60000));
        QCOMPARE(received.size(), 0);
        // The server itself goes on.
        QCOMPARE(claimElsewhere(data.path(), {"x.png"}, 60000), SingleInstance::Claim::HandedOver);
    }

    // Connections held open until the process has no descriptor left make
    // accepting fail, which closes the toolkit's server; the copy listens
    // again once they are gone.
    void stillAnswersAfterManyConnections()
    {
#ifdef Q_OS_WIN
        QSKIP("a connection here waits for a free pipe instance instead of taking a descriptor");
#else
        // A desktop session's usual limit, so that the connections exhaust it.
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &saved) == 0);
        rlimit low = saved;
        low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &low) == 0);
        const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_NOFILE, &saved); });

        QTemporaryDir data;
        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        QCOMPARE(first.claim(data.path(), {}), SingleInstance::Claim::First);
        {
            std::vector<std::unique_ptr<QLocalSocket>> connections;
            for (int i = 0; i < 1100; ++i) {
                connections.push_back(std::make_unique<QLocalSocket>());
                connections.back()->connectToServer(first.serverName());
            }
            QTRY_VERIFY_WITH_TIMEOUT(std::none_of(connections.begin(), connections.end(),
                                                  [](const auto &socket) {
                                                      return socket->state() == QLocalSocket::ConnectingState;
                                                  }),
                                     60000);
        }
        QCOMPARE(claimElsewhere(data.path(), {"after.png"}, 60000), SingleInstance::Claim::HandedOver);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{"after.png"});
#endif
    }

    // Where another user could have put a server first: the old name, in
    // the shared temporary folder, which this user cannot clean (on Windows
    // the pipe of that name, in the namespace all users share).
    void aServerAtTheOldNameGetsNothing()
    {
        QTemporaryDir data;
        QTemporaryDir shared;
        const EnvironmentChange tmp("TMPDIR", QFile::encodeName(shared.path()));
        ImpostorServer impostor;
        QVERIFY(impostor.listen(SingleInstance::keyFor(data.path())));
        // Another user's socket in a folder with the sticky bit: not ours to remove.
        QVERIFY(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::ExeOwner));
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });

        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        QCOMPARE(first.claim(data.path(), {}), SingleInstance::Claim::First);
        QCOMPARE(claimElsewhere(data.path(), {"private page.png"}, 60000), SingleInstance::Claim::HandedOver);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{"private page.png"});
        QCOMPARE(impostor.received(), QByteArray());
    }

    // A server that answers where the copy would listen is not the copy's to
    // remove: the copy takes another name and is still reached.
    void aServerAlreadyAtItsNameIsLeftAlone()
    {
        QTemporaryDir data;
        QString usual;
        {
            SingleInstance earlier;
            QCOMPARE(earlier.claim(data.path(), {}), SingleInstance::Claim::First);
            usual = earlier.serverName();
        }
        QVERIFY(!usual.isEmpty());
        ImpostorServer impostor;
        QVERIFY(impostor.listen(usual));

        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        QCOMPARE(first.claim(data.path(), {}), SingleInstance::Claim::First);
        QVERIFY(!first.serverName().isEmpty());
        QVERIFY(first.serverName() != usual);
        QCOMPARE(claimElsewhere(data.path(), {"private page.png"}, 60000), SingleInstance::Claim::HandedOver);
        QCOMPARE(received.size(), 1);
        QCOMPARE(impostor.received(), QByteArray());
        const int before = impostor.connections();
        QLocalSocket stillThere;
        stillThere.connectToServer(usual);
        QVERIFY(stillThere.waitForConnected());
        QTRY_COMPARE(impostor.connections(), before + 1);
    }

    // A server that took the copy's name from under it (as a pipe name can
    // be taken while the copy is on its way out) cannot prove it is the
    // copy: the later start sends it nothing of the user's and gives up.
    void aServerThatCannotProveItIsTheCopyGetsNothing()
    {
#ifdef Q_OS_WIN
        QSKIP("a second server on a pipe name shares it, and which one a start reaches is not fixed");
#else
        QTemporaryDir data;
        SingleInstance first;
        QSignalSpy received(&first, &SingleInstance::argumentsReceived);
        QCOMPARE(first.claim(data.path(), {}), SingleInstance::Claim::First);
        ImpostorServer impostor;
        QVERIFY(QLocalServer::removeServer(first.serverName()));
        QVERIFY(impostor.listen(first.serverName()));
        QCOMPARE(claimElsewhere(data.path(), {"private page.png"}, 1000), SingleInstance::Claim::NoAnswer);
        // It was asked to prove itself, and told nothing else.
        QVERIFY(impostor.received().contains("nonce"));
        QVERIFY(!impostor.received().contains("private page.png"));
        QCOMPARE(received.size(), 0);
#endif
    }

    // The socket's folder: the per-user runtime folder when there is one,
    // else one of the app's own; either way only the user can enter it.
    void theServerLivesWhereOnlyTheUserCanEnter_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::newRow("a runtime folder") << true;
        QTest::newRow("no runtime folder") << false;
    }
    void theServerLivesWhereOnlyTheUserCanEnter()
    {
#ifdef Q_OS_WIN
        QSKIP("the server is a named pipe with a user-only access list, in no folder");
#else
        QFETCH(bool, runtimeFolder);
        QTemporaryDir runtime; // made owner-only
        const EnvironmentChange change("XDG_RUNTIME_DIR", runtimeFolder ? runtime.path().toLocal8Bit() : "");
        QTemporaryDir data;
        SingleInstance first;
        QCOMPARE(first.claim(data.path(), {}), SingleInstance::Claim::First);
        const QFileInfo folder(QFileInfo(first.serverName()).absolutePath());
        if (runtimeFolder)
            QCOMPARE(folder.absoluteFilePath(), QFileInfo(runtime.path()).absoluteFilePath());
        QTemporaryFile mine(data.path() + "/mine-XXXXXX");
        QVERIFY(mine.open());
        QCOMPARE(folder.ownerId(), QFileInfo(mine.fileName()).ownerId());
        QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!folder.isSymLink());
        QCOMPARE(claimElsewhere(data.path(), {"x.png"}, 60000), SingleInstance::Claim::HandedOver);
#endif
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
