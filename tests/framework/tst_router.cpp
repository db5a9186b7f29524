/*
 * Exercises the router of a ScreenFrame through its public calls and checks the resulting stack of
 * routes, their arguments and the open dialogs. Each test gets a new visible frame with three
 * named routes and /home already at the bottom. Tests push, replace or close routes and then
 * compare the names from the bottom up. Two tests also show a notice, because back() and
 * closeDialog() treat it differently: the first removes it before touching a dialog, the second
 * leaves it in place.
 */
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// A page type without a registered name. Opened by type, it appears on the stack as "/PlainPage".
class PlainPage : public QLabel {
    Q_OBJECT
public:
    PlainPage() : QLabel("page") {}
};

class TestRouter : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ScreenFrame> m_frame;
    Router *router() { return m_frame->router(); }

private slots:
    void init()
    {
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(600, 400);
        m_frame->show();
        for (const char *name : {"/home", "/search", "/detail"})
            router()->addRoute({name, [] { return new QLabel; }, nullptr});
        router()->toNamed("/home");
    }
    // Destroying the frame after each test keeps routes, dialogs and notices from reaching the
    // next one.
    void cleanup() { m_frame.reset(); }

    void pushingTheCurrentNameIsIgnored()
    {
        router()->toNamed("/search");
        router()->toNamed("/search");
        QCOMPARE(router()->routeNames(), QStringList({"/home", "/search"}));
        router()->to<PlainPage>([] { return new PlainPage; });
        router()->to<PlainPage>([] { return new PlainPage; });
        QCOMPARE(router()->routeNames(), QStringList({"/home", "/search", "/PlainPage"}));
    }

    void replaceRemovesTheOldRouteAndPopAndPushSwapsTheTop()
    {
        router()->toNamed("/search");
        router()->off<PlainPage>([] { return new PlainPage; });
        QCOMPARE(router()->routeNames(), QStringList({"/home", "/PlainPage"}));
        // Only the top entry is exchanged: /PlainPage makes way for /detail, and /home beneath it
        // stays.
        router()->offAndToNamed("/detail");
        QCOMPARE(router()->routeNames(), QStringList({"/home", "/detail"}));
    }

    void argumentsFollowTheCurrentRoute()
    {
        router()->toNamed("/search", {{"book_id", 7}});
        router()->toNamed("/detail", {{"book_id", 9}});
        QCOMPARE(router()->arguments().value("book_id").toInt(), 9);
        router()->back();
        // Arguments belong to their route, so the 7 given to /search is back once /detail with its
        // 9 has gone.
        QCOMPARE(router()->arguments().value("book_id").toInt(), 7);
    }

    void backClosesTheNoticeBeforeTheDialog()
    {
        auto *content = new QLabel("dialog");
        router()->openDialog(content);
        QVERIFY(router()->isDialogOpen());
        m_frame->notices()->show({"hello", {}, Qt::darkGray, 2000});
        QVERIFY(m_frame->notices()->isBarShown());
        // The spy is set up before back(), so that it sees the notice's removal from the start.
        QSignalSpy removed(m_frame->notices(), &NoticeService::noticeRemoved);
        router()->back();
        QVERIFY(router()->isDialogOpen()); // only the notice goes
        // The notice leaves with a delay. The second back() has to wait for that, so that it meets
        // the dialog and not the notice.
        QVERIFY(removed.wait(3000));
        router()->back();
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(router()->currentRouteName(), QString("/home"));
    }

    // A dialog closed by its own answer goes, with what lies above it, even
    // while a notice shows; the notice stays, and so does a dialog beneath.
    void closeDialogClosesThatDialogUnderANotice()
    {
        auto *below = new QLabel("below");
        router()->openDialog(below);
        auto *content = new QLabel("dialog");
        router()->openDialog(content);
        router()->to<PlainPage>([] { return new PlainPage; }); // laid over the dialog
        m_frame->notices()->show({"hello", {}, Qt::darkGray, 2000});
        QVERIFY(m_frame->notices()->isBarShown());
        // The stack is /home, /dialog, /dialog, /PlainPage. Closing the upper dialog takes the
        // page above it along and leaves the first two.
        router()->closeDialog(content);
        QCOMPARE(router()->routeNames(), QStringList({"/home", "/dialog"}));
        QCOMPARE(router()->currentPage(), below);
        QVERIFY(m_frame->notices()->isBarShown());
        router()->closeDialog(content); // gone already: nothing happens
        QCOMPARE(router()->routeNames(), QStringList({"/home", "/dialog"}));
    }

    void clickOutsideTheDialogClosesIt()
    {
        auto *content = new QLabel("dialog content");
        content->setMinimumSize(200, 100);
        router()->openDialog(content);
        QVERIFY(router()->isDialogOpen());
        QWidget *scrim = content->parentWidget();
        // The click is delivered straight to the scrim, even though the point lies over the
        // content. The content's geometry is in the scrim's coordinates, so the scrim has to tell
        // by position that this is not outside.
        QTest::mouseClick(scrim, Qt::LeftButton, {}, content->geometry().center());
        QVERIFY(router()->isDialogOpen()); // a click on the content stays
        QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!router()->isDialogOpen());
    }

    void backOnTheLastRouteDoesNothing()
    {
        // init() has left /home as the only route.
        router()->back();
        QCOMPARE(router()->routeNames(), QStringList({"/home"}));
    }
};

QTEST_MAIN(TestRouter)
#include "tst_router.moc"
