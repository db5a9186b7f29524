#pragma once
// The stroke-width panel along the bottom of the coloring screen's body: the
// text strokeWidth and a slider of the even widths 2 to 40, with the width as
// its label. Shown only while the mode draws or erases. The width is what a
// stroke measures on screen when it is drawn.
#include <QWidget>

class PainterController;
class QLabel;
class QSlider;

class StrokeWidthPanel : public QWidget {
    Q_OBJECT
public:
    explicit StrokeWidthPanel(PainterController *controller, QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    QLabel *label() const { return m_label; }

    void refresh();

signals:
    void widthChosen(double width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    PainterController *m_controller;
    QLabel *m_title;
    QSlider *m_slider;
    QLabel *m_label;
};
