#include "runtime/worker_pools.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <array>

namespace {
struct Policy {
    const char *name;
    int threads;
    QThread::Priority priority;
};

// One core stays for the UI thread.
int spareCores()
{
    return qMax(1, QThread::idealThreadCount() - 1);
}

Policy policyOf(WorkerPools::Work work)
{
    using W = WorkerPools::Work;
    switch (work) {
    case W::Decode:
        return {"kelvory-decode", qMin(spareCores(), 4), QThread::LowPriority};
    case W::Render:
        return {"kelvory-render", qMin(spareCores(), 2), QThread::NormalPriority};
    case W::Analysis:
        return {"kelvory-analysis", 1, QThread::NormalPriority};
    case W::Files:
        return {"kelvory-files", qMin(spareCores(), 2), QThread::NormalPriority};
    case W::Slices:
        return {"kelvory-slices", spareCores(), QThread::NormalPriority};
    }
    return {"kelvory-worker", 1, QThread::NormalPriority};
}

constexpr int kKinds = int(WorkerPools::Work::Slices) + 1;
std::array<QThreadPool *, kKinds> s_pools{};
// Pools may be asked for from any thread.
QBasicMutex s_mutex;

// The pools go with the application, waiting for what still runs, while
// everything their work uses is still there.
void deletePools()
{
    std::array<QThreadPool *, kKinds> pools{};
    {
        // Not held while waiting: the work may ask for a pool.
        const QMutexLocker lock(&s_mutex);
        std::swap(pools, s_pools);
    }
    for (QThreadPool *pool : pools)
        delete pool;
}
} // namespace

QThreadPool *WorkerPools::pool(Work work)
{
    const QMutexLocker lock(&s_mutex);
    QThreadPool *&pool = s_pools[std::size_t(work)];
    if (!pool) {
        static const bool registered = [] {
            qAddPostRoutine(deletePools);
            return true;
        }();
        Q_UNUSED(registered);
        const Policy policy = policyOf(work);
        pool = new QThreadPool;
        pool->setObjectName(QString::fromLatin1(policy.name));
        pool->setMaxThreadCount(policy.threads);
        pool->setThreadPriority(policy.priority);
    }
    return pool;
}

int WorkerPools::threadsFor(Work work)
{
    return policyOf(work).threads;
}
