#pragma once
// Where work off the UI thread runs: one policy for the whole process.
//
// - Never on Qt's global pool. The raster engine splits smooth scaling and
//   image conversions over it and the UI thread waits for the slices, so a
//   long job queued there stalls painting.
// - One shared pool per kind of work below; the number of threads of each
//   is set here and nowhere else. Together they leave a core to the UI
//   thread, and they bound how many threads (each with a heap of its own)
//   and how many document-sized buffers exist at any one time.
// - A worker hands back what the UI needs (a decoded picture along with its
//   encoded bytes, say): the UI thread only shows it.
// - What may only be used on the thread that made it keeps a thread of its
//   own: the draft database's connection and a PDF book's document.
#include <QThreadPool>

namespace WorkerPools {
enum class Work {
    // Pictures decoded to be shown: tiles, catalog pictures, pages and
    // drafts reopened. Short and many; behind the UI thread in priority.
    Decode,
    // Whole drawings rendered, encoded, printed or exported, pages cleaned
    // up, drawings played back. Each job holds a few document-sized
    // buffers, so only two run at once.
    Render,
    // A page's line analysis for the fill, one at a time: it spreads its
    // own steps over several cores.
    Analysis,
    // Files read and written: pages opened, pictures put in the gallery.
    Files,
    // Slices of one job spread over every spare core (a print's bands, say),
    // waited for by the job on its own pool. Work here never waits for work
    // here, so the slices cannot starve each other.
    Slices,
};

QThreadPool *pool(Work work);
// How many threads `work` runs on at most.
int threadsFor(Work work);
} // namespace WorkerPools
