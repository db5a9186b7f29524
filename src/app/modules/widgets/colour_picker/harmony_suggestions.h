#pragma once
// The harmonies of the current colour side by side, each a captioned row of
// swatches (complementary, analogous, triadic), following the colour as it
// changes. A click, or Space, on one picks it. A reader hears one group of
// groups, each named by its harmony, each swatch by its hex value.
#include "app/common/accessible_widgets.h"

#include <QColor>
#include <QList>

class QLabel;
class SwatchRow;

class HarmonySuggestions : public AccessibleGroup {
    Q_OBJECT
public:
    explicit HarmonySuggestions(QWidget *parent = nullptr);

    void setColour(const QColor &colour);
    // One row per harmony, in the order of ColourHarmonies::all().
    QList<SwatchRow *> rows() const { return m_rows; }
    QList<QLabel *> captions() const { return m_captions; }

signals:
    void picked(const QColor &colour);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QList<SwatchRow *> m_rows;
    QList<QLabel *> m_captions;
};
