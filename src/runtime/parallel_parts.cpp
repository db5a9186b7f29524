/*
 * Spreads numbered parts over the caller and the pool threads free at that moment, all drawing
 * from one shared counter.
 */
#include "runtime/parallel_parts.h"
#include "runtime/worker_pools.h"
#include <QSemaphore>
#include <QThreadPool>
#include <atomic>

QThreadPool *ParallelParts::pool()
{
    return WorkerPools::pool(WorkerPools::Work::Slices);
}

int ParallelParts::threads()
{
    return WorkerPools::threadsFor(WorkerPools::Work::Slices) + 1;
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
    while (helpers < parts - 1 && pool()->tryStart([&] {
        drain();
        done.release();
    }))
        ++helpers;
    drain();
    // The helpers use this call's locals by reference, so it must not return before each has
    // released once.
    done.acquire(helpers);
}
