#pragma once
// A row of round colour swatches; clicking (or Space on) one picks its
// colour. The swatch equal to the current colour wears a ring.
#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

class ColourSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColourSwatch(const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_colour;
    bool m_selected = false;
};

class SwatchRow : public QWidget {
    Q_OBJECT
public:
    explicit SwatchRow(QWidget *parent = nullptr);

    void setColours(const QList<QColor> &colours);
    QList<ColourSwatch *> swatches() const { return m_swatches; }
    // Rings the swatches equal to `colour`.
    void setCurrent(const QColor &colour);

signals:
    void picked(const QColor &colour);

private:
    QList<ColourSwatch *> m_swatches;
    QColor m_current;
};
