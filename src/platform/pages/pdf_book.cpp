#include "platform/pages/pdf_book.h"

#include "logging/log_categories.h"
#include "platform/pages/page_file_reader.h"
#include "platform/pages/page_limits.h"
#include "platform/pages/pdf_process.h"

#include <QPainter>
#include <QPromise>
#include <type_traits>

// What the book's thread owns: the worker process, made and ended there.
struct PdfBook::Worker {
    explicit Worker(std::shared_ptr<const std::atomic_bool> cancelled) : process(std::move(cancelled)) {}
    PdfProcess process;
};

namespace {
// Runs `work` on `pool`'s thread, always: a future of QtConcurrent::run may
// be run by a thread that waits for it before it starts, and the worker
// process belongs to the book's thread.
template <class Work> auto onThread(QThreadPool &pool, Work work) -> QFuture<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

QSize capped(QSizeF size)
{
    size = PageLimits::within(size);
    return QSize(qMax(1, int(size.width())), qMax(1, int(size.height())));
}
} // namespace

PdfBook::PdfBook(QObject *parent) : QObject(parent), m_cancelled(std::make_shared<std::atomic_bool>(false))
{
    // One thread that stays: the worker process belongs to it.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    m_pool.setObjectName(QStringLiteral("PdfBook thread"));
}

PdfBook::~PdfBook()
{
    *m_cancelled = true;
    if (m_worker) {
        // The process goes where it was made.
        m_pool.start([worker = std::move(m_worker)]() mutable { worker.reset(); });
    }
    m_pool.waitForDone();
}

QFuture<PageFileError> PdfBook::open(const QByteArray &bytes, const QString &name, const QString &password)
{
    m_name = name;
    m_bytes = bytes;
    {
        QMutexLocker lock(&m_mutex);
        m_error = {};
        m_pageSizes.clear();
    }
    auto settle = [this](const PageFileError &error) {
        if (error.isError())
            qCInfo(lcPageFiles) << error.message();
        QMutexLocker lock(&m_mutex);
        m_error = error;
        return error;
    };
    if (bytes.isEmpty())
        return QtFuture::makeReadyFuture(settle(PageFileError(PageFileError::Kind::Empty, name)));
    if (PageFileReader::typeOf(bytes) != PageFileReader::Type::Pdf)
        return QtFuture::makeReadyFuture(settle(PageFileError(PageFileError::Kind::NotAPage, name)));
    if (!m_worker)
        m_worker = std::make_shared<Worker>(m_cancelled);
    return onThread(m_pool, [this, worker = m_worker, bytes, name, password, settle] {
        const PdfProcess::Structure structure = worker->process.open(bytes, password);
        if (structure.error == PageFileError::Kind::None) {
            QMutexLocker lock(&m_mutex);
            m_pageSizes = structure.pageSizes;
        }
        return settle(PageFileError(structure.error, name, structure.detail));
    });
}

PageFileError PdfBook::error() const
{
    QMutexLocker lock(&m_mutex);
    return m_error;
}

int PdfBook::pageCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_pageSizes.size());
}

QSizeF PdfBook::pageSize(int page) const
{
    QMutexLocker lock(&m_mutex);
    if (page < 0 || page >= m_pageSizes.size())
        return {};
    return m_pageSizes.at(page);
}

QSize PdfBook::documentPixelSize(int page) const
{
    const QSizeF points = pageSize(page);
    if (points.isEmpty())
        return {};
    return capped(points * (documentDpi / 72.0));
}

QFuture<QImage> PdfBook::drawn(int page, const QSize &size, QImage (*finish)(QImage))
{
    const QSizeF points = pageSize(page);
    if (points.isEmpty() || size.isEmpty() || !m_worker)
        return QtFuture::makeReadyFuture(QImage());
    const QSize pixels = capped(points.scaled(QSizeF(size), Qt::KeepAspectRatio));
    return onThread(m_pool, [worker = m_worker, page, pixels, finish] {
        return finish(worker->process.render(page, pixels));
    });
}

QFuture<QImage> PdfBook::render(int page, const QSize &size)
{
    return drawn(page, size, &PdfBook::paperToTransparent);
}

QFuture<QImage> PdfBook::renderPage(int page)
{
    return drawn(page, documentPixelSize(page), &PdfBook::onWhitePaper);
}

QImage PdfBook::onWhitePaper(QImage drawn)
{
    if (drawn.isNull())
        return {};
    QImage paper(drawn.size(), QImage::Format_RGB32);
    if (paper.isNull())
        return {};
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, drawn);
    return paper;
}

QImage PdfBook::paperToTransparent(QImage image)
{
    if (image.isNull())
        return {};
    // Worked in place: a page for the printer is large, and this is its
    // only copy.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Whatever the renderer left transparent is paper too: the
            // colour as it shows on white.
            const int paper = 255 - qAlpha(p);
            // In premultiplied form, adding the missing alpha lays the colour on white: a fully
            // transparent pixel becomes 255, 255, 255.
            const int r = qRed(p) + paper, g = qGreen(p) + paper, b = qBlue(p) + paper;
            // The least ink that gives this colour over white, and the
            // colour of that ink.
            const int alpha = 255 - qMin(r, qMin(g, b));
            // White needs no ink; leaving here also keeps ink() from dividing by zero.
            if (alpha == 0) {
                line[x] = 0;
                continue;
            }
            // Takes the white share out of a channel and stretches the rest to 0..255. Pink 255,
            // 128, 128 has alpha 127, so ink(255) is 255 and ink(128) is 0: pure red at about half
            // strength.
            auto ink = [alpha](int c) { return qBound(0, (c - (255 - alpha)) * 255 / alpha, 255); };
            line[x] = qPremultiply(qRgba(ink(r), ink(g), ink(b), alpha));
        }
    }
    return image;
}
