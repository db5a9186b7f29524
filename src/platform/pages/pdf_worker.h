#pragma once
// The other end of PdfProcess: what the PDF worker process runs. It reads
// one document from its input, tells its structure (an outcome, the page
// count, every page's size), then renders pages as they are asked for,
// until its input closes. The PDF library runs here only, so that a file
// that sends it into a loop costs this process, which is ended from
// outside, and never the application.
//
// The stream, big-endian:
//   in:  magic (32 bits), the document's length (64 bits) and bytes, its
//        password's length (32 bits) and UTF-8 bytes; then, repeated:
//        page, width, height (32 bits each)
//   out (QDataStream, Qt 6.4): outcome, page count (qint32 each), then
//        each page's size in
//        points (QSizeF), flushed every few hundred pages;
//        then, for each render: width, height (qint32 each; 0 when it did
//        not render) and the ARGB32 pixels, line after line
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtEndian>

class QIODevice;

class PdfWorker {
public:
    static constexpr quint32 magic = 0x4b504446; // "KPDF"
    enum class Outcome : qint32 { Ready, NeedsPassword, UnsupportedSecurity, Broken };
    // Sizes told between flushes: progress the other end can see.
    static constexpr int sizesPerFlush = 256;

    // Serves one document from `in` to `out`; the process's exit code.
    static int serve(QIODevice &in, QIODevice &out);
    // What the other end sends to open `pdf`, and to render a page.
    static QByteArray openRequest(const QByteArray &pdf, const QString &password)
    {
        const QByteArray utf8 = password.toUtf8();
        QByteArray request;
        appendBig(request, magic);
        appendBig(request, quint64(pdf.size()));
        request += pdf;
        appendBig(request, quint32(utf8.size()));
        request += utf8;
        return request;
    }
    static QByteArray renderRequest(int page, const QSize &pixels)
    {
        QByteArray request;
        appendBig(request, qint32(page));
        appendBig(request, qint32(pixels.width()));
        appendBig(request, qint32(pixels.height()));
        return request;
    }

private:
    template <class T> static void appendBig(QByteArray &out, T value)
    {
        char raw[sizeof(T)];
        qToBigEndian(value, raw);
        out.append(raw, sizeof(T));
    }
};
