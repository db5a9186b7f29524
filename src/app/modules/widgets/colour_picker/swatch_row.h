#pragma once
// A row of round colour swatches, or a grid of them; clicking (or Space on)
// one picks its colour. The swatch equal to the current colour wears a ring.
// A reader hears each as a choice, named by its colour's name where the row
// was given one, else by its hex value, the one that is the current colour
// chosen. Arrow keys (and Home, End) move between the swatches; a roving row
// is one Tab stop, at its chosen swatch (else the one last visited), and the
// arrows reach the rest.
#include "app/common/accessible_widgets.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

class QGridLayout;

class ColourSwatch : public QAbstractButton, public AccessibleChoice {
    Q_OBJECT
public:
    ColourSwatch(const QColor &colour, QWidget *parent = nullptr, int diameter = 36);

    QColor colour() const { return m_colour; }
    // Shows `colour`, named `name` (its hex when empty).
    void setColour(const QColor &colour, const QString &name = {});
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
    friend class SwatchRow;
    QColor m_colour;
    QString m_name; // empty: named by its hex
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
    // At most `columns` swatches a line (0: one line).
    void setColumns(int columns);
    // One Tab stop for the whole row.
    void setRoving(bool roving);
    // `names`, where given, name the swatches for a reader (one per colour).
    // The swatches there are keep their place (and the keyboard focus).
    void setColours(const QList<QColor> &colours, const QStringList &names = {});
    // Names the swatches anew (the language changed), in order.
    void setNames(const QStringList &names);
    // The swatches shown, in order.
    QList<ColourSwatch *> swatches() const { return m_swatches.mid(0, m_count); }
    // Rings the swatches equal to `colour`.
    void setCurrent(const QColor &colour);

signals:
    void picked(const QColor &colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void place();
    void updateStops();
    bool hasFocusInside() const;
    // The swatch an arrow (or Home, End) goes to from `from`: `from` at
    // an edge, -1 for a key that does not move.
    int neighbour(int from, int key) const;

    QGridLayout *m_grid;
    // Swatches once made are kept (hidden when not needed), so that their
    // place in the Tab order stays the row's.
    QList<ColourSwatch *> m_swatches;
    qsizetype m_count = 0;
    QColor m_current;
    int m_diameter = 36;
    int m_columns = 0;
    bool m_roving = false;
    int m_entry = 0; // the roving row's Tab stop
};
