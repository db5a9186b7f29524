// Time from process start to the first painted frame of the home screen,
// against the same figure for a program that shows one empty Qt window.
// Both run offscreen, in turns, with the local catalog service on loopback.
// Last line: "summary: startup_ratio=X" (median of Kelvory / median of the
// minimal program).
#include "catalog_server/local_catalog_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
// Milliseconds until the program printed "first-frame", or -1.
double timeToFirstFrame(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    double result = -1;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (result < 0 && process.readAllStandardOutput().contains("first-frame")) {
            result = clock.nsecsElapsed() / 1e6;
        }
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    clock.start();
    process.start(program, args);
    loop.exec();
    if (result < 0)
        std::fprintf(stderr, "%s: exit %d\n%s\n", qPrintable(program), process.exitCode(),
                     process.readAllStandardError().constData());
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return result;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(10, atoi(argv[1])) : 31;
    LocalCatalogService catalog;
    if (!catalog.listen()) {
        std::fprintf(stderr, "cannot start the local catalog\n");
        return 1;
    }
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("KELVORY_EXIT_AFTER_FIRST_FRAME", "1");

    const QString kelvory = QStringLiteral(KELVORY_BINARY);
    const QString minimal = QStringLiteral(MINIMAL_BINARY);
    const QStringList kelvoryArgs{"--catalog-origin", catalog.origin()};
    // One warm-up run of each so both start from a warm disk cache.
    timeToFirstFrame(kelvory, kelvoryArgs, env);
    timeToFirstFrame(minimal, {}, env);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        const double k = timeToFirstFrame(kelvory, kelvoryArgs, env);
        const double m = timeToFirstFrame(minimal, {}, env);
        if (k < 0 || m < 0) {
            std::fprintf(stderr, "run %d: no first frame (kelvory %.1f, minimal %.1f)\n", i, k, m);
            return 1;
        }
        a.push_back(k);
        b.push_back(m);
        std::printf("run %2d: kelvory=%.1f ms minimal=%.1f ms\n", i + 1, k, m);
    }
    const double mk = median(a), mm = median(b);
    std::printf("median: kelvory=%.1f ms minimal=%.1f ms (%d runs each)\n", mk, mm, runs);
    std::printf("summary: startup_ratio=%.2f\n", mk / mm);
    return 0;
}
