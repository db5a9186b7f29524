#pragma once
// A picture from the network through the caching image loader, scaled to fit
// inside the widget (whole picture visible, proportions kept, centred).
// While it loads a spinning activity indicator turns in the middle; when it
// fails the error icon takes its place. It takes no pointer input, so it can
// lie over a painting or inside a tile.
#include "app/modules/coloring/page_view.h"

#include <QImage>
#include <QString>
#include <QWidget>

class NetworkImageView : public QWidget, public PageView {
    Q_OBJECT
public:
    enum class State { Loading, Ready, Failed };
    Q_ENUM(State)

    explicit NetworkImageView(const QString &url, QWidget *parent = nullptr);

    // Radius of the activity indicator (default 24).
    void setSpinnerRadius(int radius);
    // Side of the error icon (default 24).
    void setErrorIconSize(int size);
    // Lines laid over a drawing: the picture multiplies what lies beneath
    // instead of covering it, so white shows the colour under it and black
    // stays black (pages come as black on transparent or on opaque white).
    void setMultiplying(bool multiplying)
    {
        m_multiplying = multiplying;
        update();
    }
    bool isMultiplying() const { return m_multiplying; }

    QString url() const { return m_url; }
    State state() const { return m_state; }
    QImage image() const { return m_image; }
    QString errorString() const { return m_error; }
    // Where the picture is drawn, in widget coordinates (empty unless Ready).
    QRect pictureRect() const;

    QSize sizeHint() const override;

    // PageView: drawing does not wait for the picture, which is shown over
    // the strokes when it arrives.
    bool isPageReady() const override { return true; }
    QImage pagePicture() const override { return m_state == State::Ready ? m_image : QImage(); }
    void setPageMultiplying(bool multiplying) override { setMultiplying(multiplying); }
    QMetaObject::Connection onPageChanged(QObject *context, std::function<void()> changed) override
    {
        return connect(this, &NetworkImageView::stateChanged, context, [changed] { changed(); });
    }
    QObject *pageObject() override { return this; }

signals:
    void stateChanged(NetworkImageView::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setResult(const QImage &image, const QString &error);
    void updateTimer();

    QString m_url;
    State m_state = State::Loading;
    QImage m_image;
    QString m_error;
    int m_spinnerRadius = 24;
    int m_errorIconSize = 24;
    int m_timer = 0;
    // The picture scaled for the last size painted.
    QImage m_scaled;
    bool m_multiplying = false;
};
