#include "platform/pages/pdf_book.h"

#include "logging/log_categories.h"
#include "platform/pages/page_file_reader.h"

#include <QPdfDocument>
#include <QtConcurrent>
#include <cmath>

// What the render thread owns: its own document over its own buffer, made
// on first use there and dropped there.
struct PdfBook::Renderer {
    QByteArray bytes;
    QString password;
    QBuffer buffer;
    std::unique_ptr<QPdfDocument> document;

    QPdfDocument *open()
    {
        if (!document) {
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            document = std::make_unique<QPdfDocument>();
            document->setPassword(password);
            document->load(&buffer);
        }
        return document->status() == QPdfDocument::Status::Ready ? document.get() : nullptr;
    }
};

namespace {
QSize capped(QSizeF size)
{
    size = PageLimits::within(size);
    return QSize(qMax(1, int(size.width())), qMax(1, int(size.height())));
}
} // namespace

PdfBook::PdfBook(QObject *parent) : QObject(parent)
{
    // One thread that stays: the render thread's document lives on it.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
    m_pool.setObjectName(QStringLiteral("PdfBook render thread"));
}

PdfBook::~PdfBook()
{
    if (m_renderer) {
        // The render thread's document goes where it was made.
        m_pool.start([renderer = std::move(m_renderer)]() mutable { renderer.reset(); });
    }
    m_pool.waitForDone();
}

bool PdfBook::open(const QByteArray &bytes, const QString &name, const QString &password)
{
    m_name = name;
    m_bytes = bytes;
    m_password = password;
    m_pageCount = 0;
    m_error = {};
    m_document.reset();
    m_buffer.close();
    if (bytes.isEmpty()) {
        m_error = PageFileError(PageFileError::Kind::Empty, name);
    } else if (PageFileReader::typeOf(bytes) != PageFileReader::Type::Pdf) {
        m_error = PageFileError(PageFileError::Kind::NotAPage, name);
    } else {
        m_buffer.setData(m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_document = std::make_unique<QPdfDocument>();
        m_document->setPassword(password);
        // From memory the document is loaded before load() returns.
        m_document->load(&m_buffer);
        switch (m_document->error()) {
        case QPdfDocument::Error::None:
            break;
        case QPdfDocument::Error::IncorrectPassword:
            m_error = PageFileError(PageFileError::Kind::NeedsPassword, name);
            break;
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            m_error = PageFileError(PageFileError::Kind::NeedsPassword, name,
                                    QStringLiteral("its protection is not supported"));
            break;
        default:
            m_error = PageFileError(PageFileError::Kind::Broken, name);
            break;
        }
        if (!m_error.isError()) {
            if (m_document->status() != QPdfDocument::Status::Ready || m_document->pageCount() <= 0)
                m_error = PageFileError(PageFileError::Kind::Broken, name, QStringLiteral("no pages"));
            else
                m_pageCount = m_document->pageCount();
        }
    }
    if (m_error.isError()) {
        qCInfo(lcPageFiles) << m_error.message();
        m_document.reset();
        m_buffer.close();
        return false;
    }
    if (m_renderer) {
        m_pool.start([renderer = std::move(m_renderer)]() mutable { renderer.reset(); });
    }
    m_renderer = std::make_shared<Renderer>();
    m_renderer->bytes = m_bytes;
    m_renderer->password = m_password;
    return true;
}

QSizeF PdfBook::pageSize(int page) const
{
    if (!m_document || page < 0 || page >= m_pageCount)
        return {};
    return m_document->pagePointSize(page);
}

QSize PdfBook::documentPixelSize(int page) const
{
    const QSizeF points = pageSize(page);
    if (points.isEmpty())
        return {};
    return capped(points * (documentDpi / 72.0));
}

QFuture<QImage> PdfBook::render(int page, const QSize &size)
{
    const QSizeF points = pageSize(page);
    if (points.isEmpty() || size.isEmpty() || !m_renderer)
        return QtFuture::makeReadyFuture(QImage());
    const QSize pixels = capped(points.scaled(QSizeF(size), Qt::KeepAspectRatio));
    return QtConcurrent::run(&m_pool, [renderer = m_renderer, page, pixels] {
        QPdfDocument *document = renderer->open();
        if (!document)
            return QImage();
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
        return paperToTransparent(document->render(page, pixels, options));
    });
}

QFuture<QImage> PdfBook::renderPage(int page)
{
    return render(page, documentPixelSize(page));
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
            const int r = qRed(p) + paper, g = qGreen(p) + paper, b = qBlue(p) + paper;
            // The least ink that gives this colour over white, and the
            // colour of that ink.
            const int alpha = 255 - qMin(r, qMin(g, b));
            if (alpha == 0) {
                line[x] = 0;
                continue;
            }
            auto ink = [alpha](int c) { return qBound(0, (c - (255 - alpha)) * 255 / alpha, 255); };
            line[x] = qPremultiply(qRgba(ink(r), ink(g), ink(b), alpha));
        }
    }
    return image;
}
