#pragma once
#include <functional>

class QThreadPool;

// Work cut into parts and spread over the cores: the one way the engine
// spreads one job over threads (the fill's line analysis, the passes of a
// scan's cleanup). The calling thread takes parts too; the helpers come from
// WorkerPools' slices pool.
namespace ParallelParts {
// The pool the helpers come from: a thread for each spare core.
QThreadPool *pool();
// How many threads a job may be spread over: the caller and the helpers.
int threads();
// Runs work(part) for every part 0 .. parts - 1 on the calling thread and on
// those of the pool's threads that are free then; returns once all are done.
// It never waits for a thread to come free, so it may run while the pool is
// busy with other such work.
void run(int parts, const std::function<void(int part)> &work);
} // namespace ParallelParts
