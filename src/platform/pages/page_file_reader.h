#pragma once
// Reads a page the user brings from a file: says what the file is by its
// content (never by its name) and decodes pictures and SVG documents to a
// QImage on the shared file pool (WorkerPools). PDF files come back as their
// bytes, for a PdfBook.
//
// The page limits (PageLimits) hold before anything of the claimed size is
// allocated: a picture whose header claims more is read scaled down where
// the decoder scales while it decodes (JPEG), and refused as too large
// otherwise; the other decoders allocate the full size first, so a small
// file claiming a huge size cannot cost its claim. SVG documents are drawn
// with nothing they refer to outside themselves (pictures embedded in them
// are theirs), at a size capped the same way.
//
// Only regular files are read (never a device, a pipe or a socket, which
// could block a reader for ever or never end), and never more than
// maxFileBytes of them, whatever size they tell.
#include "platform/pages/page_file_error.h"
#include "platform/pages/page_limits.h"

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

    // What `bytes` hold, by their content.
    static Type typeOf(const QByteArray &bytes);
    // The work of read(), on the calling thread. Thread-safe.
    static Page readFile(const QString &path);
    static Page decode(const QByteArray &bytes, const QString &name);
    // A picture or SVG document decoded within the page limits, neither its
    // bytes nor its digest kept (a PDF comes back as Type::Pdf without an
    // image). Thread-safe.
    static Page decodePicture(const QByteArray &bytes, const QString &name);

    // Where reads run (WorkerPools' file pool).
    static QThreadPool *pool();

private:
};
