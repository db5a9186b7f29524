// Dialogs wear the theme in force when they show: after the desktop
// switched between light and dark, a new dialog and one already open both
// follow, by what their pixels show.
#include "app/app_frame.h"
#include "config/theme/app_theme.h"
#include "framework/router.h"
#include "framework/screen_frame.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>

namespace {
QFrame *card()
{
    auto *c = new QFrame;
    c->setObjectName(QStringLiteral("dialogCard"));
    c->setMinimumSize(240, 160);
    return c;
}
} // namespace

class TestAppFrameTheme : public QObject {
    Q_OBJECT
private:
    // The colour of the middle of the open dialog's card, as the window shows it.
    static QColor cardColour(AppFrame &frame)
    {
        QWidget *content = frame.screens()->router()->currentPage();
        const QPoint middle = content->mapTo(&frame, content->rect().center());
        return frame.grab().toImage().pixelColor(middle);
    }

private slots:
    void dialogsFollowTheThemeInForce()
    {
        AppTheme::apply(AppTheme::lightTheme1());
        AppFrame::Settings settings;
        settings.routes = {{"/home", [] { return new QLabel("home"); }, nullptr}};
        settings.startLocale = QLocale(QLocale::English, QLocale::UnitedStates);
        AppFrame frame(settings);
        frame.start();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Router *router = frame.screens()->router();

        router->openDialog(card());
        QTRY_COMPARE(cardColour(frame), AppTheme::lightTheme1().surface);
        // The desktop turns dark while the dialog is open (what the frame
        // does on the system's theme change, with the dark theme chosen).
        AppTheme::apply(AppTheme::darkTheme1());
        frame.screens()->restyleDialogs();
        QTRY_COMPARE(cardColour(frame), AppTheme::darkTheme1().surface);
        router->back();
        QTRY_VERIFY(!router->isDialogOpen());
        // A dialog opened afterwards is dark from the start.
        router->openDialog(card());
        QTRY_COMPARE(cardColour(frame), AppTheme::darkTheme1().surface);
        router->back();
        AppTheme::apply(AppTheme::lightTheme1());
        router->openDialog(card());
        QTRY_COMPARE(cardColour(frame), AppTheme::lightTheme1().surface);
    }
};

QTEST_MAIN(TestAppFrameTheme)
#include "tst_app_frame_theme.moc"
