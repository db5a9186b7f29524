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
    ColourSwatch(const QColor &colour, QWidget *parent = nullptr, int diameter = 36);

    QColor colour() const { return m_colour; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_colour;
    int m_diameter;
    bool m_selected = false;
};

class SwatchRow : public QWidget {
    Q_OBJECT
public:
    explicit SwatchRow(QWidget *parent = nullptr);

    // Smaller swatches, closer together, fit a longer row (before setColours).
    void setSwatchSize(int diameter, int spacing);
    void setColours(const QList<QColor> &colours);
    QList<ColourSwatch *> swatches() const { return m_swatches; }
    // Rings the swatches equal to `colour`.
    void setCurrent(const QColor &colour);

signals:
    void picked(const QColor &colour);

private:
    QList<ColourSwatch *> m_swatches;
    QColor m_current;
    int m_diameter = 36;
};
