#include "app/app_frame.h"
#include "app/app_startup.h"
#include "app/helper/device_helper.h"
#include "app/helper/dio_helper.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/coloring_book/views/coloring_book_view.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/home/controllers/tab_controller.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/made_for_you/views/built_in_book_card.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/newest_image/views/newest_image_view.h"
#include "app/modules/popular_image/views/popular_image_view.h"
#include "app/modules/print/page_print_dialog.h"
#include "app/modules/recovery/startup_recovery.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/catalog_notice.h"
#include "app/modules/widgets/network_image_view.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/modules/widgets/tile_grid_view.h"
#include "app/providers/draft_image_provider.h"
#include "app/routes/app_pages.h"
#include "catalog_server/local_catalog_service.h"
#include "config/build_settings.h"
#include "config/catalog_origin.h"
#include "config/theme/app_theme.h"
#include "framework/dependency_container.h"
#include "framework/focus_ring.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/generator/page_spec.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/connectivity_service.h"
#include "platform/network_image_loader.h"
#include "support/app_texts.h"
#include "support/catalog_test_server.h"
#include "support/draft_rows.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QLabel>
#include <QMenu>
#include <QNetworkDiskCache>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// A process of this test started as one run of the app: the name of its
// part ("browse" or "offline"), the catalog it asks and, for the second
// run, what the first one saw.
constexpr char runVariable[] = "KELVORY_OFFLINE_RUN";
constexpr char originVariable[] = "KELVORY_OFFLINE_ORIGIN";
constexpr char seenVariable[] = "KELVORY_OFFLINE_SEEN";

void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(w, from + (to - from) * i / 10);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// The tiles fully in view.
int tilesInView(CatalogGridView *grid)
{
    int n = 0;
    while (n < grid->model()->rowCount() && grid->viewport()->rect().contains(grid->tileRect(n)))
        ++n;
    return n;
}

// Each of the first `n` tiles shows its picture (not its placeholder).
bool picturesShown(CatalogGridView *grid, int n)
{
    for (int row = 0; row < n; ++row) {
        const QString url = grid->model()->index(row, 0).data(CatalogGridModel::ImageUrlRole).toString();
        if (grid->picture(url, grid->tileRect(row).size()).state != CatalogGridView::Picture::Ready)
            return false;
    }
    return true;
}

QList<QColor> tileCentres(CatalogGridView *grid, int n)
{
    const QImage shot = grid->viewport()->grab().toImage();
    QList<QColor> colours;
    for (int row = 0; row < n; ++row)
        colours << shot.pixelColor(grid->tileRect(row).center());
    return colours;
}

// Every pixel of each of the first `n` tiles, as a digest a tile.
QStringList tileDigests(CatalogGridView *grid, int n)
{
    const QImage shot = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QStringList digests;
    for (int row = 0; row < n; ++row) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        const QImage tile = shot.copy(grid->tileRect(row));
        for (int y = 0; y < tile.height(); ++y)
            hash.addData(
                QByteArrayView(reinterpret_cast<const char *>(tile.constScanLine(y)), tile.width() * 4));
        digests << QString::fromLatin1(hash.result().toHex().left(16));
    }
    return digests;
}

bool hasDraft(DraftImageProvider &store, qint64 id)
{
    const auto drafts = DraftRows::getAllDraftImages(store).result();
    return std::any_of(drafts.cbegin(), drafts.cend(), [id](const DraftImage &d) { return d.id == id; });
}

// A fill and a stroke on an open page, then the draft saved.
void colorAndSave(ScreenFrame &frame, PaintWidget *paint)
{
    QuilloPainter *view = paint->painterView();
    QTRY_VERIFY(view->width() > 100);
    paint->selectFill();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 3, view->height() / 3));
    QTRY_COMPARE_WITH_TIMEOUT(paint->controller()->drawables().size(), 1, 10000);
    paint->selectDraw();
    drag(view, QPoint(30, 40), QPoint(view->width() - 30, view->height() - 40));
    QTRY_COMPARE_WITH_TIMEOUT(paint->controller()->drawables().size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.notices()->isShowing(), 10000);
    QSignalSpy notices(frame.notices(), &NoticeService::noticeShown);
    paint->saveButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 10000);
    QCOMPARE(notices.first().first().toString(), QString("Saved changes successfully!"));
    QTRY_VERIFY_WITH_TIMEOUT(hasDraft(DraftImageProvider::db(), paint->imageId()), 10000);
}

// The newest tab's grid on the home screen, once it is there.
CatalogGridView *newestGrid(Router *router)
{
    auto *home = qobject_cast<HomeView *>(router->currentPage());
    return home ? home->page(0)->findChild<CatalogGridView *>() : nullptr;
}

// Taps the first tile; the coloring screen it opens, or null.
PaintWidget *openFirstTile(Router *router, CatalogGridView *grid)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
    if (!QTest::qWaitFor([router] { return router->currentRouteName() == QLatin1String("/PaintWidget"); }))
        return nullptr;
    return qobject_cast<PaintWidget *>(router->currentPage());
}

// What a run saw of the newest tab and its first page, as one line:
// "rows=20 shown=8 page=3 centres=#f4f0e8,#ffffff,... tiles=<digest>,<digest>...".
struct Sight {
    int rows = 0;
    int shown = 0;
    qint64 page = 0;
    QStringList centres;
    QStringList tiles;

    QByteArray text() const
    {
        return QStringLiteral("rows=%1 shown=%2 page=%3 centres=%4 tiles=%5")
            .arg(rows)
            .arg(shown)
            .arg(page)
            .arg(centres.join(QLatin1Char(',')), tiles.join(QLatin1Char(',')))
            .toUtf8();
    }
    // From text(); nullopt when a part is missing or not a number.
    static std::optional<Sight> fromText(const QByteArray &text)
    {
        QHash<QByteArray, QByteArray> parts;
        for (const QByteArray &word : text.trimmed().split(' ')) {
            const qsizetype eq = word.indexOf('=');
            if (eq > 0)
                parts.insert(word.left(eq), word.mid(eq + 1));
        }
        Sight s;
        bool rows = false, shown = false, page = false;
        s.rows = parts.value("rows").toInt(&rows);
        s.shown = parts.value("shown").toInt(&shown);
        s.page = parts.value("page").toLongLong(&page);
        if (!rows || !shown || !page || !parts.contains("centres") || parts.value("tiles").isEmpty())
            return std::nullopt;
        s.tiles = QString::fromLatin1(parts.value("tiles")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        s.centres = QString::fromLatin1(parts.value("centres")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        return s;
    }
};

QStringList names(const QList<QColor> &colours)
{
    QStringList out;
    for (const QColor &c : colours)
        out << c.name();
    return out;
}

// The rest of the first whole line of `output` that starts with `word`.
std::optional<QByteArray> lineAfter(const QByteArray &output, const QByteArray &word)
{
    const QList<QByteArray> lines = output.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).startsWith(word))
            return lines.at(i).mid(word.size()).trimmed();
    }
    return std::nullopt;
}

void tell(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace

// One start of the app in a process of its own, on the folders and the
// catalog its parent gave it: brought up as the executable brings it up,
// with the window shown on the initial route.
class AppRun : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFrame> m_frame;
    std::unique_ptr<QSignalSpy> m_notices;
    QElapsedTimer m_sinceShown;

    Router *router() const { return m_frame->screens()->router(); }
    HomeView *home() const { return qobject_cast<HomeView *>(router()->currentPage()); }

    // Shows home tab `index`; its view once built.
    template <class View> View *showTab(int index)
    {
        lookUp<HomeController>()->tabController()->animateTo(index);
        View *view = nullptr;
        if (!QTest::qWaitFor([&] { return home() && (view = qobject_cast<View *>(home()->page(index))); }, 10000))
            return nullptr;
        return view;
    }

    // The notice and the built-in book in view within 2 s of `since`.
    template <class View> static bool saysOfflineWithBook(View *view, const QElapsedTimer &since)
    {
        return view &&
               QTest::qWaitFor(
                   [view] { return view->notice()->isVisible() && view->madeForYou()->isVisible(); },
                   int(qMax<qint64>(0, 2000 - since.elapsed()))) &&
               view->notice()->title()->text() == tr_("catalogUnreachable");
    }

private slots:
    void initTestCase()
    {
        AppStartup::prepareApplication();
        QString error;
        QVERIFY2(CatalogOrigin::setOrigin(qEnvironmentVariable(originVariable), &error), qPrintable(error));
        // The device counts as connected whatever this machine's network
        // says: whether the host answers is what is tried.
        ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
        // The texts are read in English.
        DeviceHelper::overrideSystemLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        const AppFrame::Settings settings = AppStartup::frameSettings();
        m_frame = std::make_unique<AppFrame>(settings);
        m_notices = std::make_unique<QSignalSpy>(m_frame->screens()->notices(), &NoticeService::noticeShown);
        m_frame->start();
        StartupRecovery::afterFirstFrame(m_frame.get());
        m_frame->show();
        m_sinceShown.start();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    void cleanupTestCase()
    {
        m_notices.reset();
        m_frame.reset();
    }

    // With the host there: the newest tab's rows and the pictures of those
    // in view, then the first page with its page picture and background.
    void browse()
    {
        CatalogGridView *grid = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((grid = newestGrid(router())), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() > 0, 10000);
        Sight seen;
        seen.rows = grid->model()->rowCount();
        seen.shown = tilesInView(grid);
        QVERIFY(seen.shown > 0);
        QTRY_VERIFY_WITH_TIMEOUT(picturesShown(grid, seen.shown), 20000);
        seen.centres = names(tileCentres(grid, seen.shown));
        seen.tiles = tileDigests(grid, seen.shown);

        PaintWidget *paint = openFirstTile(router(), grid);
        QVERIFY(paint);
        seen.page = paint->imageId();
        auto *page = qobject_cast<NetworkImageView *>(paint->painterView()->child());
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), NetworkImageView::State::Ready, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);
        // With the host there, nothing was said about the network.
        QVERIFY2(m_notices->isEmpty(), qPrintable(m_notices->value(0).value(0).toString()));
        tell("seen " + seen.text());
    }

    // Started anew with the host gone: the same rows with the same pictures,
    // the offline notice, and the same first page, colored and saved.
    void offline()
    {
        const std::optional<Sight> seen = Sight::fromText(qgetenv(seenVariable));
        QVERIFY(seen);
        CatalogGridView *grid = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((grid = newestGrid(router())), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() == seen->rows, 10000);
        // The tab says the catalog is out of reach, above the built-in book
        // and the pages seen before: fewer of them in view, the same ones.
        auto *newest =
            qobject_cast<NewestImageView *>(qobject_cast<HomeView *>(router()->currentPage())->page(0));
        QVERIFY(newest);
        QTRY_VERIFY(newest->notice()->isVisible());
        QCOMPARE(newest->notice()->title()->text(), tr_("catalogUnreachable"));
        QVERIFY(newest->madeForYou()->isVisible());
        Sight shown;
        shown.rows = grid->model()->rowCount();
        shown.shown = tilesInView(grid);
        QVERIFY(shown.shown > 0 && shown.shown <= seen->shown);
        QTRY_VERIFY_WITH_TIMEOUT(picturesShown(grid, shown.shown), 20000);
        QTRY_COMPARE(names(tileCentres(grid, shown.shown)), seen->centres.mid(0, shown.shown));
        shown.centres = names(tileCentres(grid, shown.shown));
        shown.tiles = tileDigests(grid, shown.shown);
        QCOMPARE(shown.tiles, seen->tiles.mid(0, shown.shown));
        QTRY_VERIFY_WITH_TIMEOUT(!m_notices->isEmpty(), 10000);
        QCOMPARE(m_notices->first().first().toString(), tr_("networkError"));

        PaintWidget *paint = openFirstTile(router(), grid);
        QVERIFY(paint);
        shown.page = paint->imageId();
        QCOMPARE(shown.page, seen->page);
        auto *page = qobject_cast<NetworkImageView *>(paint->painterView()->child());
        QVERIFY(page);
        QTRY_COMPARE_WITH_TIMEOUT(page->state(), NetworkImageView::State::Ready, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);
        tell("shown " + shown.text());
        colorAndSave(*m_frame->screens(), paint);
        if (QTest::currentTestFailed())
            return;
        tell("draft " + QByteArray::number(shown.page) + ' ' + DraftImageProvider::defaultPath().toUtf8());
    }

    // A first start with the host refusing connections: the catalog tabs
    // say so within 2 s, beside the built-in book; a page of the book is
    // colored, saved, found in Drafts and printed blank from its menu; and
    // Retry, once the host is back, fills Newest.
    void first()
    {
        auto *newest = showTab<NewestImageView>(0);
        QVERIFY2(saysOfflineWithBook(newest, m_sinceShown),
                 qPrintable(QString::number(m_sinceShown.elapsed()) + " ms"));
        tell("newest told in " + QByteArray::number(m_sinceShown.elapsed()) + " ms");
        QElapsedTimer tab;
        tab.start();
        QVERIFY(saysOfflineWithBook(showTab<PopularImageView>(1), tab));
        tab.restart();
        auto *books = showTab<ColoringBookView>(2);
        QVERIFY(books && QTest::qWaitFor([books] { return books->notice()->isVisible(); },
                                         int(qMax<qint64>(0, 2000 - tab.elapsed()))));
        QVERIFY(books->madeForYou()->isVisible());

        newest = showTab<NewestImageView>(0);
        newest->madeForYou()->pageButtons().first()->click();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PaintWidget *>(router()->currentPage()), 10000);
        auto *paint = qobject_cast<PaintWidget *>(router()->currentPage());
        const qint64 id = paint->imageId();
        QVERIFY(PageSpec::fromPageId(id));
        QTRY_VERIFY_WITH_TIMEOUT(paint->isContentReady() && paint->backgroundImage().has_value(), 10000);
        colorAndSave(*m_frame->screens(), paint);
        if (QTest::currentTestFailed())
            return;
        // The saved notice first: a back request would close it instead.
        NoticeService *notices = m_frame->screens()->notices();
        QTRY_VERIFY_WITH_TIMEOUT(
            [notices] {
                if (notices->isBarShown())
                    notices->closeCurrent();
                return !notices->isShowing();
            }(),
            8000);
        paint->requestLeave();
        QTRY_VERIFY(home());

        auto *drafts = showTab<DraftImageView>(3);
        QVERIFY(drafts);
        auto *grid = drafts->findChild<TileGridView *>(QStringLiteral("draftGrid"));
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 1, 10000);
        QCOMPARE(grid->model()->index(0, 0).data(DraftTileModel::IdRole).toLongLong(), id);
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->tileRect(0).center());
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QCOMPARE(menu->actions().first()->text(), tr_("printBlankPage"));
        menu->actions().first()->trigger();
        menu->close();
        PagePrintDialog *print = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((print = m_frame->findChild<PagePrintDialog *>()), 10000);
        QCOMPARE(print->content(), PagePrintDialog::Content::Blank);
        QCOMPARE(print->lines().kind(), PageLineSource::Kind::Svg);
        print->dialog()->close();
        QTRY_VERIFY(!m_frame->findChild<PagePrintDialog *>());

        // The host comes back: Retry fills Newest, the notice goes.
        LocalCatalogService host;
        QVERIFY(host.listen(QUrl(qEnvironmentVariable(originVariable)).port()));
        newest = showTab<NewestImageView>(0);
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        QPushButton *retry = newest->notice()->retryButton();
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(newestGrid(router()) && newestGrid(router())->model()->rowCount() > 0,
                                 10000);
        QTRY_VERIFY(!newest->notice()->isVisible());
        // Clicked, it went with the notice and the focus moved on: no ring
        // for a pointer user.
        QCoreApplication::processEvents();
        QCOMPARE(m_frame->screens()->focusRing()->target(), nullptr);
        tell("first draft " + QByteArray::number(id) + ' ' + DraftImageProvider::defaultPath().toUtf8());
    }
};

// The catalog without its host: what was seen before is shown from the disk
// cache, pages open and can be colored and saved, and the cache's faults
// (an answer gone bad, a directory that cannot be written) never show.
class TestOffline : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    static void addRoutes(ScreenFrame &frame)
    {
        for (const RouteDefinition &r : AppPages::routes())
            frame.router()->addRoute(r);
    }

    // Stops the server; the app keeps asking at its address.
    static void stop(std::unique_ptr<CatalogTestServer> &server)
    {
        const QString origin = server->origin();
        server.reset();
        QVERIFY(CatalogOrigin::setOrigin(origin, nullptr));
    }

    // Runs a process of this test as the run `part` of the app, with the
    // event loop going (the catalog service answers from it) until it ends;
    // true when it ended with 0. `output` gets all it wrote.
    static bool runApp(const QString &part, QProcessEnvironment env, QByteArray &output)
    {
        env.insert(runVariable, part);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QSignalSpy finished(&child, &QProcess::finished);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForStarted()) {
            output = "could not start: " + child.errorString().toUtf8();
            return false;
        }
        if (finished.isEmpty() && !finished.wait(120'000)) {
            child.kill();
            child.waitForFinished();
            output = child.readAll() + "\n(ended: it ran for two minutes)";
            return false;
        }
        output = child.readAll();
        return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }

    // The newest list as a fresh controller fetches it.
    static int newestCount()
    {
        NewestImageController c;
        QSignalSpy finished(&c, &NewestImageController::firstFetchFinished);
        c.onInit();
        if (!finished.wait(10000) && finished.isEmpty())
            return -1;
        return int(c.images().size());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Cache, drafts and settings of this run only.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        QCoreApplication::setOrganizationName("Kelvory");
        QCoreApplication::setApplicationName("Kelvory");
        TestSupport::useAppTextsInEnglish();
        SharedPreference::init();
    }

    void init() { ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi); }

    // A page browsed in one run of the app is there in the next: the host
    // gone and the app started anew on the same folders, the newest tab
    // shows the same pages with the same pictures, says the app is offline,
    // and the page opens, takes a fill and a stroke and saves its draft.
    void seenPagesWorkAfterARestartWithoutTheHost()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        auto catalog = std::make_unique<LocalCatalogService>();
        QVERIFY(catalog->listen());
        const quint16 port = catalog->port();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert(originVariable, catalog->origin());

        QByteArray output;
        QVERIFY2(runApp("browse", env, output), output.constData());
        const std::optional<QByteArray> seenLine = lineAfter(output, "seen ");
        QVERIFY2(seenLine, output.constData());
        const std::optional<Sight> seen = Sight::fromText(*seenLine);
        QVERIFY2(seen, seenLine->constData());
        QVERIFY(seen->rows >= seen->shown && seen->shown > 0 && seen->page > 0);
        QCOMPARE(seen->centres.size(), seen->shown);

        catalog.reset();
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!probe.waitForConnected(10000));
        QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);

        env.insert(seenVariable, QString::fromUtf8(*seenLine));
        output.clear();
        QVERIFY2(runApp("offline", env, output), output.constData());
        const std::optional<QByteArray> shownLine = lineAfter(output, "shown ");
        QVERIFY2(shownLine, output.constData());
        const std::optional<Sight> shown = Sight::fromText(*shownLine);
        QVERIFY2(shown, shownLine->constData());
        QCOMPARE(shown->rows, seen->rows);
        QCOMPARE(shown->page, seen->page);
        QCOMPARE(shown->centres, seen->centres.mid(0, shown->shown));
        QCOMPARE(shown->tiles, seen->tiles.mid(0, shown->shown));
        // The draft is in the store on disk once that run has ended.
        const std::optional<QByteArray> draft = lineAfter(output, "draft ");
        QVERIFY2(draft, output.constData());
        const QString saved = QString::fromUtf8(*draft);
        QCOMPARE(saved.section(' ', 0, 0).toLongLong(), seen->page);
        const QString store = saved.section(' ', 1);
        QVERIFY2(store.startsWith(home.path() + "/data/"), qPrintable(store));
        DraftImageProvider drafts(store);
        QVERIFY(hasDraft(drafts, seen->page));
    }

    // The first start of a copy offline (the host refusing connections,
    // nothing kept): there is something to color, and it is kept.
    void firstStartOfflineHasPagesToColor()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        quint16 port = 0;
        {
            LocalCatalogService gone;
            QVERIFY(gone.listen());
            port = gone.port();
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert(originVariable, QStringLiteral("http://127.0.0.1:%1").arg(port));
        QByteArray output;
        QVERIFY2(runApp("first", env, output), output.constData());
        const std::optional<QByteArray> told = lineAfter(output, "newest told in ");
        QVERIFY2(told, output.constData());
        qInfo("first start offline: the notice and the built-in book after %s", told->constData());
        const std::optional<QByteArray> draft = lineAfter(output, "first draft ");
        QVERIFY2(draft, output.constData());
        const QString saved = QString::fromUtf8(*draft);
        DraftImageProvider drafts(saved.section(' ', 1));
        QVERIFY(hasDraft(drafts, saved.section(' ', 0, 0).toLongLong()));
    }

    // A page whose background picture cannot be had opens on a plain white
    // area of the page picture's proportions, and can be colored and saved.
    void pageWithoutBackgroundOpensOnPlainArea()
    {
        auto server = std::make_unique<CatalogTestServer>();
        QVERIFY(server->start());
        QJsonObject record = CatalogTestServer::record(77);
        record.insert("image_url", server->origin() + "/thumb.png");
        record.insert("coloring_url", server->origin() + "/page.png");
        server->on("/api/v1/coloring_images", ScriptedReply::json(CatalogTestServer::page({record}, 1)));
        QImage clear(300, 400, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        ScriptedReply picture;
        picture.body = TestSupport::pngOf(clear);
        picture.contentType = "image/png";
        server->on("/thumb.png", picture);
        server->on("/page.png", picture);
        // The background's address is left unanswered (404).

        ScreenFrame frame;
        frame.resize(1000, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        addRoutes(frame);
        frame.router()->toNamed("/home");
        auto *home = qobject_cast<HomeView *>(frame.router()->currentPage());
        CatalogGridView *grid = nullptr;
        QTRY_VERIFY((grid = home->page(0)->findChild<CatalogGridView *>()));
        QTRY_VERIFY_WITH_TIMEOUT(grid->model() && grid->model()->rowCount() == 1, 10000);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
        QTRY_COMPARE(frame.router()->currentRouteName(), QString("/PaintWidget"));
        auto *paint = qobject_cast<PaintWidget *>(frame.router()->currentPage());
        QVERIFY(paint);
        QTRY_VERIFY_WITH_TIMEOUT(paint->backgroundImage().has_value(), 10000);
        QCOMPARE(paint->backgroundImage()->size(), QSize(300, 400));
        QCOMPARE(paint->backgroundImage()->pixelColor(150, 200), QColor(Qt::white));
        QVERIFY(!server->requestsTo(QString::fromUtf8(BuildSettings::backgroundPath)).isEmpty());
        colorAndSave(frame, paint);
    }

    // A kept answer that no longer reads is not shown, and is dropped from
    // the cache.
    void unreadableKeptAnswerIsDropped_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("not JSON") << QByteArray(R"({"coloring_images": [{"id": 1,)");
        QTest::newRow("no list") << QByteArray(R"({"pagination": {"total_pages": 1}, "coloring_images": 7})");
    }
    void unreadableKeptAnswerIsDropped()
    {
        QFETCH(QByteArray, kept);
        auto server = std::make_unique<CatalogTestServer>();
        QVERIFY(server->start());
        server->on("/api/v1/coloring_images",
                   ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 3), 1)));
        QCOMPARE(newestCount(), 3);
        QCOMPARE(server->requests().size(), 1);
        const RecordedRequest asked = server->requests().first();
        const QUrl url(server->origin() + asked.path + "?" + QString::fromLatin1(asked.rawQuery));

        // The kept answer goes bad on disk.
        {
            QNetworkDiskCache cache;
            cache.setCacheDirectory(DioHelper::instance().cacheDirectory());
            const QNetworkCacheMetaData meta = cache.metaData(url);
            QVERIFY2(meta.isValid(), qPrintable(url.toString()));
            QIODevice *device = cache.prepare(meta);
            QVERIFY(device);
            device->write(kept);
            cache.insert(device);
        }
        stop(server);
        QCOMPARE(newestCount(), 0);
        // Dropped on the catalog's network thread, once the answer was read.
        auto stillKept = [url] {
            QNetworkDiskCache cache;
            cache.setCacheDirectory(DioHelper::instance().cacheDirectory());
            return cache.metaData(url).isValid();
        };
        QTRY_VERIFY(!stillKept());
    }

    // A cache directory that cannot be written: lists and pictures come from
    // the host as without a cache; without the host nothing is kept to show.
    void unwritableCacheDirectory_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only directory") << QString("read-only");
        QTest::newRow("below a file") << QString("below a file");
    }
    void unwritableCacheDirectory()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString cacheDir;
        if (kind == QLatin1String("read-only")) {
            cacheDir = dir.filePath("cache");
            QVERIFY(QDir().mkpath(cacheDir));
            QVERIFY(QFile::setPermissions(cacheDir, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            QFile file(dir.filePath("file"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            cacheDir = file.fileName() + "/cache";
        }
        auto restore = qScopeGuard([cacheDir] {
            DioHelper::instance().setCacheDirectory(QString());
            QFile::setPermissions(cacheDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        DioHelper::instance().setCacheDirectory(cacheDir + "/catalog");

        auto server = std::make_unique<CatalogTestServer>();
        QVERIFY(server->start());
        server->on("/api/v1/coloring_images",
                   ScriptedReply::json(CatalogTestServer::page(CatalogTestServer::records(1, 3), 1)));
        QImage blue(40, 50, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        ScriptedReply picture;
        picture.body = TestSupport::pngOf(blue);
        picture.contentType = "image/png";
        server->on("/p.png", picture);
        const QUrl pictureUrl(server->origin() + "/p.png");
        auto loadPicture = [&] {
            NetworkImageLoader loader(cacheDir + "/images");
            QImage image;
            QString error;
            bool done = false;
            loader.load(pictureUrl, &loader, [&](const QImage &i, const QString &e) {
                image = i;
                error = e;
                done = true;
            });
            [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 10000); }();
            return std::pair{image, error};
        };

        QCOMPARE(newestCount(), 3);
        const auto [image, error] = loadPicture();
        QCOMPARE(error, QString());
        QCOMPARE(image.pixelColor(20, 25), QColor(Qt::blue));

        // (a read-only directory still takes writes from an administrator)
        if (kind == QLatin1String("read-only"))
            return;
        stop(server);
        QCOMPARE(newestCount(), 0);
        const auto [none, failure] = loadPicture();
        QVERIFY(none.isNull());
        QVERIFY(!failure.isEmpty());
    }
};

// Runs TestOffline, or in a process it started, the run of the app it asked for.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN has it
    QTEST_SET_MAIN_SOURCE_PATH
    const QString part = qEnvironmentVariable(runVariable);
    if (!part.isEmpty()) {
        AppRun run;
        return QTest::qExec(&run, {QCoreApplication::applicationFilePath(), part});
    }
    TestOffline test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_offline.moc"
