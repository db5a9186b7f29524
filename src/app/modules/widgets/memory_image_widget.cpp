/*
 * Shows one picture, centred and fitted to the widget with its proportions kept. The picture is
 * given at once or decoded on a worker pool, after which setDecoded takes it over on the widget's
 * thread and emits ready. Until there is a picture, painting draws nothing.
 */
#include "app/modules/widgets/memory_image_widget.h"

#include "app/data/models/draft_image.h"
#include "app/helper/stored_picture_limits.h"
#include "runtime/worker_pools.h"

#include <QFuture>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

MemoryImageWidget::MemoryImageWidget(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

MemoryImageWidget::MemoryImageWidget(const QImage &image, QWidget *parent) : MemoryImageWidget(parent)
{
    m_image = image;
    m_ready = true;
}

MemoryImageWidget *MemoryImageWidget::fromDraftPicture(const QByteArray &draftPictureText, QWidget *parent)
{
    auto *w = new MemoryImageWidget(parent);
    // The widget is the context of the continuation, which therefore runs on its thread, and not
    // at all once it is deleted; that keeps the bare pointer valid.
    QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Decode), [draftPictureText] {
        const std::optional<QByteArray> bytes = DraftImage::decodePicture(draftPictureText);
        // Text that cannot be decoded gives a null image, which still reaches setDecoded: ready is
        // emitted then too.
        return bytes ? StoredPictureLimits::decodeDocument(*bytes).image : QImage();
    }).then(w, [w](const QImage &image) { w->setDecoded(image); });
    return w;
}

MemoryImageWidget *MemoryImageWidget::fromPictureFile(const QByteArray &pictureFile, QWidget *parent)
{
    auto *w = new MemoryImageWidget(parent);
    QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Decode), [pictureFile] {
        return StoredPictureLimits::decodePage(pictureFile).image;
    }).then(w, [w](const QImage &image) { w->setDecoded(image); });
    return w;
}

void MemoryImageWidget::setDecoded(const QImage &image)
{
    m_image = image;
    // The scaled copy is matched by size alone, so a new picture of the same fitted size would
    // otherwise show the old one.
    m_scaled = QImage();
    m_ready = true;
    updateGeometry();
    update();
    emit ready();
}

QSize MemoryImageWidget::sizeHint() const
{
    // A 600x400 picture with a ratio of 2 asks for 300x200.
    return m_image.isNull() ? QSize(100, 100)
                            : (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
}

void MemoryImageWidget::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    if (m_multiplying)
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
    // A 1000x500 picture in a 300x300 widget is fitted to 300x150; on a 2x screen its scaled copy
    // is 600x300.
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(rect().center());
    // Scaled once per size (smoothly), not on every paint: over a painting
    // this is repainted under every stroke segment.
    const QSize device = (QSizeF(target.size()) * devicePixelRatioF()).toSize();
    if (device == m_image.size()) {
        p.drawImage(target, m_image);
        return;
    }
    if (m_scaled.size() != device)
        m_scaled = m_image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawImage(target, m_scaled);
}
