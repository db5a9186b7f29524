#pragma once
// The line analysis of the page a coloring screen shows, for its fill: the
// page picture laid into the document where the document shows it, analysed
// off the UI thread on a pool of its own as soon as the page is in place.
//
// The analyses of the last few pages are kept, and one under way is shared:
// coming back to a page (leaving and reopening it) does not analyse it again.
// One pushed out of those kept while unfinished is cancelled, so a new page's
// analysis waits behind one other at most. Used from the UI thread only.
#include "app/helper/cache_budgets.h"
#include "painter/fill/line_analysis.h"

#include <QFuture>
#include <QImage>
#include <QRectF>
#include <QSize>

class PageLineAnalysis {
public:
    // Pages whose analyses are kept.
    static constexpr int kKept = CacheBudgets::lineAnalysesKept;

    // The analysis of `picture` laid at `pageRect` in a document of
    // `documentSize`, for the page `pageId`.
    static QFuture<LineAnalysisPtr> forPage(qint64 pageId, const QImage &picture, const QRectF &pageRect,
                                            const QSize &documentSize);
    // The page picture as the document holds it: at `pageRect`, smoothly
    // scaled, transparent around it, and its edge drawn as a line where it
    // does not fill the document.
    static QImage pageInDocument(const QImage &picture, const QRectF &pageRect, const QSize &documentSize);

    // How many analyses were started (not found kept): for tests.
    static int started();
    static void clear();
};
