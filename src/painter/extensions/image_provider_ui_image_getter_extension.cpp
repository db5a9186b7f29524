/*
 * Decodes a picture from encoded bytes or from a file path on the Decode pool. Both overloads give
 * decodeInPool() a lambda that reads through QImageReader and also hands back the reader's error
 * text, which counts only when the image is null and then reaches the caller inside an exception.
 */
#include "painter/extensions/image_provider_ui_image_getter_extension.h"
#include "logging/log_categories.h"
#include "runtime/worker_pools.h"
#include <QBuffer>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace {

QFuture<QImage> decodeInPool(std::function<QImage(QString *error)> decode)
{
    // QPromise can be moved but not copied; through the shared pointer the pool's task can hold it
    // and still be copyable.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    WorkerPools::pool(WorkerPools::Work::Decode)->start([promise, decode = std::move(decode)] {
        QString error;
        const QImage image = decode(&error);
        if (image.isNull()) {
            qCWarning(lcPainter) << "Picture could not be decoded:" << error;
            promise->setException(std::make_exception_ptr(ImageDecodeError(error.toStdString())));
        } else {
            promise->addResult(image);
        }
        promise->finish();
    });
    return future;
}

} // namespace

QFuture<QImage> ImageProviderUiImageGetter::image(const QByteArray &encoded)
{
    // Captured by value, so the bytes are still there when the task runs after the caller has
    // returned.
    return decodeInPool([encoded](QString *error) {
        QBuffer buffer;
        buffer.setData(encoded);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        *error = reader.errorString();
        return image;
    });
}

QFuture<QImage> ImageProviderUiImageGetter::image(const QString &filePath)
{
    return decodeInPool([filePath](QString *error) {
        QImageReader reader(filePath);
        const QImage image = reader.read();
        *error = reader.errorString();
        return image;
    });
}
