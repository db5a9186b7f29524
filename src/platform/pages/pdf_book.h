#pragma once
// A PDF file as a book of pages. Opening reads the document's structure only
// (page count; sizes as they are asked for), so a book of thousands of
// pages opens at once. Pages are rendered on a thread of the book's own,
// with a QPdfDocument of that thread loaded from the same bytes: the UI
// thread's document is never touched from another thread. White paper
// comes back transparent, the drawing's own colours and edges kept.
#include "platform/pages/page_file_error.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <memory>

class QPdfDocument;

class PdfBook : public QObject {
    Q_OBJECT
public:
    // Pages are rendered at this resolution for coloring, within the
    // picture caps of PageFileReader.
    static constexpr qreal documentDpi = 150;

    explicit PdfBook(QObject *parent = nullptr);
    ~PdfBook() override;

    // Opens `bytes`; `name` is told in errors. False with error() set when
    // it is no PDF, is damaged or needs a password that `password` is not.
    bool open(const QByteArray &bytes, const QString &name, const QString &password = QString());
    bool isOpen() const { return m_pageCount > 0; }
    PageFileError error() const { return m_error; }
    QString name() const { return m_name; }
    QByteArray bytes() const { return m_bytes; }

    int pageCount() const { return m_pageCount; }
    // In points (1/72 inch); empty for a page out of range.
    QSizeF pageSize(int page) const;
    // The pixel size renderPage() gives the page: documentDpi, capped.
    QSize documentPixelSize(int page) const;

    // The page drawn to fit `size` (proportions kept), off this thread; a
    // null image for a page out of range or an empty size.
    QFuture<QImage> render(int page, const QSize &size);
    // The page at documentPixelSize().
    QFuture<QImage> renderPage(int page);

    // White, and the white mixed into anti-aliased edges, made transparent:
    // drawn back on white paper the picture looks as it did.
    static QImage paperToTransparent(QImage onWhite);

private:
    struct Renderer;

    QByteArray m_bytes;
    QString m_name;
    QString m_password;
    PageFileError m_error;
    int m_pageCount = 0;
    QBuffer m_buffer;
    std::unique_ptr<QPdfDocument> m_document;
    std::shared_ptr<Renderer> m_renderer;
    // Last member: destroyed first, waiting for the page being rendered. A
    // thread of its own, not a WorkerPools pool: the render thread's
    // document may only be used on the thread that made it.
    QThreadPool m_pool;
};
