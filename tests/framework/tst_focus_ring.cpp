// The focus ring on a frame of real controls: it follows the focus while the
// keyboard moves it and never shows for the pointer, even when the control
// clicked hides itself and the focus moves on by itself (as a notice's
// button does).
#include "framework/focus_ring.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// A row of controls: "first", "retry" (which hides itself when pressed,
// as a notice's button goes with its notice), "search", and a label whose
// shortcut (Alt+S) gives "search" the focus.
struct Frame {
    QWidget window;
    QPushButton *first;
    QPushButton *retry;
    QPushButton *search;
    FocusRing *ring;

    Frame()
    {
        auto *row = new QHBoxLayout(&window);
        first = new QPushButton(QStringLiteral("First"), &window);
        retry = new QPushButton(QStringLiteral("Retry"), &window);
        auto *label = new QLabel(QStringLiteral("&Search"), &window);
        search = new QPushButton(QStringLiteral("Go"), &window);
        label->setBuddy(search);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(retry),
                           static_cast<QWidget *>(label), static_cast<QWidget *>(search)})
            row->addWidget(w);
        QObject::connect(retry, &QPushButton::clicked, retry, &QWidget::hide);
        ring = new FocusRing(&window);
        window.resize(480, 120);
    }
};

QPushButton *named(Frame &frame, const QString &name)
{
    if (name == QLatin1String("first"))
        return frame.first;
    if (name == QLatin1String("retry"))
        return frame.retry;
    if (name == QLatin1String("search"))
        return frame.search;
    return nullptr;
}
} // namespace

class TestFocusRing : public QObject {
    Q_OBJECT

private slots:
    // Each row: what the user does, one step at a time ("tab", "click
    // <control>", "space", "alt+s"), the control that has the focus after
    // it, and whether the ring is drawn around that control.
    void ringShowsOnlyWhileTheKeyboardIsInUse_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("ringShown");
        QTest::newRow("Tab moves the focus") << QStringList{"click first", "tab"} << "retry" << true;
        QTest::newRow("a click") << QStringList{"click first", "tab", "click search"} << "search" << false;
        QTest::newRow("a shortcut gives the focus")
            << QStringList{"click first", "alt+s"} << "search" << true;
        QTest::newRow("the control clicked hides itself") << QStringList{"click retry"} << "search" << false;
        QTest::newRow("after Tab, the control clicked hides itself")
            << QStringList{"click first", "tab", "click retry"} << "search" << false;
        QTest::newRow("the control pressed by a key hides itself")
            << QStringList{"click first", "tab", "space"} << "search" << true;
    }

    void ringShowsOnlyWhileTheKeyboardIsInUse()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, focus);
        QFETCH(bool, ringShown);
        Frame frame;
        frame.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame.window));
        for (const QString &step : std::as_const(steps)) {
            if (step.startsWith(QLatin1String("click "))) {
                QPushButton *button = named(frame, step.mid(6));
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            } else if (step == QLatin1String("tab")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            } else if (step == QLatin1String("space")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            } else if (step == QLatin1String("alt+s")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            } else {
                QFAIL(qPrintable(step));
            }
        }
        QPushButton *focused = named(frame, focus);
        QCOMPARE(QApplication::focusWidget(), focused);
        // The ring is placed again once the layouts have run.
        QCoreApplication::processEvents();
        QCOMPARE(frame.ring->target(), ringShown ? focused : nullptr);
        QCOMPARE(frame.ring->isVisible(), ringShown);
        if (ringShown) {
            const QRect control(focused->mapTo(&frame.window, QPoint()), focused->size());
            QVERIFY(frame.ring->geometry().contains(control));
        }
    }
};

QTEST_MAIN(TestFocusRing)
#include "tst_focus_ring.moc"
