#include "app/modules/widgets/memory_image_widget.h"

#include "app/data/models/draft_image.h"

#include <QFuture>
#include <QPainter>
#include <QThreadPool>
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
    // A pool of its own: the global one serves QPainter's smooth scaling.
    static QThreadPool pool;
    QtConcurrent::run(&pool, [draftPictureText] {
        const auto bytes = DraftImage::decodePicture(draftPictureText);
        QImage image;
        if (bytes)
            image.loadFromData(*bytes);
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }).then(w, [w](const QImage &image) { w->setDecoded(image); });
    return w;
}

void MemoryImageWidget::setDecoded(const QImage &image)
{
    m_image = image;
    m_ready = true;
    updateGeometry();
    update();
    emit ready();
}

QSize MemoryImageWidget::sizeHint() const
{
    return m_image.isNull() ? QSize(100, 100)
                            : (QSizeF(m_image.size()) / m_image.devicePixelRatio()).toSize();
}

void MemoryImageWidget::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(rect().center());
    p.drawImage(target, m_image);
}
