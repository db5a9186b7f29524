// Memory over many coloring visits, made as a user makes them: from the
// newest tab of the home screen open a page (a different one each time, over
// at least 16 distinct pages of the local catalog), fill a region, draw three
// strokes, save with Ctrl+S, leave. Offscreen, in a fresh profile.
//
// Prints the process's resident memory after 10, 20, 40 and 60 visits (or
// the given count) and how much it grew between visit 20 and the last.
//   bench_coloring_visits [VISITS] [--trim]
// --trim: at each measuring point also gives the memory the C allocator
// holds free for reuse back to the system (glibc only), and prints the
// resident memory after that: what is left is what the visits still hold.
// Last line: "summary: rss_after_10=.. rss_after_20=.. rss_after_40=..
// rss_after_60=.. growth_20_60_mb=.." (megabytes).
#include "app/app_startup.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/paint/draft_saver.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/routes/app_pages.h"
#include "catalog_server/line_art.h"
#include "catalog_server/local_catalog_service.h"
#include "config/catalog_origin.h"
#include "config/translation/app_translation.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/connectivity_service.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <functional>

#ifdef Q_OS_WIN
#include <psapi.h>
#include <windows.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr int kDistinctPages = 20;
constexpr int kReportAt[] = {10, 20, 40, 60};

// Works the real screens with made-up mouse events. main never enters an event loop, so waitFor
// and settle pump events between steps. visit needs the home screen on top and succeeds only if it
// is on top again, so each visit starts where the last one ended. After each visit settle lets
// discarded pages go before memory is read; a failed visit ends the run without a summary. The
// reading is -1 when the system gives none.
double residentMegabytes()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return counters.WorkingSetSize / (1024.0 * 1024.0);
    return -1;
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:   204800 kB" loses its six-character label and is trimmed to "204800 kB"; the
        // first word divided by 1024 gives 200 MB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
#endif
}

// Runs the event loop until `done` holds; false when it did not within the
// time allowed (a step of the visit did not happen).
bool waitFor(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Pages for the catalog: the service's own drawings, each as it is, mirrored
// and turned upside down with a frame, so that every visit shows another page.
bool writePages(const QString &folder)
{
    const auto &drawings = LineArt::builtIns();
    for (int k = 0; k < kDistinctPages; ++k) {
        QImage page = LineArt::onWhite(LineArt::render(QString(), k % drawings.size(), QSize(1000, 1400)));
        if (page.isNull())
            return false;
        const int variant = k / int(drawings.size());
        if (variant == 1)
            page = page.mirrored(true, false);
        if (variant == 2) {
            page = page.mirrored(true, true);
            QPainter p(&page);
            p.setPen(QPen(Qt::black, 8));
            p.drawRect(page.rect().adjusted(30, 30, -30, -30));
        }
        if (!page.save(QStringLiteral("%1/page_%2.png").arg(folder).arg(k, 2, 10, QLatin1Char('0'))))
            return false;
    }
    return true;
}

void drag(QWidget *w, QPoint from, QPoint to)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 12; ++i)
        QTest::mouseMove(w, from + (to - from) * i / 12);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
}

// A view point over a large free region of the page, for the fill.
std::optional<QPoint> fillPoint(QuilloPainter *view)
{
    const LineAnalysisPtr &analysis = view->fillTool()->analysis();
    if (!analysis)
        return std::nullopt;
    const LineAnalysis::Regions &regions = analysis->regions(view->controller()->fillGapClosing());
    const QSize size = analysis->size();
    for (int gy = 2; gy < 10; ++gy) {
        for (int gx = 2; gx < 8; ++gx) {
            const int x = size.width() * gx / 10, y = size.height() * gy / 12;
            const std::int32_t basin = analysis->basinAt(x, y);
            if (basin < 0)
                continue;
            const std::int32_t region = regions.regionOfBasin[basin];
            // Neither the page's surround nor a speck.
            if (regions.area[region] > qint64(size.width()) * size.height() / 2 ||
                regions.area[region] < 2000)
                continue;
            const QPoint at = view->toViewCoordinates(QPointF(x, y)).toPoint();
            if (view->rect().contains(at))
                return at;
        }
    }
    return std::nullopt;
}

// One visit from the home screen on top; the step that did not happen
// otherwise.
// The newest tab's grid once it lists more than `row` tiles; null when it
// does not.
CatalogGridView *newestGrid(Router *router, int row)
{
    auto *home = qobject_cast<HomeView *>(router->currentPage());
    CatalogGridView *grid = nullptr;
    if (!home || !home->page(0) || !waitFor([&] {
            grid = home->page(0)->findChild<CatalogGridView *>();
            return grid && grid->model() && grid->model()->rowCount() > row;
        }))
        return nullptr;
    return grid;
}

QString visit(Router *router, int row)
{
    CatalogGridView *grid = newestGrid(router, row);
    if (!grid)
        return QStringLiteral("no tile %1 on the newest tab of the home screen").arg(row);
    // Scrolled to, then tapped.
    grid->setCurrentIndex(grid->model()->index(row, 0));
    const QRect tile = grid->tileRect(row);
    if (!grid->viewport()->rect().contains(tile.center()))
        return QStringLiteral("tile %1 not in view").arg(row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, tile.center());

    QPointer<PaintWidget> paint;
    if (!waitFor([&] { return (paint = qobject_cast<PaintWidget *>(router->currentPage())) != nullptr; }) ||
        !waitFor([&] {
            return paint->isContentReady() && paint->backgroundImage().has_value() &&
                   paint->painterView()->width() > 100 && paint->painterView()->isEnabled();
        }))
        return QStringLiteral("the coloring screen did not open");
    QuilloPainter *view = paint->painterView();
    PainterController *controller = paint->controller();

    // A fill, once the page's lines are known.
    // A page saved before reopens with its drawing (one layer beneath).
    const qsizetype before = controller->drawables().size();
    QTest::mouseClick(paint->fillButton(), Qt::LeftButton);
    std::optional<QPoint> at;
    if (!waitFor([&] { return (at = fillPoint(view)).has_value(); }))
        return QStringLiteral("no free region to fill");
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, *at);
    if (!waitFor([&] { return controller->drawables().size() == before + 1; }))
        return QStringLiteral("the fill did not happen");

    // Three strokes.
    QTest::mouseClick(paint->drawButton(), Qt::LeftButton);
    const int w = view->width(), h = view->height();
    drag(view, QPoint(w / 5, h / 4), QPoint(w * 4 / 5, h / 3));
    drag(view, QPoint(w / 4, h * 3 / 4), QPoint(w / 2, h / 2));
    drag(view, QPoint(w * 3 / 4, h / 5), QPoint(w / 3, h * 4 / 5));
    if (controller->drawables().size() != before + 4)
        return QStringLiteral("%1 drawables after the strokes").arg(controller->drawables().size() - before);

    // Ctrl+S, and the save stored.
    QTest::keyClick(paint, Qt::Key_S, Qt::ControlModifier);
    if (!waitFor([&] { return !paint->hasChanges() && DraftSaver::instance().pendingSaves() == 0; }))
        return QStringLiteral("the save did not finish");

    // Leave: nothing unsaved, so at once; a first back closes the saved
    // notice while it shows.
    NoticeService *notices = NoticeService::instance();
    if (notices && notices->isBarShown()) {
        QTest::mouseClick(paint->backButton(), Qt::LeftButton);
        if (!waitFor([&] { return !notices->isBarShown(); }))
            return QStringLiteral("the saved notice did not close");
    }
    QTest::mouseClick(paint->backButton(), Qt::LeftButton);
    if (!waitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !paint && router->currentRouteName() == QLatin1String("/home");
        }))
        return QStringLiteral("did not leave the coloring screen (route %1)").arg(router->currentRouteName());
    return {};
}

void trimFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the executable starts: the heap policy, names, style.
    AppStartup::prepareApplication();
    int visits = 60;
    bool trim = false;
    for (const QString &arg : QCoreApplication::arguments().mid(1)) {
        if (arg == QLatin1String("--trim"))
            trim = true;
        else
            visits = std::max(20, arg.toInt());
    }

    const QString pages = home.path() + QStringLiteral("/pages");
    if (!QDir().mkpath(pages) || !writePages(pages)) {
        std::fprintf(stderr, "cannot write the catalog's pages\n");
        return 1;
    }
    auto &texts = TranslationService::instance();
    texts.setKeys(AppTranslation().keys());
    texts.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    texts.setFallbackLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    SharedPreference::init();
    ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
    LocalCatalogService catalog(pages);
    if (!catalog.isValid() || catalog.library().pictures().size() < kDistinctPages) {
        std::fprintf(stderr, "the local catalog does not take the pages: %s\n",
                     qPrintable(catalog.errorString()));
        return 1;
    }
    catalog.setPageSize(kDistinctPages);
    if (!catalog.listen() || !CatalogOrigin::setOrigin(catalog.origin(), nullptr)) {
        std::fprintf(stderr, "cannot start the local catalog\n");
        return 1;
    }

    ScreenFrame frame;
    frame.resize(1000, 800);
    frame.show();
    Router *router = frame.router();
    for (const RouteDefinition &r : AppPages::routes())
        router->addRoute(r);
    router->toNamed(QStringLiteral("/home"));
    std::printf("visits=%d distinct_pages=%d\n", visits, kDistinctPages);
    if (!newestGrid(router, kDistinctPages - 1)) {
        std::fprintf(stderr, "the newest tab does not list the pages\n");
        return 1;
    }
    std::printf("home screen listed: rss=%.1f MB\n", residentMegabytes());

    QList<QPair<int, double>> rows;
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= visits; ++i) {
        const QString failed = visit(router, (i - 1) % kDistinctPages);
        if (!failed.isEmpty()) {
            std::fprintf(stderr, "visit %d: %s\n", i, qPrintable(failed));
            return 1;
        }
        const bool report =
            std::find(std::begin(kReportAt), std::end(kReportAt), i) != std::end(kReportAt) || i == visits;
        if (!report)
            continue;
        const double rss = residentMegabytes();
        std::printf("after %d visits: rss=%.1f MB", i, rss);
        if (trim) {
            trimFreeMemory();
            std::printf(", after giving back free heap: %.1f MB", residentMegabytes());
        }
        std::printf(" (%.1f s)\n", clock.elapsed() / 1000.0);
        std::fflush(stdout);
        rows.append({i, rss});
    }
    auto at = [&rows](int visit) {
        for (const auto &[i, rss] : rows)
            if (i == visit)
                return rss;
        return -1.0;
    };
    std::printf("summary:");
    for (const auto &[i, rss] : rows)
        std::printf(" rss_after_%d=%.1f", i, rss);
    std::printf(" growth_20_60_mb=%.1f\n", rows.last().second - at(20));
    return 0;
}
