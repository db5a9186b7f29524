#pragma once
// Reads a page the user brings from a file: says what the file is by its
// content (never by its name) and decodes pictures and SVG documents to a
// QImage on the shared file pool (WorkerPools). PDF files come back as their
// bytes, for a PdfBook.
//
// Limits hold before anything of the claimed size is allocated: a picture
// whose header claims more than maxLongSide or maxPixels is read scaled down
// where the decoder scales while it decodes (JPEG), and refused otherwise;
// the other decoders allocate the full size first, so a small file claiming
// a huge size cannot cost its claim. SVG documents are drawn without
// anything they refer to outside themselves, at a size capped the same way.
#include "platform/pages/page_file_error.h"

#include <QFuture>
#include <QImage>
#include <QObject>

class QThreadPool;

class PageFileReader : public QObject {
    Q_OBJECT
public:
    enum class Type { NotAPage, Picture, Svg, Pdf };
    Q_ENUM(Type)

    struct Page {
        Type type = Type::NotAPage;
        // Pictures and SVG documents: premultiplied ARGB32; null on error.
        QImage image;
        // The file's bytes (a PDF's for its PdfBook, any for a PageId);
        // empty on error.
        QByteArray bytes;
        // SHA-256 of the bytes, for PageId::fromDigest(); empty on error.
        QByteArray digest;
        PageFileError error;
    };

    // The longest side and the most pixels a page picture may have.
    static constexpr int maxLongSide = 8192;
    static constexpr qint64 maxPixels = qint64(8192) * 8192;
    // Files larger than this are not read at all.
    static constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;
    // SVG documents smaller than this are drawn larger: vectors stay crisp.
    static constexpr int minSvgLongSide = 2048;

    explicit PageFileReader(QObject *parent = nullptr);
    ~PageFileReader() override;

    // Reads and decodes the file at `path` off the calling thread.
    QFuture<Page> read(const QString &path);
    // Decodes bytes already read (paste, drop); `name` is told in errors.
    QFuture<Page> read(const QByteArray &bytes, const QString &name);

    // `size` scaled down (proportions kept) to fit maxLongSide and
    // maxPixels; as it is when it fits.
    static QSizeF withinLimits(QSizeF size);

    // What `bytes` hold, by their content.
    static Type typeOf(const QByteArray &bytes);
    // The work of read(), on the calling thread. Thread-safe.
    static Page readFile(const QString &path);
    static Page decode(const QByteArray &bytes, const QString &name);

    // Where reads run (WorkerPools' file pool).
    static QThreadPool *pool();

private:
    static Page decodeBytes(const QByteArray &bytes, const QString &name);
};
