/*
 * Answers a request for a thumbnail at once from the cache, and queues a render when the cache has
 * none for that box. thumbnail() fills the queue, startNext() takes a page from it, and finish()
 * stores the image, announces it and starts the next.
 */
#include "app/modules/pdf_book/controllers/pdf_book_controller.h"

#include "logging/log_categories.h"
#include "platform/pages/pdf_book.h"

#include <QFuture>

PdfBookController::PdfBookController(std::shared_ptr<PdfBook> book, QObject *parent)
    : QObject(parent), m_book(std::move(book))
{
    m_cache.setMaxCost(defaultCacheBudgetKb);
}

PdfBookController::~PdfBookController() = default;

int PdfBookController::pageCount() const
{
    return m_book ? m_book->pageCount() : 0;
}

PdfBookController::Thumbnail PdfBookController::thumbnail(int page, const QSize &box)
{
    Thumbnail result;
    if (page < 0 || page >= pageCount() || box.isEmpty()) {
        result.state = Thumbnail::Failed;
        return result;
    }
    const Entry *entry = m_cache.object(page);
    // The box is not compared: a failed page stays failed at other sizes too, for as long as its
    // entry is cached.
    if (entry && entry->failed) {
        result.state = Thumbnail::Failed;
        return result;
    }
    if (entry) {
        result.state = Thumbnail::Ready;
        result.image = entry->image;
        if (entry->box == box)
            return result;
    }
    if (m_rendering == page && m_renderingBox == box)
        return result;
    // A queued page keeps its place and only its box is replaced: asked for at 100 x 100, then at
    // 200 x 200 while waiting, it is rendered once, at 200 x 200.
    if (!m_queuedBox.contains(page))
        m_queue.append(page);
    m_queuedBox.insert(page, box);
    startNext();
    return result;
}

void PdfBookController::startNext()
{
    // One render at a time: the queue stays ours, so pages scrolled past
    // before their turn are never rendered.
    while (m_rendering < 0 && !m_queue.isEmpty()) {
        const int page = m_queue.takeFirst();
        const QSize box = m_queuedBox.take(page);
        if (m_stillWanted && !m_stillWanted(page))
            continue;
        m_rendering = page;
        m_renderingBox = box;
        ++m_renderCount;
        emit renderStarted(page);
        m_book->render(page, box).then(this,
                                       [this, page, box](const QImage &image) { finish(page, box, image); });
    }
}

void PdfBookController::finish(int page, const QSize &box, const QImage &image)
{
    // Cleared before thumbnailReady goes out: a slot that asks for another page may start a
    // render, and startNext() below then leaves it alone.
    m_rendering = -1;
    m_renderingBox = QSize();
    auto *entry = new Entry{image, box, image.isNull()};
    if (entry->failed)
        qCWarning(lcPdfBook) << "page" << page + 1 << "of" << m_book->name() << "could not be rendered";
    // The cache owns the entry from here and may delete it at once, so it must not be used
    // afterwards.
    m_cache.insert(page, entry, qMax<qint64>(1, image.sizeInBytes() / 1024));
    emit thumbnailReady(page);
    startNext();
}
