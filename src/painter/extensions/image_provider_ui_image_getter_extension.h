#pragma once
#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>

// Turns a picture source into a decoded picture, off the UI thread. The future
// yields the first frame; when nothing can be decoded it finishes with an
// ImageDecodeError instead of a result.
namespace ImageProviderUiImageGetter {
QFuture<QImage> image(const QByteArray &encoded);
QFuture<QImage> image(const QString &filePath);
} // namespace ImageProviderUiImageGetter

class ImageDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
