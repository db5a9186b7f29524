// The drafts screen over a draft file that is not a database: the screen
// still comes up empty, the failure is logged, saving fails, and the file
// is left exactly as it was.
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/providers/draft_image_provider.h"
#include "framework/dependency_container.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "support/draft_rows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QRegularExpression>
#include <QTest>

class TstDraftImageUnreadableStore : public QObject {
    Q_OBJECT
    QByteArray m_garbage;

    QByteArray fileContent() const
    {
        QFile f(DraftImageProvider::defaultPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private slots:
    void initTestCase()
    {
        const QString path = DraftImageProvider::defaultPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        for (int i = 0; i < 200; ++i)
            m_garbage += "a picture list from somewhere else ";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(m_garbage);
    }

    void screenStaysEmptyAndFileUntouched()
    {
        const QRegularExpression logLine("^Error: DraftImageController DraftImageController\\(0x[0-9a-f]+\\) "
                                         "getAllDraftIds - error: .+");
        QTest::ignoreMessage(QtWarningMsg, logLine);
        ScreenFrame frame;
        frame.resize(800, 600);
        frame.router()->addRoute({"/draft-image", [] { return static_cast<QWidget *>(new DraftImageView); },
                                  std::make_shared<DraftImageBinding>()});
        frame.show();
        frame.router()->toNamed("/draft-image");
        auto *view = qobject_cast<DraftImageView *>(frame.router()->currentPage());
        QVERIFY(view);
        auto *controller = lookUp<DraftImageController>();
        QTRY_VERIFY(!controller->isLoading.value());
        QCOMPARE(view->tiles()->rowCount(), 0);
        QVERIFY(view->grid()->isVisible());

        // A save is refused, not written over the file.
        QVERIFY_THROWS_EXCEPTION(
            DraftStoreError, DraftRows::insertOrUpdate(DraftImageProvider::db(), DraftImage(1, "[1]", {}, {}))
                                 .waitForFinished());
        // Trying again reports again, and still touches nothing.
        QTest::ignoreMessage(QtWarningMsg, logLine);
        // The result comes back on this loop: wait by spinning it.
        QFuture<void> again = controller->getAllDraftIds();
        QTRY_VERIFY(again.isFinished());
        QVERIFY(!controller->isLoading.value());
        QCOMPARE(fileContent(), m_garbage);
        const QStringList files = QFileInfo(DraftImageProvider::defaultPath()).dir().entryList(QDir::Files);
        QCOMPARE(files, QStringList{"draft-image-db"});
    }
};

QTEST_MAIN(TstDraftImageUnreadableStore)
#include "tst_draft_image_unreadable_store.moc"
