#pragma once
// A row of round colour swatches; clicking (or Space on) one picks its
// colour. The swatch equal to the current colour wears a ring. A reader hears
// each as a choice, named by its colour's name where the row was given one,
// else by its hex value, the one that is the current colour chosen.
#include "app/common/accessible_widgets.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

class ColourSwatch : public QAbstractButton, public AccessibleChoice {
    Q_OBJECT
public:
    ColourSwatch(const QColor &colour, QWidget *parent = nullptr, int diameter = 36);

    QColor colour() const { return m_colour; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isChoice() const override { return true; }
    bool isChosen() const override { return m_selected; }

    // A colour as a reader hears it: "#0284C7", with its opacity when it is
    // see-through ("#0284C7, opacity 50%").
    static QString describe(const QColor &colour);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_colour;
    int m_diameter;
    bool m_selected = false;
};

// Read as a group (named by its owner) of the swatches.
class SwatchRow : public AccessibleGroup {
    Q_OBJECT
public:
    explicit SwatchRow(QWidget *parent = nullptr);

    // Smaller swatches, closer together, fit a longer row (before setColours).
    void setSwatchSize(int diameter, int spacing);
    // `names`, where given, name the swatches for a reader (one per colour).
    void setColours(const QList<QColor> &colours, const QStringList &names = {});
    // Names the swatches anew (the language changed), in order.
    void setNames(const QStringList &names);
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
