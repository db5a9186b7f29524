/*
 * Shares out numbered parts of a job between the calling thread and pool helpers, each taking the
 * next number from one counter until none remain.
 */
#include "painter/fill/parallel_parts.h"
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>

namespace {
struct Helpers : QThreadPool {
    Helpers()
    {
        setObjectName(QStringLiteral("fill-parts"));
        setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    }
};
} // namespace

QThreadPool *ParallelParts::pool()
{
    static Helpers helpers;
    return &helpers;
}

void ParallelParts::run(int parts, const std::function<void(int part)> &work)
{
    std::atomic<int> next{0};
    auto drain = [&] {
        for (int part; (part = next.fetch_add(1, std::memory_order_relaxed)) < parts;)
            work(part);
    };
    QSemaphore done;
    int helpers = 0;
    // tryStart fails when no thread is free; the caller's own drain still finishes the parts.
    while (helpers < parts - 1 && pool()->tryStart([&] {
        drain();
        done.release();
    }))
        ++helpers;
    drain();
    // Helpers use this call's locals, so wait for each one started.
    done.acquire(helpers);
}
