#pragma once
// The stroke-width panel along the bottom of the coloring screen's body: the
// text strokeWidth and a slider of the even widths 2 to 40, with the width as
// its label. Shown while the mode draws or erases. The width is what a
// stroke measures on screen when it is drawn. In fill mode it shows instead
// the fill's gap-closing width (gapClosing, 0 to 30 page pixels). While
// drawing, a row of brush buttons (pen, marker, crayon, pencil: a choice of
// one) leads it, and a toggle beside the width holds strokes inside the
// lines. Its height is the same in every mode. A reader hears every control
// by name, the sliders with their values.
#include "painter/controllers/settings/free_style_settings.h"
#include "painter/controllers/settings/painter_settings.h"

#include <QWidget>

class AccessibleGroup;
class PainterController;
class QLabel;
class QSlider;
class QToolButton;
class StrokeWidthSlider;

class StrokeWidthPanel : public QWidget {
    Q_OBJECT
public:
    explicit StrokeWidthPanel(PainterController *controller, QWidget *parent = nullptr);

    QSlider *slider() const;
    QSlider *gapSlider() const { return m_gapSlider; }
    QLabel *label() const { return m_label; }
    // The brush buttons, in FreeStyleBrush order.
    const QList<QToolButton *> &brushButtons() const { return m_brushButtons; }
    QToolButton *insideLinesButton() const { return m_insideLines; }
    // The tab stops, in order (those of other modes hidden).
    QList<QWidget *> controls() const;
    // A further group of tools at the end of the row, named for a reader by
    // the text key `nameKey`; its owner shows and hides it with the modes.
    AccessibleGroup *addGroup(const char *nameKey, const QString &objectName);

    void refresh();

signals:
    void widthChosen(double width);
    void gapClosingChosen(int gapClosing);
    void brushChosen(FreeStyleBrush brush);
    void insideLinesChosen(bool inside);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    PainterController *m_controller;
    // The settings last shown (held, so a new record is never taken for it).
    PainterSettingsPtr m_shownSettings;
    QLabel *m_title;
    AccessibleGroup *m_brushes;
    StrokeWidthSlider *m_slider;
    QSlider *m_gapSlider;
    QLabel *m_label;
    QList<QToolButton *> m_brushButtons;
    QList<QPair<AccessibleGroup *, const char *>> m_addedGroups;
    QToolButton *m_insideLines;
};
