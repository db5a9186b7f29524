/*
 * Turns a widget into PNG bytes in two stages: painting from a timer on the thread that called
 * capture(), then encoding on the render pool. One shared promise carries the result across both.
 * A missing widget or a null image finishes it early with empty bytes.
 */
#include "platform/widget_capture.h"

#include "painter/codec/png_file.h"
#include "runtime/worker_pools.h"

#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

QImage WidgetCapture::render(QWidget *widget, qreal devicePixelRatio)
{
    if (!widget || widget->width() <= 0 || widget->height() <= 0)
        return {};
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // Each side is rounded to whole device pixels: a 101 x 50 widget at ratio 1.5 gives 152 x 75.
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Must come before painting: the painter then works in widget coordinates, and without it a
    // ratio of 2 would fill only the top left quarter.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // No window background: only what the widgets paint themselves.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QFuture<QByteArray> WidgetCapture::capture(QWidget *widget, qreal devicePixelRatio, int delayMs)
{
    // Shared because QPromise cannot be copied, while the callbacks below each keep a copy of what
    // they capture.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    promise->start();
    QPointer<QWidget> target(widget);
    auto finishWith = [promise](const QByteArray &bytes) {
        promise->addResult(bytes);
        promise->finish();
    };
    if (!widget) {
        finishWith({});
        return future;
    }
    // The timer has no context object on purpose: a widget deleted meanwhile
    // must still complete the future (with no picture).
    QTimer::singleShot(qMax(0, delayMs), [target, devicePixelRatio, promise, finishWith] {
        QImage image = render(target.data(), devicePixelRatio);
        if (image.isNull()) {
            finishWith({});
            return;
        }
        // No context is given, so this may run on the worker: whoever waits on the future must
        // return to the UI thread before touching widgets.
        encodeLater(std::move(image)).then([promise](const QByteArray &bytes) {
            promise->addResult(bytes);
            promise->finish();
        });
    });
    return future;
}

QFuture<QByteArray> WidgetCapture::encodeLater(QImage image)
{
    if (image.isNull())
        return QtFuture::makeReadyFuture(QByteArray());
    // The image moves to the worker and is released there after encoding.
    return QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Render),
                             [image = std::move(image)]() mutable {
                                 QByteArray bytes = PngFile::encode(image);
                                 image = QImage();
                                 return bytes;
                             });
}
