#pragma once
// Shows an in-memory picture scaled to fit, centred, keeping its proportions.
// Built from a draft picture text, it decodes off the UI thread and shows
// nothing until the picture is ready (or when the text is unreadable).
// It takes no pointer input, so it can lie over a painting.
#include "app/modules/coloring/page_view.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

class MemoryImageWidget : public QWidget, public PageView {
    Q_OBJECT
public:
    explicit MemoryImageWidget(const QImage &image, QWidget *parent = nullptr);
    // `draftPictureText`: the stored draft picture text. A picture larger
    // than a document is refused (StoredPictureLimits), as unreadable.
    static MemoryImageWidget *fromDraftPicture(const QByteArray &draftPictureText, QWidget *parent = nullptr);
    // `pictureFile`: a page picture file's bytes (PNG, JPEG, SVG...), decoded
    // the same way as the picture loader decodes pages.
    static MemoryImageWidget *fromPictureFile(const QByteArray &pictureFile, QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    bool isReady() const { return m_ready; }
    bool hasFailed() const { return m_ready && m_image.isNull(); }

    QSize sizeHint() const override;

    // Lines laid over a drawing: the picture multiplies what lies beneath
    // instead of covering it, so white shows the colour under it and black
    // stays black (pages come as black on transparent or on opaque white).
    void setMultiplying(bool multiplying)
    {
        m_multiplying = multiplying;
        update();
    }
    bool isMultiplying() const { return m_multiplying; }

    // PageView: ready once decoded (or found unreadable).
    bool isPageReady() const override { return m_ready; }
    QImage pagePicture() const override { return m_image; }
    void setPageMultiplying(bool multiplying) override { setMultiplying(multiplying); }
    QMetaObject::Connection onPageChanged(QObject *context, std::function<void()> changed) override
    {
        return connect(this, &MemoryImageWidget::ready, context, std::move(changed));
    }
    QObject *pageObject() override { return this; }

signals:
    // The picture is decoded (or could not be).
    void ready();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit MemoryImageWidget(QWidget *parent);
    void setDecoded(const QImage &image);

    QImage m_image;
    // The picture scaled for the last size painted.
    QImage m_scaled;
    bool m_multiplying = false;
    bool m_ready = false;
};
