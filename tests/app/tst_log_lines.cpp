// Diagnostic lines: information lines are written only when enabled, and
// every line reads "<Kind>: <Class> <Class>(0x...) <message>", also when the
// writer is gone by the time a failure arrives (a draft saved on leaving).
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/network_image_loader.h"
#include "support/app_texts.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// An address on loopback where nothing listens: a load fails at once.
QUrl refusedUrl(const QString &path)
{
    // Listening without a port number lets the system choose a free one. Once the probe is closed
    // nothing answers there, so a connection to that port is refused instead of running into a
    // timeout.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(path));
}
} // namespace

class TestLogLines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::useAppTextsInEnglish(); }
    // Runs after a failed row too, so information lines enabled by one row don't stay on for the
    // next.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    // Each row makes one module write an information line.
    void informationLinesAreOffUnlessEnabled_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("form");
        QTest::newRow("image loader")
            << "image loader"
            << "^Info: NetworkImageLoader NetworkImageLoader\\(0x[0-9a-f]+\\) cannot load http.+ - .+";
        QTest::newRow("router") << "router"
                                << "^Info: Router Router\\(0x[0-9a-f]+\\) push /page$";
    }
    void informationLinesAreOffUnlessEnabled()
    {
        QFETCH(QString, module);
        QFETCH(QString, form);
        // A cache folder of its own, so no picture from an earlier run can answer the load.
        QTemporaryDir cache;
        NetworkImageLoader loader(cache.path());
        ScreenFrame frame;
        frame.router()->addRoute({"/start", [] { return new QLabel("start"); }, nullptr});
        frame.router()->addRoute({"/page", [] { return new QLabel("page"); }, nullptr});
        // Numbers the loads, so the quiet pass and the enabled pass ask for different addresses,
        // ending in /1 and /2.
        int run = 0;
        auto writeOne = [&] {
            ++run;
            if (module == "router") {
                // Going back to /start first makes /page a fresh push in both passes.
                frame.router()->offAllAndToNamed("/start");
                frame.router()->toNamed("/page");
                return;
            }
            bool done = false;
            loader.load(refusedUrl(QString::number(run)), &loader,
                        [&done](const QImage &, const QString &) { done = true; });
            QTRY_VERIFY(done);
        };
        const QRegularExpression line(form);
        {
            // This capture ends with its block, before the rules change, so the second one holds
            // only the lines of the enabled pass.
            LogCapture log;
            writeOne();
            for (const QString &l : log.lines())
                QVERIFY2(!l.startsWith("Info:"), qPrintable(l));
        }
        QLoggingCategory::setFilterRules(QStringLiteral("kelvory.*.debug=true\nkelvory.*.info=true"));
        LogCapture log;
        writeOne();
        // Other lines may be written as well; exactly one has to have the form of this row.
        const QStringList lines = log.lines().filter(line);
        QVERIFY2(lines.size() == 1, qPrintable(log.lines().join('\n')));
    }

    // A save that fails after the leave dialog released the screen still
    // names the screen that wrote it.
    void draftSaveErrorNamesTheScreen()
    {
        // A draft file that is not a database: every save fails.
        const QString path = DraftImageProvider::defaultPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
        f.close();

        ScreenFrame frame;
        frame.resize(700, 600);
        frame.show();
        frame.router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        frame.router()->toNamed("/home");
        frame.router()->to<PaintWidget>([] { return new PaintWidget(new QLabel, 3); });
        auto *screen = qobject_cast<PaintWidget *>(frame.router()->currentPage());
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        screen->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        QuilloPainter *view = screen->painterView();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(view, QPoint(60, 60));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(60, 60));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Error: PaintWidget PaintWidget\\(0x[0-9a-f]+\\) "
                                                "saveImageToDraft - error: .+"));
        QSignalSpy shown(frame.notices(), &NoticeService::noticeShown);
        screen->requestLeave();
        frame.router()->currentPage()->findChild<QPushButton *>("save")->click();
        // The recovery journal, failing on the same file, may say so first.
        auto shownTexts = [&shown] {
            QStringList texts;
            for (const QList<QVariant> &notice : shown)
                texts << notice.at(0).toString();
            return texts;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownTexts().contains(QString("Save changes failed. Please try again!")),
                                 5000);
    }
};

QTEST_MAIN(TestLogLines)
#include "tst_log_lines.moc"
