// A page as large as the page limit allows (a 48-megapixel photo) outlives
// its process: colored and saved, then colored more and the process killed,
// its draft reopens and its unsaved drawing is restored at the next start,
// on the whole page, never refused as larger than the app writes.
#include "app/app_frame.h"
#include "app/app_startup.h"
#include "app/helper/device_helper.h"
#include "app/modules/my_pages/page_opener.h"
#include "app/modules/recovery/recovery_dialog.h"
#include "app/modules/recovery/startup_recovery.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "config/catalog_origin.h"
#include "config/translation/app_translation.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "platform/network_image_loader.h"
#include "platform/pages/page_id.h"
#include "support/large_pages.h"
#include "support/test_support.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {
// Set by the parent test for its child process: main() runs DrawingRun when it finds this one, and
// the run opens the page file the other one names.
constexpr char runVariable[] = "KELVORY_LARGE_PAGE_RUN";
constexpr char fileVariable[] = "KELVORY_LARGE_PAGE_FILE";
// Two clearly different colours, so a pixel tells which band it belongs to: the saved one is
// looked for in the draft, the unsaved one in the restored drawing.
const QColor kSaved(0xE5, 0x39, 0x35);
const QColor kUnsaved(0x1E, 0x88, 0xE5);

// The parent reads this through a pipe, where stdout is buffered. Without the flush the line could
// stay in the buffer while the run waits, and the parent would time out.
void tell(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// A band across the document, `at` of its height down.
DrawablePtr band(QSizeF document, qreal at, QColor colour)
{
    // It starts 50 units left of the page and ends 50 right of it, so the whole width is covered.
    // At a thirtieth of the height, the bands at 0.4 and 0.6 span about 0.383-0.417 and
    // 0.583-0.617 and don't overlap.
    const qreal y = document.height() * at;
    return std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{-50, y}, {document.width() + 50, y}},
                                                     document.height() / 30, colour);
}

QColor renderedAt(PaintWidget *screen, qreal x, qreal y)
{
    // x and y are fractions of the rendered picture and must stay below 1: at 1.0 the index would
    // lie one past the last pixel.
    const QImage picture = screen->document().renderPicture();
    return picture.pixelColor(int(x * picture.width()), int(y * picture.height()));
}

qsizetype journalRecords(qint64 pageId)
{
    // 0 stands both for a page without a journal and for a journal without records, so a caller
    // can poll for more than 0.
    for (const DraftJournal &j : TestSupport::await(DraftImageProvider::db().getJournals()))
        if (j.pageId == pageId)
            return j.records.size();
    return 0;
}
} // namespace

// The first run: the page opened from its file, a band saved, another
// drawn, and then nothing until the process is killed.
class DrawingRun : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFrame> m_frame;

private slots:
    void drawSaveDrawAndWait()
    {
        AppStartup::prepareApplication();
        QVERIFY(CatalogOrigin::setOrigin(QStringLiteral("http://127.0.0.1:9"), nullptr));
        DeviceHelper::overrideSystemLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_frame = std::make_unique<AppFrame>(AppStartup::frameSettings());
        m_frame->start();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

        // The spy exists before the files are opened, and its count is looked at before wait(),
        // which notices only signals sent after it is called.
        QSignalSpy opened(m_frame->pageOpener(), &PageOpener::pageOpened);
        m_frame->pageOpener()->openFiles({qEnvironmentVariable(fileVariable)});
        QVERIFY(!opened.isEmpty() || opened.wait(60'000));
        auto *screen = qobject_cast<PaintWidget *>(m_frame->screens()->router()->currentPage());
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isContentReady() && !screen->document().isNull(), 60'000);
        const auto *page = screen->findChild<MemoryImageWidget *>();
        QVERIFY(page);
        QCOMPARE(page->image().size(), LargePages::photo48MpSize);
        const qint64 id = screen->imageId();
        const QSizeF document = screen->session()->documentSize();

        screen->controller()->addDrawables({band(document, 0.4, kSaved)});
        // The second band is added only once this save has finished and the screen reports no
        // changes. It is then the only unsaved drawing, and the draft holds the first band alone.
        QFuture<void> saved = screen->saveImageToDraft();
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 60'000);
        QTRY_VERIFY(!screen->hasChanges());
        screen->controller()->addDrawables({band(document, 0.6, kUnsaved)});
        // The parent kills this process as soon as it reads the line, so the line is written only
        // when the journal in the database has a record to restore.
        QTRY_VERIFY_WITH_TIMEOUT(journalRecords(id) > 0, 60'000);
        tell("journalled " + QByteArray::number(id));
        // Killed here, as a crash or a power cut ends it.
        QEventLoop().exec();
    }
};

// Starts this same executable as a child that draws, kills it, then plays the next start in its
// own process on the data the child left.
class TestLargePageDrafts : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The drafts of this test only, shared with the run it kills.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        // The child inherits these through systemEnvironment(), which is read after they are set,
        // so both processes look in the same directories.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
        // The names that place the drafts, as the run has them.
        AppStartup::prepareApplication();
        QVERIFY(CatalogOrigin::setOrigin(QStringLiteral("http://127.0.0.1:9"), nullptr));
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void draftAndJournalOutliveAKill()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Put into the child's environment only. The child's main() sees it and takes the drawing
        // branch instead of starting this test again.
        env.insert(runVariable, "1");
        env.insert(fileVariable, LargePages::photo48Mp());
        child.setProcessEnvironment(env);
        // The child's errors appear among this test's own, while its stdout stays readable for the
        // awaited line.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QByteArray output;
        const bool journalled = TestSupport::waitForLine(child, "journalled ", output, 120'000);
        // Killed before the check, as a failing QVERIFY2 returns at once. Waiting for the end
        // keeps two processes from using the drafts together.
        child.kill();
        child.waitForFinished();
        QVERIFY2(journalled, output.constData());
        // The test log shares this output, so the word is searched for. "journalled " is 11
        // characters: from "journalled 42\n" the rest is "42\n", and the part before the line
        // break gives 42.
        const qint64 id =
            output.mid(output.indexOf("journalled ") + 11).split('\n').constFirst().toLongLong();
        QVERIFY(PageId::isOwnPage(id));

        // The next start offers the unsaved drawing, on the whole page.
        ScreenFrame frame;
        frame.resize(800, 700);
        frame.router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.router()->toNamed("/home");
        StartupRecovery recovery;
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        recovery.check();
        QVERIFY(!shown.isEmpty() || shown.wait(60'000));
        // The signal's first argument is the page id, which must be the one the killed run
        // reported.
        QCOMPARE(shown.constFirst().constFirst().toLongLong(), id);
        auto *dialog = qobject_cast<RecoveryDialog *>(recovery.dialog());
        QVERIFY(dialog);
        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        auto *screen = qobject_cast<PaintWidget *>(frame.router()->currentPage());
        QVERIFY(screen);
        // This background is far smaller than the photo. The size check below still expects the
        // full photo, so the page must keep its own size.
        screen->applyBackground(QImage(1000, 1414, QImage::Format_RGB32));
        QTRY_VERIFY_WITH_TIMEOUT(screen->isContentReady() && !screen->document().isNull(), 60'000);
        const auto *page = screen->findChild<MemoryImageWidget *>();
        QVERIFY(page);
        QCOMPARE(page->image().size(), LargePages::photo48MpSize);
        // Halfway across and 0.6 down is the centre line of the unsaved band.
        QCOMPARE(renderedAt(screen, 0.5, 0.6), kUnsaved);
        frame.router()->back();

        // The draft saved before reopens with its page whole.
        QFuture<std::optional<DraftOpening>> reading = PaintContentLoader::readDraft(id);
        // result() would block this thread without running events, so the future is polled first
        // and a stuck read fails after a minute.
        QTRY_VERIFY_WITH_TIMEOUT(reading.isFinished(), 60'000);
        const std::optional<DraftOpening> draft = reading.result();
        QVERIFY(draft && draft->hasLayers());
        QCOMPARE(draft->loss, DraftOpening::Loss::None);
        QCOMPARE(draft->picture.size(), LargePages::photo48MpSize);
        const QImage colour = draft->colourLayer;
        // Read from the colour layer alone, on the centre line of the saved band, so the photo
        // beneath can't influence the pixel.
        QCOMPARE(colour.pixelColor(colour.width() / 2, int(colour.height() * 0.4)), kSaved);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN has it
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(runVariable)) {
        DrawingRun run;
        return QTest::qExec(&run, {QCoreApplication::applicationFilePath()});
    }
    TestLargePageDrafts test;
    const int status = QTest::qExec(&test, argc, argv);
    // Released while the application object still exists, after the last test has run.
    NetworkImageLoader::release();
    return status;
}
#include "tst_large_page_drafts.moc"
