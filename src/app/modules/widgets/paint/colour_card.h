#pragma once
// The colour dialog's card: the title pickColor, the colour picker with the
// six fixed presets, the curated palettes (opening on the one last chosen),
// the recent colours of strokes and fills (as they were when the card
// opened) and the harmonies, and the close button (which switches to draw).
// Every pick is reported at once; the card stays open.
//
// It fits the window it opens in: where one column (about 900 px) does not
// fit the window's height, the picker area and sliders stand on the left and
// the hex field, values, presets, palettes, recent colours and harmonies on
// their right, above the close button.
#include <QColor>
#include <QFrame>

class ColourPicker;
class QLabel;
class QPushButton;

class ColourCard : public QFrame {
    Q_OBJECT
public:
    // `availableHeight`: the height of the window the card opens in.
    ColourCard(const QColor &initial, int availableHeight, QWidget *parent = nullptr);

    ColourPicker *picker() const { return m_picker; }
    QPushButton *closeButton() const { return m_close; }
    bool isTwoColumns() const;

signals:
    void colourPicked(const QColor &colour);
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_title;
    ColourPicker *m_picker;
    QPushButton *m_close;
};
