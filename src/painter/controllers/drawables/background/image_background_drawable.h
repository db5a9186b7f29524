#pragma once
#include "painter/controllers/drawables/background/background_drawable.h"
#include <QImage>

// A decoded picture stretched over the whole painted area (the aspect ratio is
// the caller's business: it sizes the painter view to the picture).
class ImageBackgroundDrawable : public BackgroundDrawable {
public:
    explicit ImageBackgroundDrawable(QImage image, bool hidden = false);

    const QImage &image() const { return m_image; }
    void draw(QPainter &canvas, const QSizeF &size) const override;

private:
    const QImage m_image;
};

namespace ImageBackgroundDrawableGetter {
// A new background drawable of `image`, not hidden; every call makes a new object.
std::shared_ptr<const ImageBackgroundDrawable> backgroundDrawable(const QImage &image);
} // namespace ImageBackgroundDrawableGetter
