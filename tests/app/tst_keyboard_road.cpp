// The keyboard alone, from the start of the app (the local catalog service,
// a fresh draft file): Tab reaches the newest pages' grid in a sensible
// order, the tile the keyboard is on is framed in the pixels, Enter opens it
// on the coloring screen, F and Enter fill under the page cursor, Ctrl+S
// saves and the first Esc leaves, the focus is back on
// the tile, Ctrl+Shift+Tab goes to the drafts, and Enter reopens the draft.
// Also: no two shortcuts of a screen answer one key (a key of two is
// ambiguous, and neither answers it).
#include "app/helper/device_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/coloring_book_detail/views/coloring_book_detail_view.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/controllers/tab_controller.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/home/views/widgets/home_tab_bar.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/network_image_view.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "catalog_server/local_catalog_service.h"
#include "config/catalog_origin.h"
#include "config/translation/app_translation.h"
#include "framework/dependency_container.h"
#include "framework/focus_ring.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/fill_tool.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/connectivity_service.h"
#include "platform/network_image_loader.h"
#include "support/draft_rows.h"

#include <QShortcut>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {
// The pixels of the keyboard's frame around `row`: those of the highlight
// colour within the frame's width of the tile's edge.
int framePixels(TileGridView *grid, int row)
{
    grid->viewport()->repaint();
    const QImage shot = grid->viewport()->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    const QRect tile = grid->tileRect(row);
    const int band = TileGridView::focusFrameWidth;
    int count = 0;
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        for (int x = tile.left(); x <= tile.right(); ++x) {
            const int edge =
                qMin(qMin(x - tile.left(), tile.right() - x), qMin(y - tile.top(), tile.bottom() - y));
            if (edge >= band)
                continue;
            const QColor c = shot.pixelColor((QPointF(x, y) * ratio).toPoint());
            count += qAbs(c.red() - highlight.red()) + qAbs(c.green() - highlight.green()) +
                         qAbs(c.blue() - highlight.blue()) <
                     60;
        }
    }
    return count;
}

// A key as the shortcut map matches it: Backtab is Shift+Tab.
QKeyCombination matched(QKeyCombination key)
{
    if (key.key() == Qt::Key_Backtab)
        return QKeyCombination(key.keyboardModifiers() | Qt::ShiftModifier, Qt::Key_Tab);
    return key;
}
} // namespace

class TestKeyboardRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenFrame> m_frame;
    std::unique_ptr<LocalCatalogService> m_catalog;

    Router *router() const { return m_frame->router(); }
    static QWidget *focus() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focus(), Qt::Key(key), modifiers);
    }

    // The shown screen's shortcuts: none may share a key with another.
    void checkOneShortcutPerKey(const QString &screen)
    {
        QHash<QKeyCombination, QStringList> owners;
        for (QShortcut *s : m_frame->findChildren<QShortcut *>()) {
            auto *parent = qobject_cast<QWidget *>(s->parent());
            if (!s->isEnabled() || !parent || !parent->isVisible())
                continue;
            for (const QKeySequence &keys : s->keys())
                owners[matched(keys[0])] << QString::fromLatin1(parent->metaObject()->className());
        }
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            QVERIFY2(it.value().size() == 1, qPrintable(QStringLiteral("%1: %2 answered by %3")
                                                            .arg(screen, QKeySequence(it.key()).toString(),
                                                                 it.value().join(QStringLiteral(", ")))));
    }

private slots:
    void initTestCase()
    {
        SharedPreference::init();
        SharedPreference::setString(QStringLiteral("en"));
        QFile::remove(DraftImageProvider::defaultPath());
        DeviceHelper::overrideSystemLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        TranslationService::instance().setKeys(AppTranslation().keys());
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
        m_catalog = std::make_unique<LocalCatalogService>();
        QVERIFY(m_catalog->listen());
        QVERIFY(CatalogOrigin::setOrigin(m_catalog->origin(), nullptr));
        m_frame = std::make_unique<ScreenFrame>();
        for (const auto &route : AppPages::routes())
            m_frame->router()->addRoute(route);
        m_frame->resize(1100, 800);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

    void cleanupTestCase()
    {
        m_frame.reset();
        NetworkImageLoader::release();
        CatalogOrigin::reset();
    }

    void fromStartToAReopenedDraft()
    {
        router()->toNamed(QStringLiteral("/home"));
        auto *home = qobject_cast<HomeView *>(router()->currentPage());
        QVERIFY(home);
        CatalogGridView *newest = nullptr;
        QTRY_VERIFY((newest = home->page(0)->findChild<CatalogGridView *>()));
        QTRY_VERIFY_WITH_TIMEOUT(newest->isVisible() && newest->model()->rowCount() > 1, 20000);
        const QString picture = newest->model()->index(0, 0).data(CatalogGridModel::ImageUrlRole).toString();
        QTRY_VERIFY_WITH_TIMEOUT(!NetworkImageLoader::instance()->cached(QUrl(picture)).isNull(), 20000);

        // Tab: the search button, the menu, the tab strip, the grid.
        QList<QWidget *> stops;
        for (int i = 0; i < 8 && focus() != newest; ++i) {
            press(Qt::Key_Tab);
            stops << focus();
            // Each control shows the focus (the frame's ring around it).
            QTRY_COMPARE(m_frame->focusRing()->target(), focus());
        }
        QCOMPARE(stops, (QList<QWidget *>{home->searchButton(), home->menuButton(), home->tabBar(), newest}));
        QCOMPARE(newest->currentIndex().row(), 0);
        QVERIFY2(framePixels(newest, 0) > 100, qPrintable(QString::number(framePixels(newest, 0))));
        QCOMPARE(framePixels(newest, 1), 0);
        press(Qt::Key_Right);
        QCOMPARE(framePixels(newest, 0), 0);
        QVERIFY(framePixels(newest, 1) > 100);

        // Enter opens the tile's page.
        const qint64 pageId = newest->model()->index(1, 0).data(CatalogGridModel::IdRole).toLongLong();
        press(Qt::Key_Return);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/PaintWidget"));
        auto *paint = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(paint);
        QCOMPARE(paint->imageId(), pageId);
        QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 20000);
        auto *lines = qobject_cast<NetworkImageView *>(paint->painterView()->child());
        QVERIFY(lines);
        QTRY_COMPARE_WITH_TIMEOUT(lines->state(), NetworkImageView::State::Ready, 20000);
        QTRY_VERIFY(paint->isContentReady());
        // F for the fill; an arrow shows the page cursor in the middle of the
        // page (the boat's mast), Shift+Right moves it into the sail, and
        // Enter fills there.
        QuilloPainter *view = paint->painterView();
        QTRY_VERIFY_WITH_TIMEOUT(view->fillTool()->analysis(), 20000);
        press(Qt::Key_F);
        QVERIFY(paint->controller()->freeStyleMode() == FreeStyleMode::fill);
        press(Qt::Key_Right);
        press(Qt::Key_Right, Qt::ShiftModifier);
        press(Qt::Key_Return);
        QTRY_VERIFY(paint->hasChanges());

        // Ctrl+S saves; the first Esc leaves, the saved notice still showing,
        // and the keyboard is on the tile again.
        QSignalSpy shown(m_frame->notices(), &NoticeService::noticeShown);
        press(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000);
        QCOMPARE(shown.first().first().toString(), QStringLiteral("Saved changes successfully!"));
        QVERIFY(!paint->hasChanges());
        QVERIFY(m_frame->notices()->isShowing());
        press(Qt::Key_Escape);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/home"));
        QCOMPARE(focus(), newest);
        QCOMPARE(newest->currentIndex().row(), 1);
        QVERIFY(framePixels(newest, 1) > 100);

        // Ctrl+Shift+Tab, twice: past My pages to the drafts, the keyboard
        // on the draft just saved.
        press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(lookUp<HomeController>()->tabController()->index(), 4);
        press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(lookUp<HomeController>()->tabController()->index(), 3);
        auto *drafts = qobject_cast<DraftImageView *>(home->page(3));
        QVERIFY(drafts);
        QTRY_COMPARE_WITH_TIMEOUT(drafts->grid()->model()->rowCount(), 1, 20000);
        QTRY_COMPARE(focus(), drafts->grid());
        QTRY_VERIFY(framePixels(drafts->grid(), 0) > 100);

        // Enter reopens it.
        press(Qt::Key_Enter);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/PaintWidget"));
        auto *reopened = qobject_cast<PaintWidget *>(router()->currentPage());
        QCOMPARE(reopened->imageId(), pageId);
        QTRY_VERIFY_WITH_TIMEOUT(reopened->isContentReady(), 20000);
        QCOMPARE(reopened->controller()->drawables().size(), 1); // what was saved
        QVERIFY(!reopened->hasChanges());
        press(Qt::Key_Escape);
        QTRY_COMPARE(router()->currentRouteName(), QStringLiteral("/home"));
        QCOMPARE(focus(), drafts->grid());
    }

    // A passing notice takes no key: Esc leaves a book's screen while one
    // shows, and only where Esc has nothing else to do does it close the
    // notice.
    void aNoticeTakesNoKey()
    {
        router()->offAllAndToNamed(QStringLiteral("/home"));
        router()->toNamed(
            QStringLiteral("/coloring-book-detail"),
            {{QStringLiteral("book_id"), 1}, {QStringLiteral("book_title"), QStringLiteral("A")}});
        NoticeService *notices = m_frame->notices();
        QSignalSpy removed(notices, &NoticeService::noticeRemoved);
        notices->show({QStringLiteral("Saved"), {}, {}, 60'000});
        QVERIFY(notices->isBarShown());
        press(Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
        QVERIFY(notices->isBarShown());
        QVERIFY(removed.isEmpty());
        // On the home screen Esc has nothing to leave: it closes the notice,
        // from the tiles too.
        auto *home = qobject_cast<HomeView *>(router()->currentPage());
        QTRY_VERIFY(home->page(0)->findChild<CatalogGridView *>());
        home->page(0)->findChild<CatalogGridView *>()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Escape);
        QVERIFY(removed.wait(5000));
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
    }

    // Ctrl+Shift+Tab goes back one tab however the platform names the key;
    // Esc leaves a book's screen; and no key has two shortcuts on either.
    void oneShortcutAnswersEachKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab with Ctrl and Shift")
            << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Backtab with Ctrl and Shift")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void oneShortcutAnswersEachKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        router()->offAllAndToNamed(QStringLiteral("/home"));
        checkOneShortcutPerKey(QStringLiteral("home"));
        TabController *tabs = lookUp<HomeController>()->tabController();
        tabs->animateTo(2);
        QTest::keyClick(focus(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(tabs->index(), 1);

        router()->toNamed(
            QStringLiteral("/coloring-book-detail"),
            {{QStringLiteral("book_id"), 1}, {QStringLiteral("book_title"), QStringLiteral("A")}});
        QVERIFY(qobject_cast<ColoringBookDetailView *>(router()->currentPage()));
        checkOneShortcutPerKey(QStringLiteral("book"));
        press(Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QStringLiteral("/home"));
    }
};

QTEST_MAIN(TestKeyboardRoad)
#include "tst_keyboard_road.moc"
