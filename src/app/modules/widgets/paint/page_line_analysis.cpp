#include "app/modules/widgets/paint/page_line_analysis.h"

#include "runtime/worker_pools.h"

#include <QList>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace {
struct Kept {
    qint64 pageId;
    qint64 pictureKey;
    QSize documentSize;
    QRectF pageRect;
    QFuture<LineAnalysisPtr> analysis;
};

// Newest first.
QList<Kept> &kept()
{
    static QList<Kept> list;
    return list;
}

int &startedCount()
{
    static int count = 0;
    return count;
}
} // namespace

QImage PageLineAnalysis::pageInDocument(const QImage &picture, const QRectF &pageRect,
                                        const QSize &documentSize)
{
    QImage page(documentSize, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(pageRect, picture);
    // The picture's edge bounds its regions like a line: a map cut off at
    // the edge of its picture fills up to that edge, not into the margin.
    const QRect edge = pageRect.toAlignedRect() & page.rect();
    if (edge != page.rect()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawRect(QRect(edge.left(), edge.top(), edge.width(), 1));
        p.drawRect(QRect(edge.left(), edge.bottom(), edge.width(), 1));
        p.drawRect(QRect(edge.left(), edge.top(), 1, edge.height()));
        p.drawRect(QRect(edge.right(), edge.top(), 1, edge.height()));
    }
    return page;
}

QFuture<LineAnalysisPtr> PageLineAnalysis::forPage(qint64 pageId, const QImage &picture,
                                                   const QRectF &pageRect, const QSize &documentSize)
{
    // By the picture itself: the image loader hands the same picture out
    // again for the same page, and one id may show another picture (a
    // draft's stored copy is analysed anew).
    const qint64 pictureKey = picture.cacheKey();
    QList<Kept> &list = kept();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].pageId == pageId && list[i].pictureKey == pictureKey &&
            list[i].documentSize == documentSize && list[i].pageRect == pageRect &&
            !list[i].analysis.isCanceled()) {
            list.move(i, 0);
            return list.first().analysis;
        }
    }
    ++startedCount();
    QFuture<LineAnalysisPtr> analysis =
        QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Analysis),
                          [picture, pageRect, documentSize](QPromise<LineAnalysisPtr> &promise) {
                              if (promise.isCanceled())
                                  return;
                              LineAnalysisPtr result =
                                  LineAnalysis::analyze(pageInDocument(picture, pageRect, documentSize),
                                                        [&promise] { return promise.isCanceled(); });
                              if (result)
                                  promise.addResult(std::move(result));
                          });
    list.prepend(Kept{pageId, pictureKey, documentSize, pageRect, analysis});
    while (list.size() > kKept) {
        // Dropped unfinished: nobody waits for it any more.
        list.last().analysis.cancel();
        list.removeLast();
    }
    return analysis;
}

int PageLineAnalysis::started()
{
    return startedCount();
}

void PageLineAnalysis::clear()
{
    kept().clear();
}
