// Draft stores that lie or cost: a truncated colour layer, a colour layer
// larger than any document, and pictures whose headers claim 30000 x 30000
// in each stored part. Every such draft opens within bounded memory without
// stalling the UI thread, the user is told what could not be shown, and the
// stored draft is replaced only once the user has been asked and agreed.
#include "app/data/models/coloring_model.h"
#include "app/data/models/draft_image.h"
#include "app/data/models/draft_image_layers.h"
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/widgets/image_item_widget.h"
#include "app/modules/widgets/paint/draft_saver.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "framework/dependency_container.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "painter/views/widgets/quillo_painter.h"
#include "support/app_texts.h"
#include "support/draft_rows.h"
#include "support/hostile_pictures.h"
#include "support/process_memory.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>

namespace {
using TestSupport::await;
using TestSupport::pngOf;

// The draft under test and a healthy one stored beside it. The same numbers serve as catalog page
// ids, so that opening page(kDraft) finds the draft stored under that id.
constexpr qint64 kDraft = 501;
constexpr qint64 kOther = 502;
// A picture of 30000 x 30000 at four bytes a pixel takes 3.6 GB, so decoding even one in full goes
// far over this bound.
constexpr qint64 kMemoryCap = 400LL * 1024 * 1024;
constexpr qint64 kLongestTurnMs = 100;
const QSize kDocument(1000, 1200);
// Alpha is FF, and pixels are compared with this value exactly. That works because PNG is
// lossless.
const QRgb kOrange = 0xFFFF8000;
// Notices are compared as whole strings, so these three must match the app's English texts to the
// letter.
const QString kSomeUnread =
    QStringLiteral("Some of this draft could not be read. Saving asks before replacing it.");
const QString kUnreadable = QStringLiteral("This draft could not be read. Saving asks before replacing it.");
const QString kSaved = QStringLiteral("Saved changes successfully!");

// Everything drawn: 1.2 million coloured pixels.
QImage colourLayer()
{
    QImage image(kDocument, QImage::Format_ARGB32);
    // fill() with an integer writes the raw pixel value. It reads back as this colour because the
    // format is ARGB32.
    image.fill(kOrange);
    return image;
}

// The page's lines: a frame near the edges, transparent elsewhere.
QImage pageLines()
{
    QImage image(kDocument, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so without this the area inside the frame would not
    // be transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 8));
    // The rectangle is 960 x 1160 from (20, 20), and the 8 pixel pen reaches about 4 pixels to
    // either side of it. The centre at (500, 600) stays free of ink, so a probe there sees only
    // the colour.
    p.drawRect(QRect(QPoint(20, 20), kDocument - QSize(40, 40)));
    return image;
}

// The flattened draft, as a save writes it.
QImage draftPicture()
{
    QImage image = colourLayer();
    QPainter p(&image);
    // The lines go on last: opaque orange drawn over them would hide them.
    p.drawImage(0, 0, pageLines());
    return image;
}

// Both stored parts of a draft, compared as a whole. A missing part equals only another missing
// part, not an empty one.
struct Stored {
    std::optional<QByteArray> picture;
    std::optional<DraftImageLayers> layers;
    bool operator==(const Stored &) const = default;
};

// Gives the picture in its stored encoding, so two snapshots are equal only if the stored bytes
// are. A draft that is not there gives no picture.
Stored stored(qint64 id)
{
    const std::optional<DraftImage> draft = await(DraftImageProvider::db().getDraftImage(id));
    return {draft ? draft->image : std::nullopt, await(DraftImageProvider::db().getDraftLayers(id))};
}

// Answers a null image when there is no draft, no picture, or bytes that cannot be decoded.
QImage storedPicture(qint64 id)
{
    const Stored s = stored(id);
    QImage image;
    if (s.picture)
        image.loadFromData(DraftImage::decodePicture(*s.picture).value_or(QByteArray()), "PNG");
    return image;
}

// The longest the UI thread went without turning its event loop.
class LoopTurns : public QObject {
public:
    LoopTurns()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        // restart() returns the milliseconds since the last timeout and starts over. If the UI
        // thread is busy for 250 ms the timeout comes that much late, and about 250 is recorded. A
        // stall counts only once the loop turns again.
        connect(&m_timer, &QTimer::timeout, this, [this] { m_longest = qMax(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Only the id matters to these tests. The picture's address leads back to this machine, and
// openFromCatalog() supplies a background itself.
ColoringImage page(qint64 id)
{
    return ColoringImage::fromJson({{"id", id},
                                    {"name", "page"},
                                    {"coloring_url", "http://127.0.0.1:9/page.png"},
                                    {"created_at", "c"},
                                    {"updated_at", "u"}});
}
} // namespace

// Each test starts from an emptied store and a new frame, seeds its drafts, drives the screens by
// mouse and keyboard, and then reads the store back to see what was really written.
class TstHostileDrafts : public QObject {
    Q_OBJECT
    std::unique_ptr<ScreenFrame> m_frame;

    // Valid only between init() and cleanup(), while the frame exists.
    Router *router() const { return m_frame->router(); }
    DraftImageController *controller() const { return lookUp<DraftImageController>(); }

    // Takes the picture as plain PNG bytes and encodes it here, while the layers are handed over
    // as they are, damaged or not. Without layers the row is inserted directly, which gives a
    // draft that has only its flattened picture.
    void seed(qint64 id, const QByteArray &picture, const std::optional<DraftImageLayers> &layers)
    {
        const DraftImage draft(id, DraftImage::encodePicture(picture), std::nullopt, QStringLiteral("u"));
        if (layers)
            await(DraftImageProvider::db().saveDraft(draft, *layers));
        else
            await(DraftRows::insertDraftImage(DraftImageProvider::db(), draft));
    }
    // Three parts that agree with each other, so a test can damage one of them and know what
    // caused the result.
    DraftImageLayers goodLayers() const
    {
        DraftImageLayers layers;
        layers.colourLayer = pngOf(colourLayer());
        layers.pagePicture = pngOf(pageLines());
        layers.thumbnail = DraftImageLayers::makeThumbnail(draftPicture());
        return layers;
    }
    // The draft opened as a page of the catalog opens it.
    PaintWidget *openFromCatalog(qint64 id)
    {
        ImageItemWidget::onTap(page(id));
        PaintWidget *screen = nullptr;
        // On failure QTRY_VERIFY executes a bare return, which a function returning a pointer
        // cannot contain. The lambda takes that return, and screen stays null, so callers must
        // check the result before using it.
        [&] { QTRY_VERIFY((screen = qobject_cast<PaintWidget *>(router()->currentPage()))); }();
        if (screen)
            screen->applyBackground(QImage(kDocument, QImage::Format_RGB32));
        return screen;
    }
    // grab() gives device pixels while the widget measures in logical ones. In a view 600 wide at
    // a ratio of 2, the centre 300 becomes 600 in the shot.
    static QRgb shownAtCentre(PaintWidget *screen)
    {
        QuilloPainter *view = screen->painterView();
        const QImage shot = view->grab().toImage();
        return shot.pixel(QPoint(view->width() / 2, view->height() / 2) * shot.devicePixelRatio());
    }
    // A stroke across the upper left quarter; answers where its middle
    // lies in the document.
    static QPoint drawStroke(PaintWidget *screen)
    {
        QuilloPainter *view = screen->painterView();
        // The stroke runs along a quarter of the height, so the view's centre, which
        // shownAtCentre() and the saved picture are checked at, keeps its colour. In a view 800
        // wide it goes from 200 to 400, with its middle at 300.
        const QPoint from(view->width() / 4, view->height() / 4), to(view->width() / 2, view->height() / 4);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(view, from + (to - from) * i / 8);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        return view->toPainterCoordinates((from + to) / 2).toPoint();
    }
    // Finds a button by object name in whichever dialog is open, the leave dialog included. It
    // answers null when no dialog is open or the open one has no such button.
    QPushButton *replaceDialogButton(const char *name) const
    {
        return router()->isDialogOpen() ? router()->currentPage()->findChild<QPushButton *>(name) : nullptr;
    }

private slots:
    void initTestCase()
    {
        // Must come before any notice is shown, since the expected texts are the English ones.
        TestSupport::useAppTextsInEnglish();
        // Every memory check depends on restarting the peak. Where that is impossible the whole
        // run fails here instead of measuring something else.
        QVERIFY2(ProcessMemory::resetPeak(), "the peak memory cannot be measured here");
        // The fixtures are what they claim: small files of huge headers.
        for (bool rgba : {false, true}) {
            QImage small;
            QVERIFY(small.loadFromData(TestSupport::emptyPng({37, 5}, rgba), "PNG"));
            QCOMPARE(small.size(), QSize(37, 5));
            // This is the last pixel of the last row, so the generated data is checked to its end
            // and not only in its header.
            QCOMPARE(qAlpha(small.pixel(36, 4)), 0);
        }
        QByteArray bomb = TestSupport::emptyPng({30000, 30000}, true);
        QVERIFY(bomb.size() < 4 * 1024 * 1024);
        QBuffer buffer(&bomb);
        buffer.open(QIODevice::ReadOnly);
        // size() reads the PNG header without decoding the pixels, so this check itself costs no
        // memory.
        QCOMPARE(QImageReader(&buffer).size(), QSize(30000, 30000));

        // What any first screen costs (fonts, styles, plugins) is paid here,
        // not by the first case measured.
        init();
        seed(kOther, pngOf(draftPicture()), goodLayers());
        router()->toNamed("/draft-image");
        QTRY_VERIFY(qobject_cast<DraftImageView *>(router()->currentPage())->shownTilesReady());
        PaintWidget *screen = openFromCatalog(kOther);
        QVERIFY(screen);
        QTRY_VERIFY(screen->isContentReady());
        screen->painterView()->grab();
        // Qt Test runs init() and cleanup() around test functions only, so the warm-up has to call
        // both itself.
        cleanup();
    }
    void init()
    {
        // Each deletion is waited for, so none is still under way when a test seeds the same ids
        // again.
        for (const DraftImage &d : await(DraftImageProvider::db().getDraftList()))
            DraftImageProvider::db().deleteDraftImage(d.id).waitForFinished();
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(800, 700);
        router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        router()->addRoute({"/draft-image", [] { return static_cast<QWidget *>(new DraftImageView); },
                            std::make_shared<DraftImageBinding>()});
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        // Home lies beneath whatever a test opens, so leaving the coloring screen has somewhere to
        // return to.
        router()->toNamed("/home");
    }
    void cleanup()
    {
        // Saves finish before the next test empties the store.
        QTRY_COMPARE_WITH_TIMEOUT(DraftSaver::instance().pendingSaves(), 0, 30000);
        m_frame.reset();
    }

    // Each row damages one stored part and keeps the others good. In rows without layers the last
    // three byte columns are ignored.
    void hostileDraft_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("withLayers");
        QTest::addColumn<QByteArray>("colour");
        QTest::addColumn<QByteArray>("pageFile");
        QTest::addColumn<QByteArray>("thumbnail");
        // The notice opening tells; empty: none, the draft is shown whole.
        QTest::addColumn<QString>("notice");
        // The draft's colour is on screen (from its layers or its picture).
        QTest::addColumn<bool>("shown");
        // True where the tile has no usable source: the thumbnail is itself the bomb, or there are
        // no layers and the only picture is one.
        QTest::addColumn<bool>("tileBroken");

        const QByteArray picture = pngOf(draftPicture());
        const QByteArray layer = pngOf(colourLayer());
        const QByteArray lines = pngOf(pageLines());
        const QByteArray thumbnail = DraftImageLayers::makeThumbnail(draftPicture());
        // 3.6 GB of pixels in 3.5 MB.
        const QByteArray bomb = TestSupport::emptyPng({30000, 30000}, true);
        // Half of a PNG still has its header, so its size looks right and the fault appears only
        // while the pixels are decoded.
        QTest::newRow("truncated colour layer") << picture << true << layer.left(layer.size() / 2) << lines
                                                << thumbnail << kSomeUnread << true << false;
        QTest::newRow("colour layer bomb")
            << picture << true << bomb << lines << thumbnail << kSomeUnread << true << false;
        // 33.5 million pixels, some 28 times the document, take about 134 MB at four bytes each.
        // That alone would fit under kMemoryCap, so here it is the expected notice that shows the
        // layer was refused.
        QTest::newRow("colour layer of 5790 x 5790")
            << picture << true << TestSupport::emptyPng({5790, 5790}, true) << lines << thumbnail
            << kSomeUnread << true << false;
        QTest::newRow("page bomb") << picture << true << layer << bomb << thumbnail << kSomeUnread << true
                                   << false;
        // An SVG carries no pixels. The cost would come from drawing it at the size it claims.
        QTest::newRow("SVG page bomb") << picture << true << layer << TestSupport::largeSvg({30000, 30000})
                                       << thumbnail << kSomeUnread << true << false;
        // The thumbnail serves the drafts tab and not the opened draft, so only the tile breaks:
        // no notice is expected, and saving does not ask.
        QTest::newRow("thumbnail bomb")
            << picture << true << layer << lines << bomb << QString() << true << true;
        // With no layers to fall back on, nothing of the draft can be shown, hence the other
        // notice and no orange at the centre.
        QTest::newRow("draft picture bomb")
            << bomb << false << QByteArray() << QByteArray() << QByteArray() << kUnreadable << false << true;
    }
    void hostileDraft()
    {
        QFETCH(QByteArray, picture);
        QFETCH(bool, withLayers);
        QFETCH(QByteArray, colour);
        QFETCH(QByteArray, pageFile);
        QFETCH(QByteArray, thumbnail);
        QFETCH(QString, notice);
        QFETCH(bool, shown);
        QFETCH(bool, tileBroken);
        std::optional<DraftImageLayers> layers;
        if (withLayers)
            layers = DraftImageLayers{colour, pageFile, thumbnail};
        // The other first: the drafts tab lists the last saved first.
        seed(kOther, pngOf(draftPicture()), goodLayers());
        seed(kDraft, picture, layers);
        const Stored before = stored(kDraft);
        QVERIFY(before.picture);

        // Restarted after the fixtures are built and stored, so their own decoding and encoding is
        // not counted.
        QVERIFY(ProcessMemory::resetPeak());
        QSignalSpy notices(m_frame->notices(), &NoticeService::noticeShown);
        // Held by pointer so that the timing can be ended once the draft is open, before the
        // test's own grabs and input.
        auto turns = std::make_unique<LoopTurns>();

        // The drafts tab: while it reads the thumbnails, another draft is
        // opened; it does not wait for them.
        QElapsedTimer clock;
        clock.start();
        router()->toNamed("/draft-image");
        auto *drafts = qobject_cast<DraftImageView *>(router()->currentPage());
        QVERIFY(drafts);
        DraftTileModel *tiles = drafts->tiles();
        // The row count is tested first, so the state is asked only of a row that exists. Once the
        // first tile has left NotLoaded, its reading has begun.
        QTRY_VERIFY(tiles->rowCount() == 2 && tiles->stateAt(0) != DraftTileModel::NotLoaded);
        // The continuation may run on another thread, hence the atomic. Sharing it keeps it alive
        // if the test returns early. The clock is captured by value, so the restart further down
        // does not disturb it.
        auto otherWaitedMs = std::make_shared<std::atomic<qint64>>(-1);
        QFuture<void> other = PaintContentLoader::readDraft(kOther).then(
            [clock, otherWaitedMs](const std::optional<DraftOpening> &) {
                *otherWaitedMs = clock.elapsed();
            });
        QTRY_VERIFY_WITH_TIMEOUT(other.isFinished(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(drafts->shownTilesReady(), 60000);
        qInfo("%s: another draft read in %lld ms, tiles shown in %lld ms", QTest::currentDataTag(),
              otherWaitedMs->load(), clock.elapsed());
        QCOMPARE(tiles->idAt(0), kDraft);
        QCOMPARE(tiles->stateAt(0), tileBroken ? DraftTileModel::Broken : DraftTileModel::Ready);
        // The good draft's tile must be ready even when its neighbour was refused.
        QCOMPARE(tiles->stateAt(1), DraftTileModel::Ready);
        // A refused tile stays refused when the tab is read again: it is
        // not decoded on each visit.
        QFuture<void> reload = controller()->getAllDraftIds();
        QTRY_VERIFY(reload.isFinished());
        if (tileBroken)
            QCOMPARE(tiles->stateAt(0), DraftTileModel::Broken);

        // Opened as a catalog page opens its draft.
        clock.restart();
        PaintWidget *screen = openFromCatalog(kDraft);
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isContentReady(), 60000);
        const qint64 openMs = clock.elapsed();
        const qint64 longest = turns->longest();
        turns.reset();
        // Read before shownAtCentre() grabs the view, so this peak covers the drafts tab and the
        // opening alone.
        const qint64 openPeak = ProcessMemory::peakResident();
        qInfo("%s: opened in %lld ms, peak %lld MB, longest UI turn %lld ms", QTest::currentDataTag(), openMs,
              openPeak >> 20, longest);
        QVERIFY2(openPeak < kMemoryCap, qPrintable(QString::number(openPeak >> 20) + " MB"));
        QVERIFY2(longest <= kLongestTurnMs, qPrintable(QString::number(longest) + " ms"));
        // Compares two truths: when shown is false, the centre must not be orange.
        QCOMPARE(shownAtCentre(screen) == kOrange, shown);
        if (!notice.isEmpty()) {
            QTRY_VERIFY(!notices.isEmpty());
            QCOMPARE(notices.at(0).at(0).toString(), notice);
        }

        // A stroke, then Ctrl+S: a draft shown in part is replaced only
        // once the user agrees; cancelling stores nothing.
        const QPoint stroke = drawStroke(screen);
        QVERIFY(screen->hasChanges());
        // Drops the notices of opening, so the first one left is the answer to the save.
        notices.clear();
        QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
        // A draft that was shown whole skips this block: its first Ctrl+S has to store by itself.
        if (!notice.isEmpty()) {
            QVERIFY(replaceDialogButton("replace"));
            replaceDialogButton("cancel")->click();
            QVERIFY(!router()->isDialogOpen());
            QCOMPARE(DraftSaver::instance().pendingSaves(), 0);
            QVERIFY(stored(kDraft) == before);
            QVERIFY(screen->hasChanges());
            QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(replaceDialogButton("replace"));
            replaceDialogButton("replace")->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 30000);
        QCOMPARE(notices.at(0).at(0).toString(), kSaved);
        QTRY_VERIFY(!screen->hasChanges());
        // The store is read next, so the write must have finished.
        QTRY_COMPARE_WITH_TIMEOUT(DraftSaver::instance().pendingSaves(), 0, 30000);
        QVERIFY(!(stored(kDraft) == before));
        // What was shown is kept: the old colour beside the new stroke (on
        // a flattened picture, the stroke lies beneath its colour).
        const QImage saved = storedPicture(kDraft);
        QVERIFY(!saved.isNull());
        // The stroke's position is in document coordinates and is used below as a pixel of the
        // saved picture, which needs a save at the document's own scale. The document's 1000 x
        // 1200 lies within this limit.
        QVERIFY2(saved.width() <= 2048 && saved.height() <= 2048, qPrintable(QString::number(saved.width())));
        QCOMPARE(saved.pixel(saved.width() / 2, saved.height() / 2) == kOrange, shown);
        QVERIFY(saved.pixel(stroke) != kOrange);
        // Full opacity rules out a transparent hole, which would also differ from orange.
        QCOMPARE(qAlpha(saved.pixel(stroke)), 255);
        // The peak was not restarted after opening, so it covers the tab, the opening and the save
        // together.
        const qint64 peak = ProcessMemory::peakResident();
        qInfo("%s: peak %lld MB with the save", QTest::currentDataTag(), peak >> 20);
        QVERIFY2(peak < kMemoryCap, qPrintable(QString::number(peak >> 20) + " MB with the save"));
        // Saved once agreed: the next save asks no more.
        drawStroke(screen);
        QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!router()->isDialogOpen());
    }

    // Leaving by the leave dialog's save asks the same; cancelling there
    // keeps the user on the screen and the stored draft as it was.
    void leavingBySaveAsksBeforeReplacing()
    {
        DraftImageLayers layers = goodLayers();
        // Half a layer is enough to have the draft shown only in part, which is what makes saving
        // ask.
        layers.colourLayer.truncate(layers.colourLayer.size() / 2);
        seed(kDraft, pngOf(draftPicture()), layers);
        const Stored before = stored(kDraft);
        PaintWidget *screen = openFromCatalog(kDraft);
        QVERIFY(screen);
        QTRY_VERIFY(screen->isContentReady());
        const QPoint stroke = drawStroke(screen);

        QTest::keyClick(screen, Qt::Key_Escape);
        // Two dialogs follow each other: the leave dialog has "save", and choosing it brings up
        // the one with "replace" and "cancel".
        QVERIFY(replaceDialogButton("save"));
        replaceDialogButton("save")->click();
        QVERIFY(replaceDialogButton("replace"));
        replaceDialogButton("cancel")->click();
        // An open dialog would be the current page, so this also shows that both have closed.
        QCOMPARE(router()->currentPage(), screen);
        QCOMPARE(DraftSaver::instance().pendingSaves(), 0);
        QVERIFY(stored(kDraft) == before);

        // The pointer turns null when the screen is destroyed, which is how the test sees that the
        // user has left. The plain screen pointer must not be used after that.
        QPointer<PaintWidget> guard(screen);
        QTest::keyClick(screen, Qt::Key_Escape);
        replaceDialogButton("save")->click();
        replaceDialogButton("replace")->click();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(router()->currentRouteName(), QString("/home"));
        // The save may outlast the screen that began it, so it is waited for before the store is
        // read.
        QTRY_COMPARE_WITH_TIMEOUT(DraftSaver::instance().pendingSaves(), 0, 30000);
        const QImage saved = storedPicture(kDraft);
        QCOMPARE(saved.pixel(saved.width() / 2, saved.height() / 2), kOrange);
        QVERIFY(saved.pixel(stroke) != kOrange);
    }
};

// The class is declared in a source file, so the generated moc code has to be included below for
// its slots to be found.
QTEST_MAIN(TstHostileDrafts)
#include "tst_hostile_drafts.moc"
