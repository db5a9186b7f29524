// Memory over many coloring visits: open a page from the newest tab, draw
// two strokes, leave through the leave dialog's discard (which opens a new
// home screen), again and again. Prints the process's resident memory after
// 5 and after N visits (default 50), offscreen, on the local catalog.
//   bench_coloring_visits [VISITS]
// Last line: "summary: rss_after_5=A MB rss_after_N=B MB growth=C MB".
#include "app/helper/shared_preference_helper.h"
#include "app/modules/home/views/home_view.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/routes/app_pages.h"
#include "catalog_server/local_catalog_service.h"
#include "config/catalog_origin.h"
#include "config/translation/app_translation.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/connectivity_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <functional>

#ifdef Q_OS_WIN
#include <psapi.h>
#include <windows.h>
#endif

namespace {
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

// The condition is tested before the clock, so one that already holds returns without handling
// events. It runs again on each pass and may hand out what it found through captured variables, as
// visit does.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000)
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

// With no event loop running, processEvents alone can leave deleteLater objects queued, and they
// would count as memory still in use; hence the explicit call at the end.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Let deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void send(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // sendEvent delivers before it returns, so the event can live on the stack. buttons is the
    // state after the event, hence none for a release.
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget *w, QPoint from, QPoint to)
{
    send(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Multiplying before dividing makes step 10 land exactly on the end: from (30, 40) to (430,
    // 60) the moves start at (70, 42).
    for (int i = 1; i <= 10; ++i)
        send(w, QEvent::MouseMove, from + (to - from) * i / 10, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void click(QWidget *w, QPoint at)
{
    send(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// One visit from the home screen on top; false when a step did not happen.
bool visit(Router *router)
{
    auto *home = qobject_cast<HomeView *>(router->currentPage());
    if (!home)
        return false;
    // The first tab's item view is made once the window has shown its first frame.
    CatalogGridView *grid = nullptr;
    // The search is repeated on each pass because the grid may not exist yet. A row is needed too,
    // as the click goes to tile 0.
    if (!home->page(0) || !waitFor([&] {
            grid = home->page(0)->findChild<CatalogGridView *>();
            return grid && grid->model() && grid->model()->rowCount() > 0;
        }))
        return false;
    click(grid->viewport(), grid->tileRect(0).center());
    // The page opens once the store has said whether it has a draft.
    PaintWidget *paint = nullptr;
    if (!waitFor([&] { return (paint = qobject_cast<PaintWidget *>(router->currentPage())) != nullptr; }) ||
        !waitFor([paint] {
            // The strokes are placed from the view's edges, so its width must be set first; at 101
            // pixels the first one still runs from x 30 to 71.
            return paint->backgroundImage().has_value() && paint->painterView()->width() > 100;
        }))
        return false;
    QuilloPainter *view = paint->painterView();
    drag(view, QPoint(30, 40), QPoint(view->width() - 30, 60));
    drag(view, QPoint(40, view->height() - 40), QPoint(view->width() / 2, view->height() / 2));
    paint->backButton()->click();
    // No events are pumped after the back button, so the dialog must be open by the time click()
    // returns.
    auto *discard =
        router->isDialogOpen() ? router->currentPage()->findChild<QPushButton *>("discard") : nullptr;
    if (!discard)
        return false;
    discard->click();
    return router->currentRouteName() == QLatin1String("/home");
}
} // namespace

int main(int argc, char **argv)
{
    // Declared first, so it is destroyed after everything that may write in it. The variables must
    // be set before SharedPreference::init().
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QString::fromLatin1(name)).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kelvory"));
    QCoreApplication::setApplicationName(QStringLiteral("Kelvory"));
    // At least 6, so that the reading after visit 5 precedes the last one; an argument of 3 gives
    // 6.
    const int visits = argc > 1 ? std::max(6, atoi(argv[1])) : 50;

    auto &texts = TranslationService::instance();
    texts.setKeys(AppTranslation().keys());
    texts.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    texts.setFallbackLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    SharedPreference::init();
    ConnectivityService::instance()->setOverride(ConnectivityService::Kind::Wifi);
    LocalCatalogService catalog;
    // origin() is asked only once listen() has succeeded.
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

    double afterFive = 0;
    for (int i = 1; i <= visits; ++i) {
        if (!visit(router)) {
            std::fprintf(stderr, "visit %d did not complete (route %s)\n", i,
                         qPrintable(router->currentRouteName()));
            return 1;
        }
        settle(150);
        // A routes figure that rises between the two readings shows pages left on the router's
        // stack.
        if (i == 5 || i == visits) {
            settle(500);
            const double rss = residentMegabytes();
            std::printf("after %d visits: rss=%.1f MB, routes=%d\n", i, rss, router->stackSize());
            if (i == 5)
                afterFive = rss;
        }
    }
    const double last = residentMegabytes();
    std::printf("summary: rss_after_5=%.1f MB rss_after_%d=%.1f MB growth=%.1f MB\n", afterFive, visits, last,
                last - afterFive);
    return 0;
}
