/*
 * Drives the notice service of a real ScreenFrame and follows it through its shown and removed
 * signals. One test queues three notices and checks that they take turns, the other drags a bar
 * down to end its notice early. Both run in real time, so the waits are the expected durations
 * plus a margin.
 */
#include "framework/notice_service.h"
#include "framework/screen_frame.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class TestNoticeService : public QObject {
    Q_OBJECT
private slots:
    void queuedNoticesShowOneAtATimeInOrder()
    {
        ScreenFrame frame;
        frame.resize(600, 400);
        frame.show();
        NoticeService *n = frame.notices();
        QSignalSpy shown(n, &NoticeService::noticeShown);
        QSignalSpy removed(n, &NoticeService::noticeRemoved);
        QElapsedTimer clock;
        clock.start();
        // The spies are already connected, so the first notice, which appears during this call, is
        // recorded. The last value is the display time in milliseconds.
        n->show({"one", {}, Qt::darkGreen, 2000});
        n->show({"two", {}, Qt::darkRed, 2000});
        n->show({"three", {}, Qt::darkBlue, 2000});
        QVERIFY(n->isShowing());
        QCOMPARE(shown.count(), 1);
        QCOMPARE(n->currentText(), QString("one"));
        // The message is white text of size 14.
        auto *message = n->currentBar()->findChildren<QLabel *>().constLast();
        // The message is taken to be the last label in the bar; a label added after it would be
        // checked in its place.
        QCOMPARE(message->text(), QString("one"));
        QCOMPARE(QFontInfo(message->font()).pixelSize(), 14);
        QCOMPARE(message->palette().color(QPalette::WindowText), QColor(Qt::white));
        // One bar at a time: "two" appears only after "one" is removed,
        // 2 s of display counted from the slide's start plus 1 s sliding out.
        QVERIFY(removed.wait(4000));
        QCOMPARE(removed.at(0).at(0).toString(), QString("one"));
        // 2 s of display and 1 s of sliding make 3000 ms; the limit is 100 ms lower to allow for
        // timer inaccuracy.
        QVERIFY(clock.elapsed() >= 2900);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(n->currentText(), QString("two"));
        // Two notices remain at about 3 s each, so 6 s are expected within the 8 s allowed.
        QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 3, 8000);
        QCOMPARE(shown.at(2).at(0).toString(), QString("three"));
        QVERIFY(!n->isShowing());
    }

    void swipingDownDismisses()
    {
        ScreenFrame frame;
        frame.resize(600, 400);
        frame.show();
        NoticeService *n = frame.notices();
        // With a display time of 10 s, a removal within the 2.5 s waited below can only come from
        // the swipe.
        n->show({"swipe me", {}, Qt::darkGray, 10000});
        QWidget *bar = n->currentBar();
        QVERIFY(bar);
        QSignalSpy removed(n, &NoticeService::noticeRemoved);
        const QPoint start = bar->rect().center();
        QTest::mousePress(bar, Qt::LeftButton, {}, start);
        // The event names the left button as held and gives the point 30 pixels below the press in
        // both bar and screen coordinates, which makes it a downward drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 30)),
                         bar->mapToGlobal(QPointF(start + QPoint(0, 30))), Qt::LeftButton, Qt::LeftButton,
                         {});
        // sendEvent() delivers at once, so the bar has handled the move before the release
        // follows.
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, start + QPoint(0, 30));
        QVERIFY(removed.wait(2500)); // long before its 10 s
        QVERIFY(!n->isShowing());
    }
};

QTEST_MAIN(TestNoticeService)
#include "tst_notice_service.moc"
