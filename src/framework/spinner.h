#pragma once
// The spinning arc shown while something is being done: three quarters of a
// circle with round ends, turning once every 0.6 s. Every spinner takes its
// angle from one shared clock, so all those on screen turn together.
//
// As a widget it turns by itself while shown (start() shows it, stop() hides
// it), optionally on a white disc; paint() and pixmap() draw one frame for
// painters and icons that animate it themselves.
#include <QColor>
#include <QTimer>
#include <QWidget>

class Spinner : public QWidget {
    Q_OBJECT
public:
    // A spinner of `radius` (the arc's centre line) in `colour`.
    explicit Spinner(qreal radius, const QColor &colour, QWidget *parent = nullptr);

    // Draws it on a white disc of `radius`.
    void setDisc(qreal radius);
    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }

    void start();
    void stop();

    QSize sizeHint() const override;

    // Milliseconds between two frames worth repainting.
    static constexpr int frameMs = 16;
    static constexpr qreal penWidth = 2.5;
    // The shared angle, in degrees.
    static int angle();
    // Draws the arc of `radius` around `centre` at the current angle.
    static void paint(QPainter &painter, const QPointF &centre, qreal radius, const QColor &colour,
                      qreal width = penWidth);
    // One frame as a picture (for a button's icon), at `devicePixelRatio`.
    static QPixmap pixmap(qreal radius, const QColor &colour, qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    qreal m_radius;
    QColor m_colour;
    qreal m_disc = 0;
    QTimer m_timer;
};
