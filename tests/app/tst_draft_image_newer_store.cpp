// The drafts screen and the coloring screen over a draft file written by a
// newer build (schema version 99): its drafts are shown, a save is refused
// with the save-failed notice and a log line, and the file keeps every byte.
#include "app/data/models/draft_image.h"
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "config/translation/app_translation.h"
#include "framework/dependency_container.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/views/widgets/quillo_painter.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {
// An unreadable file gives a marker text instead of empty bytes, so a comparison tells a vanished
// file from an emptied one.
QByteArray fileBytes()
{
    QFile f(DraftImageProvider::defaultPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// The setup slot runs once, before the test: it builds the file, raises its version and keeps the
// bytes in m_before. The test ends by comparing the file with them, so nothing may write to the
// file between the snapshot and the opening of the screen.
class TstDraftImageNewerStore : public QObject {
    Q_OBJECT
    QByteArray m_before;

private slots:
    void initTestCase()
    {
        // Keys and locale are set before any page exists, because the test compares the notice
        // with its English text.
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // A draft file of this build, then moved on by a newer one.
        const QString path = DraftImageProvider::defaultPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile::remove(path); // left by an earlier run
        QImage red(40, 50, QImage::Format_ARGB32);
        red.fill(Qt::red);
        const QByteArray png = TestSupport::pngOf(red);
        {
            DraftImageProvider maker(path);
            // Waiting inside the block means the row is in the file before the provider goes and
            // the second connection opens.
            DraftRows::insertOrUpdate(maker, DraftImage(42, DraftImage::encodePicture(png), {}, {}))
                .waitForFinished();
        }
        {
            // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when it is
            // removed. This block ends their lives before removeDatabase runs.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("PRAGMA user_version = 99"));
            // The extra column gives the table a shape this build does not write, so the byte
            // comparison covers newer data as well as the version number.
            QVERIFY(q.exec("ALTER TABLE draft_images ADD COLUMN title TEXT"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("newer");
        // Taken only after the connection is closed and removed, so the snapshot holds both
        // changes.
        m_before = fileBytes();
    }

    void draftsAreShownAndSavesRefused()
    {
        // Must be registered before the store is first opened by the screen. QTest also fails the
        // test if the announced message never comes, so this line checks the log too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("initDB - error: the draft database has schema "
                                                              "version 99, newer than this build knows"));
        ScreenFrame frame;
        frame.resize(800, 700);
        frame.router()->addRoute({"/draft-image", [] { return static_cast<QWidget *>(new DraftImageView); },
                                  std::make_shared<DraftImageBinding>()});
        frame.router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.router()->toNamed("/draft-image");
        auto *view = qobject_cast<DraftImageView *>(frame.router()->currentPage());
        QVERIFY(view);
        QTRY_VERIFY(view->shownTilesReady());
        QCOMPARE(view->tiles()->rowCount(), 1);
        QCOMPARE(view->tiles()->stateAt(0), DraftTileModel::Ready);
        const QImage shot = view->grid()->viewport()->grab().toImage();
        const QPoint centre = view->grid()->visualRect(view->tiles()->index(0)).center();
        // visualRect counts in logical pixels and the grabbed image in device pixels: at a ratio
        // of 2, a centre of (100, 125) is read at (200, 250).
        QCOMPARE(shot.pixelColor((QPointF(centre) * shot.devicePixelRatio()).toPoint()), QColor(Qt::red));

        // Draw on the page and save: refused, told, logged.
        frame.router()->to<PaintWidget>([] { return new PaintWidget(new QLabel, 42); });
        auto *paint = qobject_cast<PaintWidget *>(frame.router()->currentPage());
        QVERIFY(paint);
        paint->applyBackground(QImage(300, 300, QImage::Format_RGB32));
        QuilloPainter *painter = paint->painterView();
        QTRY_VERIFY(painter->width() > 50);
        // The stroke starts at (10, 10) and takes eight moves; the last, with i = 8, lands on (90,
        // 50), where the button is released.
        QTest::mousePress(painter, Qt::LeftButton, {}, QPoint(10, 10));
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(painter, QPoint(10 + i * 10, 10 + i * 5));
        QTest::mouseRelease(painter, Qt::LeftButton, {}, QPoint(90, 50));
        // The spy exists before the save, so it cannot miss a notice sent at once.
        QSignalSpy notices(frame.notices(), &NoticeService::noticeShown);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("saveImageToDraft - error: .*schema version 99.*nothing was "
                                                "written"));
        paint->saveImageToDraft();
        // The refusal may arrive later through the event loop, hence the polling. Exactly one
        // notice is accepted.
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Save changes failed. Please try again!"));
        DraftImageProvider::db().database().waitForFinished();
        QCOMPARE(fileBytes(), m_before);
    }
};

QTEST_MAIN(TstDraftImageNewerStore)
#include "tst_draft_image_newer_store.moc"
