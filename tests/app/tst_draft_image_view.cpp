// The drafts screen against a real store file: listing, broken pictures,
// pull-to-refresh, resume, delete with confirmation, reopening a draft,
// thumbnails read page by page as the grid scrolls.
#include "app/data/models/draft_image.h"
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/draft_image/views/draft_delete_dialog.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "config/translation/app_translation.h"
#include "framework/dependency_container.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {
// One flat colour, so a single pixel tells which picture is shown. The default 40 by 50 has the
// same 0.8 shape as a tile.
QByteArray pictureText(QColor colour, QSize size = {40, 50})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return DraftImage::encodePicture(TestSupport::pngOf(image));
}

// The time text of 1 May 2024, 14:00 plus `minutes`.
QString time(int minutes)
{
    // Goes through timeText() so that the text has the form the model class itself writes;
    // time(30) stands for 14:30 that day.
    return DraftImage::timeText(QDateTime(QDate(2024, 5, 1), QTime(14, 0)).addSecs(60 * minutes));
}

// Reads the store directly, past the screen and its model, so a test can tell a row gone from the
// list from a row gone from the file.
QList<DraftImage> storedDrafts()
{
    auto f = DraftRows::getAllDraftImages(DraftImageProvider::db());
    f.waitForFinished();
    return f.result();
}

// Delivers the event synchronously: the widget's handler has run when this returns. `button` is
// the one that changed and `buttons` those still held, so a press is (Left, Left), a move while
// dragging (None, Left) and a release (Left, None).
void send(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

// A test puts drafts in the store, opens the screen in a frame of its own and drives it with
// events sent to the grid's viewport, then compares the model, the painted pixels and the store.
// The store outlasts the frame, so init() empties it and cleanup() deletes the frame; a test that
// relied on rows from an earlier one would break.
class TstDraftImageView : public QObject {
    Q_OBJECT
    ScreenFrame *m_frame = nullptr;
    // Becomes null by itself when the page is destroyed along with its frame.
    QPointer<DraftImageView> m_view;

    DraftImageView *view() const { return m_view; }
    // Mouse and wheel events for a scroll area arrive at its viewport, and visualRect() is given
    // in the viewport's coordinates, so tile positions can be used for events as they are.
    QWidget *viewport() const { return view()->grid()->viewport(); }
    // Looked up on each call instead of being kept, because each test opens the route in a new
    // frame. Use it after open() has gone to the route.
    DraftImageController *controller() const { return lookUp<DraftImageController>(); }

    // Shows the frame first and goes to the route second, so the page is made inside a window that
    // is already exposed. On return the first load is over and the visible tiles are settled,
    // which the tests rely on when they take positions or pixels.
    void open()
    {
        m_frame = new ScreenFrame;
        m_frame->resize(800, 600);
        m_frame->router()->addRoute({"/draft-image",
                                     [] { return static_cast<QWidget *>(new DraftImageView); },
                                     std::make_shared<DraftImageBinding>()});
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_frame->router()->toNamed("/draft-image");
        // The cast gives null if the route led to some other page, which the next check reports.
        m_view = qobject_cast<DraftImageView *>(m_frame->router()->currentPage());
        QVERIFY(view());
        waitUntilShown();
    }
    // The order matters: which tiles are visible depends on the loaded list, so the load is waited
    // for before the thumbnails. Last, the model must hold as many rows as the controller.
    void waitUntilShown()
    {
        QTRY_VERIFY(!controller()->isLoading.value());
        QTRY_VERIFY(view()->shownTilesReady());
        QCOMPARE(view()->tiles()->rowCount(), controller()->draftImages.size());
    }
    // Valid for the current scroll position and list only; take it again after a reload or a
    // scroll.
    QPoint tileCentre(int row) const
    {
        return view()->grid()->visualRect(view()->tiles()->index(row)).center();
    }
    // Held until the tile's menu shows, then "Delete" chosen in it.
    void longPressToDelete(int row)
    {
        const QPoint pos = tileCentre(row);
        send(viewport(), QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        const QStringList items = TestSupport::tileMenuItems();
        send(viewport(), QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        // Compared only after the release, so a mismatch does not leave the button held down.
        QCOMPARE(items, QStringList({QStringLiteral("Print blank page"), QStringLiteral("Delete")}));
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Delete")));
    }
    // Null while no dialog is open or when the top page is of another type, so tests can poll it
    // with QTRY_VERIFY until the question appears.
    DraftDeleteDialog *dialog() const
    {
        return m_frame->router()->isDialogOpen()
                   ? qobject_cast<DraftDeleteDialog *>(m_frame->router()->currentPage())
                   : nullptr;
    }
    // Waits for each insert before the next, so the rows are in the store when this returns. It
    // does not touch the screen: an open one shows them only after a reload.
    void seed(const QList<DraftImage> &drafts)
    {
        for (const DraftImage &d : drafts)
            DraftRows::insertDraftImage(DraftImageProvider::db(), d).waitForFinished();
    }

private slots:
    // The tests compare English texts such as "Yes" and "Deleted successfully!", so the keys and
    // the locale must be set before a screen is built.
    void initTestCase()
    {
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Takes a list of the stored drafts first and then deletes by id, so the loop does not walk
    // over something it is changing. Rows left by an earlier test go the same way.
    void init()
    {
        for (const DraftImage &d : storedDrafts())
            DraftImageProvider::db().deleteDraftImage(d.id).waitForFinished();
    }

    // Runs after a failed test too, so the frame is freed even when a check left the test early.
    // The locale is put back because the title test switches it.
    void cleanup()
    {
        delete m_frame;
        m_frame = nullptr;
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Three gestures in turn, each after a row was added behind the screen's back: a long pull
    // reloads, a short one does not, and the wheel at the top does. The row count tells whether a
    // reload took place.
    void emptyStoreShowsEmptyGridAndPullReloads()
    {
        open();
        QCOMPARE(view()->tiles()->rowCount(), 0);
        QVERIFY(view()->grid()->isVisible());

        // Added after the screen has loaded, so the row can appear only through a reload.
        seed({DraftImage(11, pictureText(Qt::red), "c", "")});
        // Drag down from the top, past the pull distance.
        send(viewport(), QEvent::MouseButtonPress, {400, 20}, Qt::LeftButton, Qt::LeftButton);
        // The press was at y = 20 and the last move lies beyond 40 + pullDistance, so the drag is
        // more than 20 px longer than the distance needed, whatever that constant is.
        for (int y = 40; y <= 40 + DraftImageView::pullDistance + 20; y += 20)
            send(viewport(), QEvent::MouseMove, {400, y}, Qt::NoButton, Qt::LeftButton);
        send(viewport(), QEvent::MouseButtonRelease, {400, 140}, Qt::LeftButton, Qt::NoButton);
        // The reload may be waiting, running or already finished at this moment, so any of the
        // three signs will do.
        QVERIFY(view()->isRefreshing() || controller()->isLoading.value() ||
                view()->tiles()->rowCount() == 1);
        QTRY_COMPARE(view()->tiles()->rowCount(), 1);
        waitUntilShown();
        QTRY_VERIFY(!view()->isRefreshing());

        // A short drag is no pull.
        seed({DraftImage(12, pictureText(Qt::blue), "c", "")});
        // This drag covers 30 px, from 20 to 50, and has to stay below pullDistance for the check
        // to mean anything.
        send(viewport(), QEvent::MouseButtonPress, {400, 20}, Qt::LeftButton, Qt::LeftButton);
        send(viewport(), QEvent::MouseMove, {400, 50}, Qt::NoButton, Qt::LeftButton);
        send(viewport(), QEvent::MouseButtonRelease, {400, 50}, Qt::LeftButton, Qt::NoButton);
        // Nothing signals that a reload did not happen, so the test gives one time to show up
        // before it counts the rows.
        QTest::qWait(100);
        QCOMPARE(view()->tiles()->rowCount(), 1);

        // The wheel past the top reloads as well.
        for (int i = 0; i < 2; ++i) {
            // An angle delta of +120 is one notch of a common wheel, turned upwards. The grid is
            // already at its top, so the notches cannot scroll it.
            QWheelEvent wheel(QPointF(400, 300), QPointF(viewport()->mapToGlobal(QPoint(400, 300))), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport(), &wheel);
        }
        QTRY_COMPARE(view()->tiles()->rowCount(), 2);
    }

    // Draft 2 has a byte list that breaks off, draft 3 has no picture at all, and draft 4 has a
    // well-formed list whose bytes are not an image. Each must end as a broken tile while drafts 1
    // and 5 around them still load.
    void tilesShowPicturesAndBrokenOnesDoNotStopOthers()
    {
        // Listed the last changed first: 5, 4, 3, 2, 1.
        seed({DraftImage(1, pictureText(Qt::red), time(1), ""),
              DraftImage(2, QByteArray("[137,80,oops"), time(2), ""),
              DraftImage(3, std::nullopt, time(3), ""),
              DraftImage(4, DraftImage::encodePicture("not a png"), time(4), ""),
              DraftImage(5, pictureText(Qt::blue), time(5), "")});
        open();
        DraftTileModel *tiles = view()->tiles();
        QCOMPARE(tiles->rowCount(), 5);
        // In row order, not id order: row 0 is draft 5 and row 4 is draft 1, the two with real
        // pictures.
        const QList<DraftTileModel::TileState> expected = {DraftTileModel::Ready, DraftTileModel::Broken,
                                                           DraftTileModel::Broken, DraftTileModel::Broken,
                                                           DraftTileModel::Ready};
        for (int row = 0; row < 5; ++row)
            QCOMPARE(tiles->stateAt(row), expected[row]);

        // Columns of tiles 0.8 as wide as high, pictures painted in white cards.
        const int columns = view()->grid()->columnCount();
        const QRect first = view()->grid()->visualRect(tiles->index(0));
        QCOMPARE(first.width(), viewport()->width() / columns);
        // A tile 200 px wide, for example, must be qRound(200 / 0.8) = 250 px high.
        QCOMPARE(first.height(), qRound(first.width() / 0.8));
        // Index `columns` is the first tile of the second line. QRect::bottom() is the last row
        // inside the rectangle, so + 1 means the lines touch without a gap.
        QCOMPARE(view()->grid()->visualRect(tiles->index(columns)).top(), first.bottom() + 1);
        const QImage shot = viewport()->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        // The grab is in device pixels and positions are logical: at a ratio of 2, the point (10,
        // 20) is read at (20, 40).
        auto pixel = [&](QPoint p) { return shot.pixelColor((QPointF(p) * dpr).toPoint()); };
        QCOMPARE(pixel(tileCentre(0)), QColor(Qt::blue));
        QCOMPARE(pixel(tileCentre(4)), QColor(Qt::red));
        QCOMPARE(pixel(first.topLeft() + QPoint(first.width() / 2, 6)),
                 QColor(Qt::white)); // card, above the picture
        QVERIFY(pixel(tileCentre(1)) != QColor(Qt::red));

        // A broken tile can still be deleted (right click), and does not open.
        send(viewport(), QEvent::MouseButtonPress, tileCentre(1), Qt::LeftButton, Qt::LeftButton);
        send(viewport(), QEvent::MouseButtonRelease, tileCentre(1), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(m_frame->router()->currentRouteName(), QStringLiteral("/draft-image"));
        send(viewport(), QEvent::MouseButtonPress, tileCentre(1), Qt::RightButton, Qt::RightButton);
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Delete")));
        QTRY_VERIFY(dialog());
        QTest::mouseClick(dialog()->yesButton(), Qt::LeftButton);
        QTRY_COMPARE(view()->tiles()->rowCount(), 4);
        QCOMPARE(storedDrafts().size(), 4);
        // Row 1 was draft 4; with it deleted, draft 3 moves up into its place.
        QCOMPARE(view()->tiles()->idAt(1), 3);
    }

    // Row 0 is draft 7, the later one, and row 1 is draft 8. The question is answered "no", then
    // "yes", then "no" again while the notice is up, with the store checked after each answer.
    void deleteAsksFirst()
    {
        seed({DraftImage(7, pictureText(Qt::green), time(2), ""),
              DraftImage(8, pictureText(Qt::red), time(1), "")});
        open();
        // Created after open(), so the first load is not counted and any change seen here comes
        // from the dialog.
        QSignalSpy loads(&controller()->isLoading, &Observable::changed);
        QSignalSpy notices(NoticeService::instance(), &NoticeService::noticeShown);

        longPressToDelete(0);
        QTRY_VERIFY(dialog());
        QCOMPARE(dialog()->findChildren<QLabel *>().at(0)->text(), QStringLiteral("Delete"));
        QCOMPARE(dialog()->noButton()->text(), QStringLiteral("No"));
        QCOMPARE(dialog()->yesButton()->text(), QStringLiteral("Yes"));
        // 40 px from each side of the window.
        QCOMPARE(dialog()->width(), m_frame->width() - 80);
        QCOMPARE(m_frame->router()->currentRouteName().isEmpty(), false);
        QTest::mouseClick(dialog()->noButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_frame->router()->isDialogOpen());
        QCOMPARE(storedDrafts().size(), 2);
        QCOMPARE(loads.count(), 0);                                                      // not even reloaded
        QCOMPARE(m_frame->router()->currentRouteName(), QStringLiteral("/draft-image")); // no tap either

        longPressToDelete(0);
        QTRY_VERIFY(dialog());
        QTest::mouseClick(dialog()->yesButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_frame->router()->isDialogOpen());
        QTRY_COMPARE(notices.count(), 1);
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Deleted successfully!"));
        // Read without retrying: when the notice appears, the list must already have been
        // reloaded.
        QCOMPARE(view()->tiles()->rowCount(), 1);
        QCOMPARE(view()->tiles()->idAt(0), 8);
        QCOMPARE(storedDrafts().size(), 1);
        // Loading switched on and off again gives at least two changes.
        QVERIFY(loads.count() >= 2);

        // While that notice shows, "no" still closes the question at once.
        longPressToDelete(0);
        QTRY_VERIFY(dialog());
        // Makes sure the case is really met; if the notice had gone by now, the click below would
        // show nothing about it.
        QVERIFY(NoticeService::instance()->isShowing());
        QTest::mouseClick(dialog()->noButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_frame->router()->isDialogOpen());
        QCOMPARE(storedDrafts().size(), 1);
    }

    // Row 1 is the older draft, 22. Its size of 30 by 20 and its blue colour differ from draft 21,
    // so opening the wrong row would be noticed.
    void tapReopensTheDraft()
    {
        seed({DraftImage(21, pictureText(Qt::red), time(2), ""),
              DraftImage(22, pictureText(Qt::blue, {30, 20}), time(1), "")});
        open();
        send(viewport(), QEvent::MouseButtonPress, tileCentre(1), Qt::LeftButton, Qt::LeftButton);
        send(viewport(), QEvent::MouseButtonRelease, tileCentre(1), Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(m_frame->router()->currentRouteName(), QStringLiteral("/PaintWidget"));
        auto *paint = qobject_cast<PaintWidget *>(m_frame->router()->currentPage());
        QVERIFY(paint);
        QCOMPARE(paint->imageId(), 22);
        auto *picture = paint->findChild<MemoryImageWidget *>();
        QVERIFY(picture);
        // The page can be current before its picture is decoded, so the size and the pixels are
        // read only after this.
        QTRY_VERIFY(picture->isReady());
        QCOMPARE(picture->image().size(), QSize(30, 20));
        QCOMPARE(picture->image().pixelColor(5, 5), QColor(Qt::blue));
        // The drafts screen stays beneath.
        QCOMPARE(m_frame->router()->routeNames().first(), QStringLiteral("/draft-image"));
    }

    void tilesShowStoredThumbnailsAndOpenTheFullPicture()
    {
        // The stored thumbnail is blue while the picture is red: the grid
        // shows the thumbnail, and only opening the draft reads the picture.
        QImage blue(40, 50, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        const QByteArray thumbnail = TestSupport::pngOf(blue);
        DraftImageLayers layers;
        layers.thumbnail = thumbnail;
        // Saved through saveDraft() because seed() has no way to pass a thumbnail. The picture is
        // 60 by 80 and the thumbnail 40 by 50, so size as well as colour tells them apart.
        DraftImageProvider::db()
            .saveDraft(DraftImage(41, pictureText(Qt::red, {60, 80}), {}, {}), layers)
            .waitForFinished();
        open();
        const QImage shot = viewport()->grab().toImage();
        QCOMPARE(shot.pixelColor((QPointF(tileCentre(0)) * shot.devicePixelRatio()).toPoint()),
                 QColor(Qt::blue));
        send(viewport(), QEvent::MouseButtonPress, tileCentre(0), Qt::LeftButton, Qt::LeftButton);
        send(viewport(), QEvent::MouseButtonRelease, tileCentre(0), Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(m_frame->router()->currentRouteName(), QStringLiteral("/PaintWidget"));
        auto *picture = m_frame->router()->currentPage()->findChild<MemoryImageWidget *>();
        QVERIFY(picture);
        QTRY_VERIFY(picture->isReady());
        QCOMPARE(picture->image().size(), QSize(60, 80));
        QCOMPARE(picture->image().pixelColor(5, 5), QColor(Qt::red));
    }

    // Follows the window of loaded thumbnails: the visible rows and one screenful ahead at the
    // start, a bounded number while scrolling, the far ones dropped, and the first ones read again
    // on return.
    void thumbnailsAreReadAsTheGridScrolls()
    {
        const int count = 240;
        // The hue steps by 7 and wraps at 360, so id 51 gives 357 and id 52 gives 4. As 7 and 360
        // share no factor, the 240 ids get different hues.
        auto colourOf = [](int id) { return QColor::fromHsv(id * 7 % 360, 255, 255).toRgb(); };
        for (int id = 1; id <= count; ++id)
            DraftRows::insertOrUpdate(DraftImageProvider::db(),
                                      DraftImage(id, pictureText(colourOf(id)), {}, {}));
        open();
        QTRY_VERIFY(view()->shownTilesReady());
        DraftTileModel *tiles = view()->tiles();
        QCOMPARE(tiles->rowCount(), count);
        auto [first, last] = view()->shownRows();
        QCOMPARE(first, 0);
        // Both ends are shown rows, hence + 1.
        const int screen = last - first + 1;
        // The checks below need many more drafts than fit on the screen: even with 39 shown, two
        // screenfuls are 78 of the 240.
        QVERIFY(screen >= 4 && screen < 40);
        // Past the shown rows and a screenful below them, nothing was read.
        QTRY_VERIFY(tiles->stateAt(last + screen) == DraftTileModel::Ready);
        // With 12 tiles shown, rows 0 to 11 are visible, row 23 is the last one read ahead and row
        // 24 must be untouched.
        QCOMPARE(tiles->stateAt(last + screen + 1), DraftTileModel::NotLoaded);
        QCOMPARE(tiles->stateAt(count - 1), DraftTileModel::NotLoaded);

        // Scrolling to the end shows the last tiles, and far thumbnails go.
        QScrollBar *bar = view()->grid()->verticalScrollBar();
        int most = 0;
        while (bar->value() < bar->maximum()) {
            // Half a viewport at a time, so no tile is jumped over, and the wait in each round
            // lets the visible ones load before the count is taken.
            bar->setValue(bar->value() + viewport()->height() / 2);
            QTRY_VERIFY(view()->shownTilesReady());
            most = qMax(most, tiles->heldCount());
        }
        // Refills the two names bound from shownRows() above, which still held the range from
        // before the scrolling.
        std::tie(first, last) = view()->shownRows();
        QCOMPARE(last, count - 1);
        // Allows keptScreens on either side of the view plus two screenfuls for the view itself
        // and partly shown lines. If keptScreens were 2 with 12 tiles shown, at most (4 + 2) * 12
        // = 72 could be held.
        QVERIFY2(most <= (2 * DraftImageView::keptScreens + 2) * screen, qPrintable(QString::number(most)));
        QCOMPARE(tiles->stateAt(0), DraftTileModel::NotLoaded);
        const QImage shot = viewport()->grab().toImage();
        const QPoint centre = view()->grid()->visualRect(tiles->index(count - 1)).center();
        // The expected colour is worked out from the id found in that row, so the test does not
        // depend on how drafts without times are ordered.
        QCOMPARE(shot.pixel((QPointF(centre) * shot.devicePixelRatio()).toPoint()),
                 colourOf(int(tiles->idAt(count - 1))).rgb());
        // And back at the top, the first tiles are read again.
        bar->setValue(0);
        QTRY_VERIFY(view()->shownTilesReady());
        QCOMPARE(tiles->stateAt(0), DraftTileModel::Ready);
    }

    // The last changed first, each named by its page's title and when it
    // last changed, in the current language; a draft of a page without a
    // title is named by its place.
    void tilesAreNewestFirstWithTitleAndTime_data()
    {
        // The second row repeats the test in another language, so a text or time format fixed to
        // English would fail there.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("page");
        QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates) << "changed"
                            << "Page";
        QTest::newRow("vi") << QLocale(QLocale::Vietnamese, QLocale::Vietnam) << QString::fromUtf8("sửa lúc")
                            << "Trang";
    }
    void tilesAreNewestFirstWithTitleAndTime()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, changed);
        QFETCH(QString, page);
        // Has the earliest first time, 1, but a second time of 30, which must win. The deciding
        // minutes are then 30, 20 and 10, giving the order 61, 63, 62.
        DraftImage sunflower(61, pictureText(Qt::red), time(1), time(30));
        sunflower.name = QStringLiteral("Sunflower");
        DraftImage owl(62, pictureText(Qt::green), time(10), "");
        owl.name = QStringLiteral("Owl");
        seed({sunflower, owl, DraftImage(63, pictureText(Qt::blue), time(20), "")});
        // Switched before the screen is opened, so its texts are made in this language from the
        // start.
        TranslationService::instance().updateLocale(locale);
        open();
        DraftTileModel *tiles = view()->tiles();
        QCOMPARE(tiles->rowCount(), 3);
        QCOMPARE(QList<qint64>({tiles->idAt(0), tiles->idAt(1), tiles->idAt(2)}),
                 QList<qint64>({61, 63, 62}));
        // Formats the moment with the row's locale instead of reusing the stored text, so the
        // screen has to read the stored time and write it anew.
        auto when = [&](int minutes) {
            return locale.toString(QDateTime(QDate(2024, 5, 1), QTime(14, 0)).addSecs(60 * minutes),
                                   QLocale::ShortFormat);
        };
        // Tiles are painted by the view and are not widgets, so their names are read as a screen
        // reader would get them.
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(view()->grid());
        QVERIFY(grid);
        QCOMPARE(grid->childCount(), 3);
        const QStringList names = {grid->child(0)->text(QAccessible::Name),
                                   grid->child(1)->text(QAccessible::Name),
                                   grid->child(2)->text(QAccessible::Name)};
        // Draft 63 has no title and is named by its place counted from 1: index 1 becomes "Page
        // 2".
        QCOMPARE(names, QStringList({QStringLiteral("Sunflower, %1 %2").arg(changed, when(30)),
                                     QStringLiteral("%1 2, %2 %3").arg(page, changed, when(20)),
                                     QStringLiteral("Owl, %1 %2").arg(changed, when(10))}));
        QCOMPARE(tiles->data(tiles->index(0), DraftTileModel::ChangedRole).toString(), when(30));

        // The title and the time are written beneath the picture.
        const QImage shot = viewport()->grab().toImage();
        const QRect tile = view()->grid()->visualRect(tiles->index(0));
        // Counts dark pixels in a band 36 px high near the bottom of the tile, 12 px in from its
        // sides. Pure red has a grey value of 87 and would count as ink as well, so the band must
        // stay below the picture if the layout changes.
        int ink = 0;
        for (int y = tile.bottom() - 44; y < tile.bottom() - 8; ++y)
            for (int x = tile.left() + 12; x < tile.right() - 12; ++x)
                ink += qGray(shot.pixel((QPointF(x, y) * shot.devicePixelRatio()).toPoint())) < 128;
        QVERIFY2(ink > 40, qPrintable(QString::number(ink)));
    }

    // Sends the application's state signal by hand, so no real switch of windows is needed. The
    // draft is added after the first load and can appear only through a reload.
    void returningToTheFrontReloads()
    {
        open();
        QCOMPARE(view()->tiles()->rowCount(), 0);
        seed({DraftImage(31, pictureText(Qt::red), "c", "")});
        // Becoming active for the first time is not a return.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTest::qWait(100);
        QCOMPARE(view()->tiles()->rowCount(), 0);
        // Going inactive first is what makes the next activation a return.
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(view()->tiles()->rowCount(), 1);
    }
};

// With Qt Widgets in use this builds a QApplication, which must exist before a frame can be made.
QTEST_MAIN(TstDraftImageView)
#include "tst_draft_image_view.moc"
