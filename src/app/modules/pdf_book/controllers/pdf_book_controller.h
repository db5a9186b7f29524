#pragma once
// The thumbnails of a PDF book's pages, rendered on the book's own thread
// one at a time, as the screen asks for them while painting. A page asked
// for is queued; when its turn comes it is rendered only if it is still
// wanted (still in view), so a fling across thousands of pages renders only
// where it stops. Thumbnails are kept in a cache bounded in memory; one
// dropped from it is rendered again when it is painted again.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class PdfBook;

class PdfBookController : public QObject {
    Q_OBJECT
public:
    explicit PdfBookController(std::shared_ptr<PdfBook> book, QObject *parent = nullptr);
    ~PdfBookController() override;

    PdfBook *book() const { return m_book.get(); }
    int pageCount() const;

    struct Thumbnail {
        enum State { Loading, Ready, Failed } state = Loading;
        // When Ready: fits the box it was rendered for, which may be an
        // earlier box while the page is rendered again for a new one.
        QImage image;
    };
    // The thumbnail of `page` for a box of `box` pixels; a render is queued
    // when there is none, or none of that box.
    Thumbnail thumbnail(int page, const QSize &box);

    // Asked when a queued page's turn comes; a page it turns down is
    // dropped from the queue. By default every page is wanted.
    void setStillWanted(const std::function<bool(int page)> &wanted) { m_stillWanted = wanted; }

    void setCacheBudgetKb(qint64 kb) { m_cache.setMaxCost(kb); }
    qint64 cacheBudgetKb() const { return m_cache.maxCost(); }
    qint64 cacheCostKb() const { return m_cache.totalCost(); }
    int renderCount() const { return m_renderCount; }

    static constexpr qint64 defaultCacheBudgetKb = 48 * 1024;

signals:
    void renderStarted(int page);
    // The thumbnail of `page` arrived (or failed).
    void thumbnailReady(int page);

private:
    struct Entry {
        QImage image;
        QSize box;
        bool failed = false;
    };
    void startNext();
    void finish(int page, const QSize &box, const QImage &image);

    std::shared_ptr<PdfBook> m_book;
    QCache<int, Entry> m_cache;
    QList<int> m_queue;
    QHash<int, QSize> m_queuedBox; // the latest box asked for each queued page
    int m_rendering = -1;
    QSize m_renderingBox;
    int m_renderCount = 0;
    std::function<bool(int)> m_stillWanted;
};
