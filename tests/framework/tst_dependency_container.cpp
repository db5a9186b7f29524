/*
 * Checks how long controllers live in the dependency container: registered without being built,
 * built on the first look-up, and closed when the route that caused the look-up leaves the
 * router's stack. The fixtures append their steps to the shared g_events, and the tests compare
 * that list to prove the order. Both the list and the container outlive a single test, so the list
 * is cleared before each one and the container reset after it.
 */
#include "framework/dependency_container.h"
#include "framework/router.h"
#include "framework/screen_frame.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {
QStringList g_events;

class FirstController : public Controller {
public:
    FirstController() { g_events << "create"; }
    void onInit() override
    {
        Controller::onInit();
        g_events << "init";
    }
    void onReady() override { g_events << "ready"; }
    void onClose() override { g_events << "close"; }
};

class SecondController : public Controller {};

// Logs its run and registers the controller without building it, so "binding" can be seen to come
// before "create".
class PageBinding : public Binding {
public:
    void dependencies() override
    {
        g_events << "binding";
        DependencyContainer::instance().lazyPut<FirstController>();
    }
};
} // namespace

class TestDependencyContainer : public QObject {
    Q_OBJECT
private slots:
    void init() { g_events.clear(); }
    void cleanup() { DependencyContainer::instance().reset(); }

    void lookUpCreatesOnceAndRunsLifecycleInOrder()
    {
        auto &c = DependencyContainer::instance();
        c.lazyPut<FirstController>();
        QVERIFY(g_events.isEmpty()); // lazy: nothing built at registration
        FirstController *a = c.find<FirstController>();
        FirstController *b = c.find<FirstController>();
        QCOMPARE(a, b);
        // "ready" is missing right after the look-ups and arrives only once the event loop runs,
        // which QTRY_COMPARE does.
        QCOMPARE(g_events, QStringList({"create", "init"}));
        QTRY_COMPARE(g_events, QStringList({"create", "init", "ready"}));
    }

    void registeringAgainKeepsTheFirstRegistration()
    {
        auto &c = DependencyContainer::instance();
        int made = 0;
        // The two factories add different amounts, so the total tells which ran and how often: 1
        // is the first one once, 2 would be the first one twice, and 100 or more would involve the
        // second.
        c.lazyPut<SecondController>([&] { ++made; return new SecondController; });
        c.lazyPut<SecondController>([&] { made += 100; return new SecondController; });
        c.find<SecondController>();
        QCOMPARE(made, 1);
    }

    void unregisteredTypeIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(DependencyNotFound, DependencyContainer::instance().find<SecondController>());
    }

    void controllerDiesWithTheRouteThatFirstLookedItUp()
    {
        ScreenFrame frame;
        frame.resize(400, 300);
        Router *router = frame.router();
        // The page's builder does the look-up, which ties the controller to "/a". The binding has
        // to run before the builder, or the type would not be registered yet.
        router->addRoute({"/a", [] {
                              lookUp<FirstController>();
                              return new QLabel("a");
                          },
                          std::make_shared<PageBinding>()});
        router->addRoute({"/b", [] { return new QLabel("b"); }, nullptr});
        router->toNamed("/b");
        router->toNamed("/a");
        // Only the first three events are compared, because "ready" may or may not have followed.
        // "/b" has no binding and logs nothing.
        QCOMPARE(g_events.mid(0, 3), QStringList({"binding", "create", "init"}));
        // A QPointer turns null when its object is deleted, so the deletion can be observed below
        // without touching a dead object.
        QPointer<FirstController> first = lookUp<FirstController>();
        router->toNamed("/b");
        QVERIFY(!g_events.contains("close")); // "/a" is still on the stack
        router->back();                       // "/b" leaves: nothing of ours
        QVERIFY(!g_events.contains("close"));
        router->back(); // "/a" leaves: its controller is closed and unregistered
        QVERIFY(g_events.contains("close"));
        QVERIFY(!DependencyContainer::instance().isRegistered<FirstController>());
        // The controller is unregistered as soon as back() returns, but its deletion may need the
        // event loop, so it is awaited.
        QTRY_VERIFY(first.isNull());
        router->toNamed("/a");
        QVERIFY(lookUp<FirstController>() != nullptr);
        // One creation for each visit to "/a"; the look-ups made outside the builder reused the
        // existing instance.
        QCOMPARE(g_events.count("create"), 2); // a fresh instance
    }
};

QTEST_MAIN(TestDependencyContainer)
#include "tst_dependency_container.moc"
