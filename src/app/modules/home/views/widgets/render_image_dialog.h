#pragma once
// Shows the rendered picture of a coloring with a download button, once the
// pending capture has finished.
#include <QFrame>
#include <QFuture>
#include <QImage>

#include "framework/observable.h"

class QPushButton;
class QStackedLayout;
class ZoomableImageView;

class RenderImageDialog : public QFrame {
    Q_OBJECT
public:
    explicit RenderImageDialog(QFuture<QByteArray> imageFuture, QWidget *parent = nullptr);

    enum class State { pending, notFound, ready };
    State state() const { return m_state; }
    bool isDownloading() const { return m_isDownloading.value(); }
    QPushButton *downloadButton() const { return m_download; }
    QPushButton *closeButton() const { return m_close; }
    ZoomableImageView *viewer() const { return m_viewer; }
    QByteArray bytes() const { return m_bytes; }

    // Saves the picture into the gallery (the download button's action).
    void download();

    QSize sizeHint() const override;

private:
    void showResult(const QByteArray &bytes);
    void updateDownloadButton();

    State m_state = State::pending;
    QByteArray m_bytes;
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
