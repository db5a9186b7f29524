#pragma once
// The colour picker of the colour dialog: a saturation-value area for the
// chosen hue, a hue slider, an alpha slider and a preview; then the colour
// as hex text to read or type, its values in RGB, HSV and HSL, a row of
// fixed presets, the curated palettes, a captioned row of recent colours
// (hidden while empty) and the colour's harmonies. Every change is reported
// at once. A reader hears the area, the sliders, the field, the lists and
// the rows by name (in the current language), with their values.
#include <QColor>
#include <QList>
#include <QWidget>

class ColourSlider;
class HarmonySuggestions;
class HexColourField;
class PaletteChooser;
class QLabel;
class SaturationValueArea;
class SwatchRow;

class ColourPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColourPicker(const QColor &initial, QWidget *parent = nullptr);

    QColor colour() const;
    // Shows `colour`; emits colourChanged when it differs from the shown one.
    void setColour(const QColor &colour);
    // The preset row, named for a reader by `names`. It is the caller's:
    // picking a preset never changes it.
    void setPresets(const QList<QColor> &colours, const QStringList &names = {});
    // The recent row, also the caller's; none hides it with its caption.
    void setRecent(const QList<QColor> &colours);
    void setRecentCaption(const QString &text);

    // Two columns: the area and sliders on the left, the rest on their
    // right; one column (the area on top) otherwise.
    void setTwoColumns(bool twoColumns);
    bool twoColumns() const { return m_twoColumns; }

    SaturationValueArea *area() const { return m_area; }
    ColourSlider *hueSlider() const { return m_hue; }
    ColourSlider *alphaSlider() const { return m_alpha; }
    SwatchRow *presets() const { return m_presets; }
    SwatchRow *recent() const { return m_recent; }
    QLabel *recentCaption() const { return m_recentCaption; }
    HexColourField *hexField() const { return m_hex; }
    PaletteChooser *palettes() const { return m_palettes; }
    HarmonySuggestions *harmonies() const { return m_harmonies; }

signals:
    void colourChanged(const QColor &colour);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void showColour();
    void changed();

    class QBoxLayout *m_row = nullptr;
    class QBoxLayout *m_left = nullptr;
    class QBoxLayout *m_right = nullptr;
    bool m_twoColumns = false;
    double m_hueDegrees = 0; // kept apart: greys and black have no hue of their own
    SaturationValueArea *m_area = nullptr;
    ColourSlider *m_hue = nullptr;
    ColourSlider *m_alpha = nullptr;
    QWidget *m_preview = nullptr;
    SwatchRow *m_presets = nullptr;
    QWidget *m_recentBox = nullptr;
    QLabel *m_recentCaption = nullptr;
    SwatchRow *m_recent = nullptr;
    HexColourField *m_hex = nullptr;
    PaletteChooser *m_palettes = nullptr;
    HarmonySuggestions *m_harmonies = nullptr;
    QList<QLabel *> m_rgb, m_hsv, m_hsl;
    QRgb m_shown = 0;
};
