// The coloring session on its own (no window, no widget), and the one guard
// that leaving the coloring screen and closing its window go through.
#include "app/data/models/draft_image.h"
#include "app/data/models/draft_image_layers.h"
#include "app/modules/coloring/coloring_session.h"
#include "app/modules/coloring/page_view.h"
#include "app/modules/widgets/paint/leave_dialog.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "support/app_texts.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
using TestSupport::await;
using TestSupport::pngOf;

// A page picture held in memory, without a widget.
class HeldPage : public QObject, public PageView {
public:
    explicit HeldPage(const QImage &picture) : m_picture(picture) {}
    bool isPageReady() const override { return true; }
    QImage pagePicture() const override { return m_picture; }
    void setPageMultiplying(bool) override {}
    QMetaObject::Connection onPageChanged(QObject *, std::function<void()>) override { return {}; }
    QObject *pageObject() override { return this; }

private:
    QImage m_picture;
};

// Black frame lines on transparency.
QImage linePage()
{
    QImage page(200, 150, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(QRect(10, 10, 180, 130));
    return page;
}

// Stores draft `id` with a colour layer green in its left half.
void seedDraft(qint64 id, const QSize &document)
{
    QImage colour(document, QImage::Format_ARGB32_Premultiplied);
    colour.fill(Qt::transparent);
    QPainter(&colour).fillRect(QRect(0, 0, document.width() / 2, document.height()), Qt::green);
    DraftImageLayers layers;
    layers.colourLayer = pngOf(colour);
    layers.pagePicture = pngOf(linePage());
    layers.thumbnail = DraftImageLayers::makeThumbnail(colour);
    await(DraftImageProvider::db().saveDraft(
        DraftImage(id, DraftImage::encodePicture(pngOf(colour)), std::nullopt, DraftImage::currentTimeText()),
        layers));
}

// A session opened from the store's draft `id`, its content in place.
std::unique_ptr<ColoringSession> openDraft(qint64 id, HeldPage &page)
{
    QFuture<std::optional<DraftOpening>> read = PaintContentLoader::readDraft(id);
    // Read and saved with the event loop turning: their ends come back to it.
    if (!QTest::qWaitFor([&read] { return read.isFinished(); }, 20000))
        return nullptr;
    const std::optional<DraftOpening> draft = read.result();
    if (!draft)
        return nullptr;
    auto session = std::make_unique<ColoringSession>(ColoringPage::fromDraft(*draft), &page);
    if (!session->isContentReady()) {
        QSignalSpy ready(session.get(), &ColoringSession::contentReady);
        if (!ready.wait(10000))
            return nullptr;
    }
    session->applyBackground(QImage(400, 300, QImage::Format_RGB32));
    return session;
}
} // namespace

class TestColoringSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::useAppTextsInEnglish(); }
    void init()
    {
        for (const DraftImage &draft : await(DraftRows::getAllDraftImages(DraftImageProvider::db())))
            DraftImageProvider::db().deleteDraftImage(draft.id).waitForFinished();
    }

    // Opened from a stored draft, drawn on, saved and opened again: the same
    // picture, and no widget made on the way.
    void draftDrawnSavedAndReopenedWithoutAWindow()
    {
        const QSize documentSize(400, 300);
        seedDraft(5, documentSize);
        HeldPage page(linePage());
        std::unique_ptr<ColoringSession> session = openDraft(5, page);
        QVERIFY(session);
        QCOMPARE(session->documentSize(), QSizeF(documentSize));
        QVERIFY(!session->hasChanges());
        // The draft's colour is where it started from.
        QCOMPARE(session->document().renderColourLayer().pixel(50, 150), QColor(Qt::green).rgba());

        QImage red(60, 60, QImage::Format_ARGB32_Premultiplied);
        red.fill(Qt::red);
        session->controller()->addDrawables(
            {std::make_shared<const ImageDrawable>(red, QRectF(300, 200, 60, 60))});
        QVERIFY(session->hasChanges());
        const QImage drawn = session->document().renderPicture();
        QCOMPARE(drawn.pixel(330, 230), QColor(Qt::red).rgba());

        QFuture<void> saved = session->store(QStringLiteral("test"), QStringLiteral("test"));
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 20000);
        QVERIFY(!session->hasChanges());
        session.reset();

        HeldPage again(linePage());
        std::unique_ptr<ColoringSession> reopened = openDraft(5, again);
        QVERIFY(reopened);
        QVERIFY(!reopened->hasChanges());
        QCOMPARE(reopened->documentSize(), QSizeF(documentSize));
        QCOMPARE(reopened->document().renderPicture(), drawn);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The sheet takes the page's own proportions, whatever the background's:
    // a landscape page lies on a landscape sheet, a strip on a strip; a page
    // drawn for the background's proportions keeps the background's size.
    void sheetTakesThePagesProportions_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("document");
        const QSize background(1000, 1414);
        QTest::newRow("landscape") << QSize(1600, 1000) << QSize(2048, 1280);
        QTest::newRow("long strip") << QSize(4000, 500) << QSize(2048, 256);
        QTest::newRow("portrait of other proportions") << QSize(500, 1500) << QSize(682, 2048);
        QTest::newRow("the background's proportions") << QSize(2000, 2820)
                                                      << PaintDocument::workingSize(background);
    }
    void sheetTakesThePagesProportions()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, document);
        QImage picture(page, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        HeldPage held(picture);
        ColoringSession session(ColoringPage::blank(-7), &held);
        QSignalSpy applied(&session, &ColoringSession::backgroundApplied);
        session.applyBackground(QImage(1000, 1414, QImage::Format_RGB32));
        QCOMPARE(session.documentSize(), QSizeF(document));
        QCOMPARE(applied.size(), 1);
        const QSize area = applied.constFirst().constFirst().toSize();
        QVERIFY2(qAbs(qreal(area.width()) / area.height() - qreal(document.width()) / document.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(area.width()).arg(area.height())));
        // The page fills its sheet (to within the proportions kept the same).
        const QRectF placed = session.document().pageRect();
        QVERIFY2(placed.width() >= document.width() * 0.99 && placed.height() >= document.height() * 0.99,
                 qPrintable(QStringLiteral("%1 x %2").arg(placed.width()).arg(placed.height())));
    }
};

// The coloring screen with a stroke not saved: closing its window and
// leaving it by Esc both put the same question, whose answers act alike.
class TestLeaveGuard : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ScreenFrame> m_frame;
    PaintWidget *m_screen = nullptr;

    // The leave dialog, if it is what the user sees in the middle of the
    // window.
    LeaveDialog *shownQuestion() const
    {
        QWidget *hit = m_frame->childAt(m_frame->rect().center());
        while (hit && !qobject_cast<LeaveDialog *>(hit))
            hit = hit->parentWidget();
        return qobject_cast<LeaveDialog *>(hit);
    }
    void request(const QString &how)
    {
        if (how == "close window")
            QVERIFY(!m_frame->close());
        else
            QTest::keyClick(m_screen, Qt::Key_Escape);
    }

private slots:
    void initTestCase() { TestSupport::useAppTextsInEnglish(); }
    void init()
    {
        for (const DraftImage &draft : await(DraftRows::getAllDraftImages(DraftImageProvider::db())))
            DraftImageProvider::db().deleteDraftImage(draft.id).waitForFinished();
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(800, 700);
        m_frame->show();
        m_frame->router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        m_frame->router()->toNamed("/home");
        m_frame->router()->to<PaintWidget>([] { return new PaintWidget(new QLabel, 42); });
        m_screen = qobject_cast<PaintWidget *>(m_frame->router()->currentPage());
        QVERIFY(m_screen);
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_screen->applyBackground(QImage(400, 400, QImage::Format_RGB32));
        QuilloPainter *view = m_screen->painterView();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(view, QPoint(20 + i * 10, 20 + i * 5));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, 60));
        QVERIFY(m_screen->hasChanges());
    }
    void cleanup() { m_frame.reset(); }

    void unsavedChangesAsk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        for (const char *how : {"close window", "Esc"}) {
            QTest::addRow("%s, cancel", how) << how << "cancel";
            QTest::addRow("%s, save", how) << how << "save";
        }
    }
    void unsavedChangesAsk()
    {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        request(how);
        LeaveDialog *question = shownQuestion();
        QVERIFY2(question, "the leave dialog is not in sight");
        QVERIFY(m_frame->isVisible());
        // Asked once: closing again shows no second question.
        if (how == "close window")
            QVERIFY(!m_frame->close());
        QCOMPARE(m_frame->findChildren<LeaveDialog *>().size(), 1);

        question->findChild<QPushButton *>(answer)->click();
        if (answer == "cancel") {
            QVERIFY(!shownQuestion());
            QCOMPARE(m_frame->router()->currentPage(), m_screen);
            QVERIFY(m_frame->isVisible());
            return;
        }
        // Saved in both cases: the window closes once stored, leaving goes
        // back home at once.
        if (how == "close window")
            QTRY_VERIFY_WITH_TIMEOUT(!m_frame->isVisible(), 10000);
        else
            QCOMPARE(qobject_cast<QLabel *>(m_frame->router()->currentPage())->text(), QString("home"));
        QTRY_VERIFY_WITH_TIMEOUT(await(DraftImageProvider::db().getDraftLayers(42)).has_value(), 10000);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TestColoringSession session;
        status |= QTest::qExec(&session, argc, argv);
    }
    {
        TestLeaveGuard guard;
        status |= QTest::qExec(&guard, argc, argv);
    }
    return status;
}
#include "tst_coloring_session.moc"
