#pragma once
// The placeholder grid shown while a list loads: 8 cards (corner radius 24,
// margin 6, ratio 0.8) inset 16, in 2 columns when the window's shorter side
// is below 600, else 3, with a light band sweeping over them from left to
// right every 1.5 s. It takes no input.
#include <QList>
#include <QRect>
#include <QWidget>

class ShimmerLoadWidget : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerLoadWidget(QWidget *parent = nullptr);

    int columnCount() const;
    QList<QRect> cardRects() const;

    static constexpr int cardCount = 8;
    static constexpr int periodMs = 1500;
    static constexpr QRgb baseColor = 0xFFE0E0E0;      // grey 300
    static constexpr QRgb highlightColor = 0xFFF5F5F5; // grey 100

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_timer = 0;
};
