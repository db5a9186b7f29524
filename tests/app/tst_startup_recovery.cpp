// At start, the unsaved drawings that journals hold are offered back: the
// dialog in both languages, restore (Enter) opening the coloring screen with
// the drawing on screen, discard clearing, and journals or files that cannot
// be read logged and cleared without stopping anything.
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

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

template <class T> T await(QFuture<T> f)
{
    f.waitForFinished();
    return f.result();
}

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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return bytes;
}

DrawablePtr band(int y, QColor colour)
{
    return std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{-50, qreal(y)}, {2000, qreal(y)}}, 24.0,
                                                     colour);
}

// What a coloring screen leaves when the process dies after these drawables.
void leaveJournal(DraftImageProvider &store, qint64 pageId, const DrawableList &drawables)
{
    PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
    RecoveryJournal journal(&controller, pageId, pagePicture(), nullptr, &store);
    for (const DrawablePtr &d : drawables)
        controller.addDrawables({d});
    journal.recordNow();
    QVERIFY(QTest::qWaitFor([&] { return journal.written().isFinished(); }));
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
    QString m_path;
    std::unique_ptr<DraftImageProvider> m_store;

    Router *router() { return m_frame->router(); }

private slots:
    void initTestCase() { TranslationService::instance().setKeys(AppTranslation().keys()); }

    void init()
    {
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        m_path = TestSupport::freshDir(QTest::currentTestFunction()) + "/draft-image-db";
        m_store = std::make_unique<DraftImageProvider>(m_path);
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(700, 600);
        router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        router()->toNamed("/home");
    }

    void cleanup()
    {
        m_frame.reset();
        m_store.reset();
    }

    void restoreOpensTheDrawing_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("restore");
        QTest::newRow("English, Enter")
            << QLocale(QLocale::English, QLocale::UnitedStates) << true << "Restore your drawing?"
            << "Restore";
        QTest::newRow("Vietnamese, a click")
            << QLocale(QLocale::Vietnamese, QLocale::Vietnam) << false
            << QString::fromUtf8("Khôi phục bản vẽ?") << QString::fromUtf8("Khôi phục");
    }
    void restoreOpensTheDrawing()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, byEnter);
        QFETCH(QString, title);
        QFETCH(QString, restore);
        TranslationService::instance().setLocale(locale);
        leaveJournal(*m_store, 42, {band(400, Qt::red), band(900, QColor(0, 0, 255))});

        StartupRecovery recovery(nullptr, m_store.get());
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        QSignalSpy finished(&recovery, &StartupRecovery::finished);
        recovery.check();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toLongLong(), 42);
        auto *dialog = qobject_cast<RecoveryDialog *>(recovery.dialog());
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(router()->isDialogOpen());
        QVERIFY(dialog->findChildren<QLabel *>().size() >= 2);
        QCOMPARE(dialog->findChildren<QLabel *>().first()->text(), title);
        QCOMPARE(dialog->restoreButton()->text(), restore);
        QVERIFY(dialog->restoreButton()->hasFocus());
        auto *preview = dialog->findChild<QLabel *>("pagePreview");
        QVERIFY(preview && preview->pixmap().width() == 160);

        if (byEnter)
            QTest::keyClick(dialog, Qt::Key_Return);
        else
            QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(screen);
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(screen->imageId(), 42);
        QCOMPARE(screen->controller()->drawables().size(), 2);
        QVERIFY(screen->controller()->canUndo()); // stroke by stroke

        // Seen on screen: the bands beneath the page's frame.
        screen->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        QuilloPainter *painter = screen->painterView();
        QTRY_VERIFY(painter->width() > 250 && painter->isVisible());
        const QImage shot = screen->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        // Strokes live in the page's document: seen where the view shows it.
        auto at = [&](QPointF document) {
            const QPointF view = painter->toViewCoordinates(document);
            return shot.pixelColor((QPointF(painter->mapTo(screen, view.toPoint())) * dpr).toPoint());
        };
        const qreal middle = painter->documentSize().width() / 2;
        QVERIFY(middle > 0);
        QCOMPARE(at({middle, 400}), QColor(Qt::red));
        QCOMPARE(at({middle, 900}), QColor(0, 0, 255));
        QCOMPARE(at({middle, 650}), QColor(Qt::white));
        QCOMPARE(at({20, middle}), QColor(Qt::black)); // the page picture, offline

        // The journal goes on: it holds the drawing, and what is drawn next.
        auto stored = [&] {
            const QList<DraftJournal> journals = await(m_store->getJournals());
            return journals.size() == 1 ? StartupRecovery::replay(journals[0]).drawables.size() : -1;
        };
        QTRY_COMPARE(stored(), 2);
        QTest::mousePress(painter, Qt::LeftButton, {}, {20, 120});
        QTest::mouseMove(painter, {120, 140});
        QTest::mouseRelease(painter, Qt::LeftButton, {}, {120, 140});
        QTRY_COMPARE(stored(), 3);
    }

    // Discard clears that page's journal and asks about the next; a dialog
    // closed without an answer keeps the rest for the next start.
    void discardClearsAndAsksAboutTheNext()
    {
        leaveJournal(*m_store, 1, {band(50, Qt::green)});
        leaveJournal(*m_store, 2, {band(80, Qt::red)});
        StartupRecovery recovery(nullptr, m_store.get());
        QSignalSpy shown(&recovery, &StartupRecovery::dialogShown);
        QSignalSpy finished(&recovery, &StartupRecovery::finished);
        recovery.check();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toLongLong(), 2); // the newest first
        QTest::mouseClick(qobject_cast<RecoveryDialog *>(recovery.dialog())->discardButton(), Qt::LeftButton);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(1).at(0).toLongLong(), 1);
        QCOMPARE(journalPages(*m_store), QList<qint64>{1});

        router()->back(); // as a click beside the dialog
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
        QCOMPARE(journalPages(*m_store), QList<qint64>{1});
    }

    // Journals that cannot be read are logged and cleared; one that holds
    // no drawing is cleared quietly; the readable one is still offered.
    void unreadableJournalsAreLoggedAndCleared()
    {
        leaveJournal(*m_store, 3, {band(50, Qt::green)});
        leaveJournal(*m_store, 4, {band(50, Qt::green)});
        leaveJournal(*m_store, 6, {band(50, Qt::green)});
        m_store->shutdown();
        runSql(m_path,
               {"UPDATE draft_journal SET record = x'01010e' WHERE pageId = 4 AND kind = 1",
                "INSERT INTO draft_journal (pageId, journalKey, kind, record) VALUES (5, 1, 1, x'01')",
                "DELETE FROM draft_journal WHERE pageId = 6 AND kind = 1"});
        m_store = std::make_unique<DraftImageProvider>(m_path);
        QCOMPARE(journalPages(*m_store).size(), 4);

        LogCapture log;
        StartupRecovery recovery(nullptr, m_store.get());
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
        QTRY_COMPARE(journalPages(*m_store), QList<qint64>{3});
    }

    // A draft file that is no database: logged, and the start goes on.
    void unreadableFileNeverStopsTheStart()
    {
        m_store.reset();
        QFile garbage(m_path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
        garbage.close();
        m_store = std::make_unique<DraftImageProvider>(m_path);
        LogCapture log;
        StartupRecovery recovery(nullptr, m_store.get());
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
