// The mark on a page tile whose page has a draft, against the app's own
// draft file: on a catalog tile, a My pages tile and a tile of the built-in
// book, in the pixels and to a screen reader in both languages; it comes
// when a draft is saved and goes when it is deleted.
#include "app/common/ui_kit.h"
#include "app/data/models/coloring_model.h"
#include "app/data/models/draft_image.h"
#include "app/modules/made_for_you/bindings/made_for_you_binding.h"
#include "app/modules/made_for_you/views/generated_tile_model.h"
#include "app/modules/made_for_you/views/made_for_you_view.h"
#include "app/modules/my_pages/bindings/my_pages_binding.h"
#include "app/modules/my_pages/views/my_pages_view.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/providers/draft_ids.h"
#include "app/providers/draft_image_provider.h"
#include "config/theme/app_theme.h"
#include "config/translation/app_translation.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "platform/network_image_loader.h"
#include "support/catalog_test_server.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QtTest>

namespace {
// Saves a draft with a plain red 40 x 50 picture and no layers, and waits for the store to finish,
// so the draft is in the app's own file when this returns. It goes through
// DraftImageProvider::db(), the store the widgets under test follow.
void saveDraft(qint64 id)
{
    QImage picture(40, 50, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    TestSupport::await(DraftImageProvider::db().saveDraft(
        DraftImage(id, DraftImage::encodePicture(TestSupport::pngOf(picture)), {}, {}), {}));
}

// The pixels of the mark's colour in the top right corner of the tile.
int markPixels(TileGridView *grid, int row)
{
    grid->viewport()->repaint();
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect tile = grid->tileRect(row);
    // The square sits 12 px in from the tile's right edge and 12 px below its top. The loops below
    // run to bottom() and right() inclusive, since QRect gives the last pixel inside and not the
    // one after it.
    const QRect corner(tile.right() - 12 - TileGridView::draftMarkSize, tile.top() + 12,
                       TileGridView::draftMarkSize, TileGridView::draftMarkSize);
    const QColor mark = UiKit::colours().darkFill;
    int count = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x) {
            // The grab is in device pixels while tileRect() is in logical ones: at a ratio of 2,
            // logical (10, 20) reads pixel (20, 40). One sample per logical pixel keeps the counts
            // comparable between screens.
            const QColor c = shot.pixelColor((QPointF(x, y) * shot.devicePixelRatio()).toPoint());
            // A pixel counts when its three channel differences add up to less than 24: 7 off in
            // each channel (21) still counts, 8 off in each (24) does not.
            count +=
                qAbs(c.red() - mark.red()) + qAbs(c.green() - mark.green()) + qAbs(c.blue() - mark.blue()) <
                24;
        }
    return count;
}

// What a screen reader is told about the tile. A tile without an accessible child gives a text
// naming its row, so the comparison fails with a readable message.
QString description(TileGridView *grid, int row)
{
    QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(grid)->child(row);
    return tile ? tile->text(QAccessible::Description) : QStringLiteral("<no tile %1>").arg(row);
}
} // namespace

class TestDraftMarks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The file goes before the first call of db() in this test, so drafts left by an earlier
        // run cannot mark any tile.
        QFile::remove(DraftImageProvider::defaultPath());
        TranslationService::instance().setKeys(AppTranslation().keys());
    }

    void cleanup()
    {
        // Runs after each test function and each data row, since they all share one draft file.
        // Each deletion is waited for, so the next test starts without drafts; the locale is put
        // back because the Vietnamese row changes it.
        for (const DraftImage &d : TestSupport::await(DraftImageProvider::db().getDraftList()))
            DraftImageProvider::db().deleteDraftImage(d.id).waitForFinished();
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void cleanupTestCase() { NetworkImageLoader::release(); }

    void markFollowsTheDraftsOfPages_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("hasDraft");
        QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates) << "Has a draft";
        QTest::newRow("vi") << QLocale(QLocale::Vietnamese, QLocale::Vietnam)
                            << QString::fromUtf8("Có bản lưu");
    }
    void markFollowsTheDraftsOfPages()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, hasDraft);
        TranslationService::instance().updateLocale(locale);
        // Saved before the panel exists, so this mark has to come from the ids read at loading;
        // the save of page 3 further down covers a change while the panel is showing.
        saveDraft(2);
        RxList<ColoringImage> list;
        // Pages 1 to 3 land on rows 0 to 2, so page n is row n - 1 in the checks below.
        for (qint64 id = 1; id <= 3; ++id)
            list.append(ColoringImage::fromJson(CatalogTestServer::record(id)));
        CatalogGridPanel panel(&list, CatalogGridPanel::Tiles::Pages, CatalogGridView::Columns::Standard);
        panel.resize(1100, 500);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        CatalogGridView *grid = panel.grid();

        // Page 2 has a draft: its tile, and no other, is marked.
        QTRY_VERIFY(DraftIds::instance().isLoaded());
        // The marked tile is waited for first. Checking the zero counts of rows 0 and 2 before it
        // would also pass on a grid that had not painted any mark yet.
        QTRY_VERIFY(markPixels(grid, 1) > 150);
        QCOMPARE(markPixels(grid, 0), 0);
        QCOMPARE(markPixels(grid, 2), 0);
        QCOMPARE(description(grid, 1), hasDraft);
        QCOMPARE(description(grid, 0), QString());

        // Saving page 3 marks it; deleting page 2's draft unmarks it.
        saveDraft(3);
        QTRY_VERIFY(markPixels(grid, 2) > 150);
        QCOMPARE(description(grid, 2), hasDraft);
        DraftImageProvider::db().deleteDraftImage(2).waitForFinished();
        QTRY_COMPARE(markPixels(grid, 1), 0);
        QCOMPARE(description(grid, 1), QString());
        // Page 3 keeps its mark, so the deletion took away one id and did not clear the whole set.
        QVERIFY(markPixels(grid, 2) > 150);
    }

    // A page of one's own with a draft is marked in My pages too.
    void myPagesTilesAreMarked()
    {
        // The page and the draft share id 77, which is what ties the mark to this tile.
        MyPage page;
        page.id = 77;
        page.name = QStringLiteral("owl.png");
        page.addedTime = 1;
        DraftImageProvider::db().myPages().add(page).waitForFinished();
        saveDraft(77);
        ScreenFrame frame;
        frame.resize(1100, 600);
        frame.router()->addRoute({"/my-pages", [] { return static_cast<QWidget *>(new MyPagesView); },
                                  std::make_shared<MyPagesBinding>()});
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.router()->toNamed("/my-pages");
        auto *view = qobject_cast<MyPagesView *>(frame.router()->currentPage());
        QVERIFY(view);
        // The view fills its grid after it opens, so the single row is waited for before its
        // pixels are read.
        QTRY_VERIFY(view->grid()->isVisible() && view->grid()->model()->rowCount() == 1);
        QTRY_VERIFY(markPixels(view->grid(), 0) > 150);
        QCOMPARE(description(view->grid(), 0), QStringLiteral("Has a draft"));
        // cleanup() deletes drafts only, so the My pages entry is removed here.
        DraftImageProvider::db().myPages().remove(77).waitForFinished();
    }

    // A generated page with a draft is marked in the built-in book.
    void generatedPagesAreMarked()
    {
        ScreenFrame frame;
        frame.resize(1100, 600);
        frame.router()->addRoute({"/made-for-you", [] { return static_cast<QWidget *>(new MadeForYouView); },
                                  std::make_shared<MadeForYouBinding>()});
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.router()->toNamed("/made-for-you");
        auto *view = qobject_cast<MadeForYouView *>(frame.router()->currentPage());
        QVERIFY(view);
        TileGridView *grid = view->grid();
        QTRY_VERIFY(DraftIds::instance().isLoaded());
        // Its page drawn first: the mark is counted over what the lines give.
        QTRY_VERIFY(!view->tiles()
                         ->data(view->tiles()->index(1), GeneratedTileModel::ThumbnailRole)
                         .value<QImage>()
                         .isNull());
        // Dark lines of the drawing can fall in the same corner and match the mark's colour, so
        // the mark is measured as a rise: with 30 such pixels before, more than 180 are needed
        // after.
        const int unmarked = markPixels(grid, 1);
        // The id is asked of the model, so the draft belongs to whichever page row 1 shows.
        saveDraft(view->tiles()->pageAt(1).pageId());
        QTRY_VERIFY(markPixels(grid, 1) > unmarked + 150);
        QCOMPARE(description(grid, 1), QStringLiteral("Has a draft"));
        QCOMPARE(description(grid, 0), QString());
    }
};

QTEST_MAIN(TestDraftMarks)
#include "tst_draft_marks.moc"
