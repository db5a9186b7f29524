/*
 * Encodes a picture in memory: a null picture is refused first, then the writer fills the returned
 * byte array through a buffer.
 */
#include "painter/codec/png_file.h"

#include <QBuffer>
#include <QImageWriter>

QByteArray PngFile::encode(const QImage &image, QString *error)
{
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("no picture");
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    // `error` is left untouched on success.
    return bytes;
}
