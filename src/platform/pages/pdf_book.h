#pragma once
// A PDF file as a book of pages. The PDF library never runs on the calling
// thread, nor in the application at all: a thread of the book's own talks
// to a worker process (PdfProcess) that loads the document and renders its
// pages. Opening reads the document's structure once (page count and
// every page's size, kept here), so sizes are answered at once, whatever a
// render is doing; a structure that does not load within its bound is
// refused as timed out. White paper comes back transparent, the drawing's
// own colours and edges kept.
#include "platform/pages/page_file_error.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSizeF>
#include <QThreadPool>
#include <atomic>
#include <memory>

class PdfBook : public QObject {
    Q_OBJECT
public:
    // Pages are rendered at this resolution for coloring, within the page
    // limits.
    static constexpr qreal documentDpi = 150;

    explicit PdfBook(QObject *parent = nullptr);
    // Ends what the worker is doing (within a tenth of a second).
    ~PdfBook() override;

    // Opens `bytes` off this thread; `name` is told in errors. The future
    // gives no error when it opened; else why not: no PDF, damaged, needs
    // a password that `password` is not, or did not load in time.
    QFuture<PageFileError> open(const QByteArray &bytes, const QString &name,
                                const QString &password = QString());
    // Once open() has finished:
    bool isOpen() const { return pageCount() > 0; }
    PageFileError error() const;
    QString name() const { return m_name; }
    QByteArray bytes() const { return m_bytes; }
    int pageCount() const;
    // In points (1/72 inch); empty for a page out of range. Never waits.
    QSizeF pageSize(int page) const;
    // The pixel size renderPage() gives the page: documentDpi, capped.
    QSize documentPixelSize(int page) const;

    // The page drawn to fit `size` (proportions kept), its paper made
    // transparent, off this thread; a null image for a page out of range,
    // an empty size, or a page that did not render.
    QFuture<QImage> render(int page, const QSize &size);
    // The page at documentPixelSize() on white paper, opaque: as printed,
    // for telling line art from a scan.
    QFuture<QImage> renderPage(int page);

    // White, and the white mixed into anti-aliased edges, made transparent:
    // drawn back on white paper the picture looks as it did.
    static QImage paperToTransparent(QImage onWhite);
    // What the library drew (transparent where it drew nothing) laid on
    // white paper.
    static QImage onWhitePaper(QImage drawn);

private:
    struct Worker;
    QFuture<QImage> drawn(int page, const QSize &size, QImage (*finish)(QImage));

    QByteArray m_bytes;
    QString m_name;
    mutable QMutex m_mutex; // guards the structure, written on the book's thread
    PageFileError m_error;
    QList<QSizeF> m_pageSizes;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    std::shared_ptr<Worker> m_worker;
    // Last member: destroyed first, waiting for the call in progress.
    QThreadPool m_pool;
};
