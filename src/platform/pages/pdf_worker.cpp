/*
 * Loads one document from a stream into memory, then answers render requests in the order they
 * come. Every reply is flushed before the next blocking read, since the other end waits for it
 * before it goes on. A malformed opening gives exit code 2, the end of input between requests 0.
 */
#include "platform/pages/pdf_worker.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileDevice>
#include <QImage>
#include <QPdfDocument>
#include <QtEndian>

namespace {
PdfWorker::Outcome outcomeOf(const QPdfDocument &document)
{
    switch (document.error()) {
    case QPdfDocument::Error::None:
        // No error is not enough: a document that has not reached Ready counts as broken.
        return document.status() == QPdfDocument::Status::Ready ? PdfWorker::Outcome::Ready
                                                                : PdfWorker::Outcome::Broken;
    case QPdfDocument::Error::IncorrectPassword:
        return PdfWorker::Outcome::NeedsPassword;
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return PdfWorker::Outcome::UnsupportedSecurity;
    default:
        return PdfWorker::Outcome::Broken;
    }
}

// Reads exactly `count` bytes: a pipe gives what has come so far.
bool readFully(QIODevice &in, char *to, qint64 count)
{
    while (count > 0) {
        const qint64 got = in.read(to, count);
        // Nothing read is taken as the end, so `in` must be a device whose reads block.
        if (got <= 0)
            return false;
        to += got;
        count -= got;
    }
    return true;
}

template <class T> bool readBig(QIODevice &in, T &value)
{
    char raw[sizeof(T)];
    if (!readFully(in, raw, sizeof(T)))
        return false;
    value = qFromBigEndian<T>(raw);
    return true;
}

// What was written goes out now (a file device buffers it).
void flush(QIODevice &out)
{
    if (auto *file = qobject_cast<QFileDevice *>(&out))
        file->flush();
}
} // namespace

int PdfWorker::serve(QIODevice &in, QIODevice &out)
{
    QDataStream output(&out);
    output.setVersion(QDataStream::Qt_6_4);
    quint32 header = 0, passwordLength = 0;
    quint64 length = 0;
    // The length is checked before memory is taken for it: at most 2^40 bytes.
    if (!readBig(in, header) || header != magic || !readBig(in, length) || length > quint64(1) << 40)
        return 2;
    QByteArray bytes(qsizetype(length), Qt::Uninitialized);
    if (!readFully(in, bytes.data(), bytes.size()) || !readBig(in, passwordLength) || passwordLength > 4096)
        return 2;
    QByteArray password(qsizetype(passwordLength), Qt::Uninitialized);
    if (!readFully(in, password.data(), password.size()))
        return 2;

    // The buffer reads `bytes` in place. Both are declared before the document, so they outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.setPassword(QString::fromUtf8(password));
    // From memory the document is loaded before load() returns.
    document.load(&buffer);
    const Outcome outcome = outcomeOf(document);
    // With 0 pages no sizes follow, and each later render request is answered with 0 x 0.
    const int pages = outcome == Outcome::Ready ? qMax(0, document.pageCount()) : 0;
    output << qint32(outcome) << qint32(pages);
    flush(out);
    for (int page = 0; page < pages; ++page) {
        output << document.pagePointSize(page);
        // For 600 pages this flushes after 256 and 512; the flush after the loop sends the last
        // 88.
        if ((page + 1) % sizesPerFlush == 0)
            flush(out);
    }
    flush(out);

    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    for (;;) {
        qint32 page = 0, width = 0, height = 0;
        if (!readBig(in, page) || !readBig(in, width) || !readBig(in, height))
            return 0; // the other end is done
        QImage image;
        // A request out of range leaves the image null, which is told as 0 x 0 with no pixels.
        if (page >= 0 && page < pages && width > 0 && height > 0)
            image = document.render(page, QSize(width, height), options);
        if (!image.isNull())
            image.convertTo(QImage::Format_ARGB32);
        output << qint32(image.width()) << qint32(image.height());
        // Raw lines carry no length of their own: the reader works it out as width * 4.
        for (int y = 0; y < image.height(); ++y)
            output.writeRawData(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4);
        flush(out);
    }
}
