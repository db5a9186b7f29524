// At start, the unsaved drawings that journals hold are offered back: the
// dialog in both languages, restore (Enter) opening the coloring screen with
// the drawing on screen (a catalog page, and a reopened draft with its colour
// layer), discard clearing, and journals or files that cannot be read logged
// and cleared without stopping anything.
#include "app/modules/recovery/recovery_dialog.h"
#include "app/modules/recovery/recovery_journal.h"
#include "app/modules/recovery/startup_recovery.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "config/translation/app_translation.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/widgets/quillo_painter.h"
#include "support/log_capture.h"
#include "support/test_support.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

using TestSupport::await;

// A square page: a thick black frame on transparent.
QByteArray pagePicture()
{
    QImage page(300, 300, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.fillRect(0, 0, 300, 16, Qt::black);
    p.fillRect(0, 284, 300, 16, Qt::black);
    p.fillRect(0, 0, 16, 300, Qt::black);
    p.fillRect(284, 0, 16, 300, Qt::black);
    p.end();
    return TestSupport::pngOf(page);
}

QImage decoded(const QByteArray &file)
{
    return QImage::fromData(file);
}

using TestSupport::pngOf;

// A horizontal band across the document, `at` of its height down.
DrawablePtr band(QSizeF document, qreal at, QColor colour)
{
    const qreal y = document.height() * at;
    return std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{-50, y}, {document.width() + 50, y}},
                                                     document.height() / 40, colour);
}

// What a coloring screen without a view leaves when the process dies after
// these drawables.
void leaveJournal(DraftImageProvider &store, qint64 pageId, const DrawableList &drawables)
{
    PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
    RecoveryJournal journal(&controller, pageId, nullptr, &store);
    journal.setPagePicture(pagePicture());
    for (const DrawablePtr &d : drawables)
        controller.addDrawables({d});
    journal.recordNow();
    QVERIFY(QTest::qWaitFor([&] { return journal.written().isFinished(); }));
}

// The drawables the page's journal plays back to; -1 without a journal.
qsizetype journalled(DraftImageProvider &store, qint64 pageId)
{
    for (const DraftJournal &j : await(store.getJournals()))
        if (j.pageId == pageId)
            return StartupRecovery::replay(j).drawables.size();
    return -1;
}

QList<qint64> journalPages(DraftImageProvider &store)
{
    QList<qint64> pages;
    for (const DraftJournal &j : await(store.getJournals()))
        pages << j.pageId;
    return pages;
}

void runSql(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "edit");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(sql));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("edit");
}

} // namespace

class TstStartupRecovery : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFrame> m_frame;
    // The application's store: the coloring screens' journals go there.
    DraftImageProvider &store() { return DraftImageProvider::db(); }

    Router *router() { return m_frame->router(); }

    void makeFrame()
    {
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(700, 600);
        router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        router()->toNamed("/home");
    }

private slots:
    void initTestCase() { TranslationService::instance().setKeys(AppTranslation().keys()); }

    void init()
    {
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const DraftJournal &j : await(store().getJournals()))
            store().clearJournal(j.pageId).waitForFinished();
        makeFrame();
    }

    void cleanup() { m_frame.reset(); }

    void restoreOpensTheDrawing_data()
    {
        QTest::addColumn<bool>("layered");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("restore");
        QTest::newRow("catalog page, English, Enter")
            << false << QLocale(QLocale::English, QLocale::UnitedStates) << true << "Restore your drawing?"
            << "Restore";
        QTest::newRow("reopened draft, Vietnamese, a click")
            << true << QLocale(QLocale::Vietnamese, QLocale::Vietnam) << false
            << QString::fromUtf8("Khôi phục bản vẽ?") << QString::fromUtf8("Khôi phục");
    }
    void restoreOpensTheDrawing()
    {
        QFETCH(bool, layered);
        QFETCH(QLocale, locale);
        QFETCH(bool, byEnter);
        QFETCH(QString, title);
        QFETCH(QString, restore);
        TranslationService::instance().setLocale(locale);

        // A coloring screen draws two bands, then the process dies. A
        // reopened draft brings a colour layer: green on its top left.
        QImage colour(400, 400, QImage::Format_ARGB32);
        colour.fill(Qt::transparent);
        QPainter(&colour).fillRect(0, 0, 200, 200, Qt::green);
        PaintWidget *first;
        if (layered) {
            DraftOpening opening;
            opening.id = 42;
            DraftImageLayers layers;
            layers.colourLayer = pngOf(colour);
            layers.pagePicture = pagePicture();
            opening.layers = layers;
            first = new PaintWidget(opening);
        } else {
            auto *page = new QLabel;
            page->setPixmap(QPixmap::fromImage(decoded(pagePicture())));
            page->setScaledContents(true);
            first = new PaintWidget(page, 42);
        }
        router()->to<PaintWidget>([first] { return first; });
        first->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        QTRY_VERIFY(first->isContentReady());
        const QSizeF document = first->painterView()->documentSize();
        QCOMPARE(document, layered ? QSizeF(400, 400) : QSizeF(2048, 2048));
        first->controller()->addDrawables({band(document, 0.3, Qt::red)});
        first->controller()->addDrawables({band(document, 0.7, QColor(0, 0, 255))});
        QTRY_COMPARE(journalled(store(), 42), 2);
        m_frame.reset();
        makeFrame();

        StartupRecovery recovery;
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        QSignalSpy finished(&recovery, &StartupRecovery::finished);
        recovery.check();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toLongLong(), 42);
        auto *dialog = qobject_cast<RecoveryDialog *>(recovery.dialog());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(router()->isDialogOpen());
        QCOMPARE(dialog->findChildren<QLabel *>().first()->text(), title);
        QCOMPARE(dialog->restoreButton()->text(), restore);
        QVERIFY(dialog->restoreButton()->hasFocus());
        auto *preview = dialog->findChild<QLabel *>("pagePreview");
        QVERIFY(preview && preview->pixmap().width() == 160);
        // The preview shows what there is to restore, as the screen showed
        // it: the bands and the draft's colour beneath the page's frame.
        const QImage small = preview->pixmap().toImage();
        auto previewAt = [&](qreal x, qreal y) {
            return small.pixelColor(int(x * small.width()), int(y * small.height()));
        };
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) < 48 && qAbs(a.green() - b.green()) < 48 &&
                   qAbs(a.blue() - b.blue()) < 48;
        };
        QVERIFY(near(previewAt(0.5, 0.3), Qt::red));
        QVERIFY(near(previewAt(0.5, 0.7), QColor(0, 0, 255)));
        QVERIFY(near(previewAt(0.75, 0.4), Qt::white));
        QVERIFY(near(previewAt(0.25, 0.2), layered ? QColor(Qt::green) : QColor(Qt::white)));
        QVERIFY(near(previewAt(0.01, 0.5), Qt::black));

        if (byEnter)
            QTest::keyClick(dialog, Qt::Key_Return);
        else
            QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(screen);
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(screen->imageId(), 42);
        QTRY_VERIFY(screen->isContentReady());
        QVERIFY(screen->hasChanges());
        QVERIFY(screen->controller()->canUndo()); // stroke by stroke

        // Seen on screen where they were drawn: the bands beneath the page's
        // frame, the draft's colour, the page itself, all offline.
        screen->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        QuilloPainter *painter = screen->painterView();
        QCOMPARE(painter->documentSize(), document);
        QTRY_VERIFY(painter->width() > 250 && painter->isVisible());
        const QImage shot = screen->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        auto at = [&](qreal x, qreal y) {
            const QPointF view =
                painter->toViewCoordinates(QPointF(document.width() * x, document.height() * y));
            return shot.pixelColor((QPointF(painter->mapTo(screen, view.toPoint())) * dpr).toPoint());
        };
        QCOMPARE(at(0.5, 0.3), QColor(Qt::red));
        QCOMPARE(at(0.5, 0.7), QColor(0, 0, 255));
        QCOMPARE(at(0.75, 0.4), QColor(Qt::white));
        QCOMPARE(at(0.25, 0.2), layered ? QColor(Qt::green) : QColor(Qt::white));
        QCOMPARE(at(0.01, 0.5), QColor(Qt::black));

        // The screen's own journal takes over: it holds the drawing, and
        // what is drawn next.
        QTRY_COMPARE(journalled(store(), 42), 2);
        QTest::mousePress(painter, Qt::LeftButton, {}, {20, 120});
        QTest::mouseMove(painter, {120, 140});
        QTest::mouseRelease(painter, Qt::LeftButton, {}, {120, 140});
        QTRY_COMPARE(journalled(store(), 42), 3);
        // Leaving by discard clears it.
        screen->requestLeave();
        QTRY_VERIFY(router()->isDialogOpen());
        auto *discard = router()->currentPage()->findChild<QPushButton *>("discard");
        QVERIFY(discard);
        QTest::mouseClick(discard, Qt::LeftButton);
        QTRY_COMPARE(journalled(store(), 42), -1);
    }

    // Discard clears that page's journal and asks about the next; a dialog
    // closed without an answer keeps the rest for the next start.
    void discardClearsAndAsksAboutTheNext()
    {
        leaveJournal(store(), 1, {band(QSizeF(300, 300), 0.5, Qt::green)});
        leaveJournal(store(), 2, {band(QSizeF(300, 300), 0.8, Qt::red)});
        StartupRecovery recovery;
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        QSignalSpy finished(&recovery, &StartupRecovery::finished);
        recovery.check();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toLongLong(), 2); // the newest first
        QTest::mouseClick(qobject_cast<RecoveryDialog *>(recovery.dialog())->discardButton(), Qt::LeftButton);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(1).at(0).toLongLong(), 1);
        QCOMPARE(journalPages(store()), QList<qint64>{1});

        router()->back(); // as a click beside the dialog
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
        QCOMPARE(journalPages(store()), QList<qint64>{1});
    }

    // Journals that cannot be read are logged and cleared; one that holds
    // no drawing is cleared quietly; the readable one is still offered.
    void unreadableJournalsAreLoggedAndCleared()
    {
        leaveJournal(store(), 3, {band(QSizeF(300, 300), 0.5, Qt::green)});
        leaveJournal(store(), 4, {band(QSizeF(300, 300), 0.5, Qt::green)});
        leaveJournal(store(), 6, {band(QSizeF(300, 300), 0.5, Qt::green)});
        runSql(DraftImageProvider::defaultPath(),
               {"UPDATE draft_journal SET record = x'01010e' WHERE pageId = 4 AND kind = 1",
                "INSERT INTO draft_journal (pageId, journalKey, kind, record) VALUES (5, 1, 1, x'01')",
                "DELETE FROM draft_journal WHERE pageId = 6 AND kind = 1"});
        QCOMPARE(journalPages(store()).size(), 4);

        LogCapture log;
        StartupRecovery recovery;
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        recovery.check();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toLongLong(), 3);
        const QStringList errors = log.matching("Error: StartupRecovery StartupRecovery(0x");
        QCOMPARE(errors.size(), 2);
        QVERIFY(errors.filter("check - error: the unsaved drawing of page 4 cannot be read").size() == 1);
        QVERIFY(errors
                    .filter("check - error: the unsaved drawing of page 5 cannot be read (changes without a "
                            "start); its journal is cleared")
                    .size() == 1);
        QTRY_COMPARE(journalPages(store()), QList<qint64>{3});
    }

    // A draft file that is no database: logged, and the start goes on.
    void unreadableFileNeverStopsTheStart()
    {
        const QString path = TestSupport::freshDir("garbage") + "/draft-image-db";
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        DraftImageProvider broken(path);
        LogCapture log;
        StartupRecovery recovery(nullptr, &broken);
        QSignalSpy finished(&recovery, &StartupRecovery::finished);
        recovery.check();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!recovery.dialog());
        QCOMPARE(log.matching("Error: StartupRecovery StartupRecovery(0x").filter("check - error: ").size(),
                 1);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
    }
};

QTEST_MAIN(TstStartupRecovery)
#include "tst_startup_recovery.moc"
