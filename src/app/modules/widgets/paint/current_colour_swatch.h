#pragma once
// The current colour, shown in the bottom bar: a round swatch (over a
// checkerboard where it is see-through). A reader hears "Current color" and
// the colour. A click asks for the colour dialog; it takes no focus (the
// colour button beside it is the control).
#include "app/common/accessible_widgets.h"

#include <QColor>
#include <QWidget>

class CurrentColourSwatch : public QWidget, public AccessibleValue {
    Q_OBJECT
public:
    explicit CurrentColourSwatch(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

    QSize sizeHint() const override { return {36, 36}; }

    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString accessibleValueText() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_colour;
};
