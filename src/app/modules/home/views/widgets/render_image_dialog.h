#pragma once
// Shows the rendered picture of a coloring with a download button, once the
// pending render has finished. The render brings the picture decoded along
// with its PNG file: nothing is decoded here.
#include "app/data/models/rendered_picture.h"
#include "framework/observable.h"

#include <QFrame>
#include <QFuture>
#include <QImage>

class QPushButton;
class QStackedLayout;
class ZoomableImageView;

class RenderImageDialog : public QFrame {
    Q_OBJECT
public:
    explicit RenderImageDialog(QFuture<RenderedPicture> imageFuture, QWidget *parent = nullptr);

    enum class State { pending, notFound, ready };
    State state() const { return m_state; }
    bool isDownloading() const { return m_isDownloading.value(); }
    QPushButton *downloadButton() const { return m_download; }
    QPushButton *closeButton() const { return m_close; }
    ZoomableImageView *viewer() const { return m_viewer; }
    QByteArray bytes() const { return m_picture.png; }

    // Saves the picture into the gallery (the download button's action).
    void download();

    QSize sizeHint() const override;

private:
    void showResult(const RenderedPicture &picture);
    void updateDownloadButton();

    State m_state = State::pending;
    RenderedPicture m_picture;
    Rx<bool> m_isDownloading{false};
    QStackedLayout *m_pages;
    ZoomableImageView *m_viewer = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_close = nullptr;
    // Turns the download button's spinner icon while a download runs.
    int m_spinnerTimer = 0;

protected:
    void timerEvent(QTimerEvent *) override;
};

// A picture that zooms (wheel, up to 10x) and pans (drag).
class ZoomableImageView : public QWidget {
    Q_OBJECT
public:
    explicit ZoomableImageView(const QImage &image, QWidget *parent = nullptr);
    qreal zoom() const { return m_zoom; }
    const QImage &image() const { return m_image; }
    void zoomBy(qreal factor, QPointF anchor);
    static constexpr qreal maxZoom = 10.0;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRectF baseRect() const;
    void clampOffset();
    QImage m_image;
    qreal m_zoom = 1.0;
    QPointF m_offset;
    QPointF m_lastPos;
};
