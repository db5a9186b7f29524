#pragma once
// The curated palettes: a list to choose one from and the chosen one's
// colours as a grid of swatches named by their colours (one Tab stop; the
// arrows move in it). A click, or Space, on a swatch picks its colour.
#include <QColor>
#include <QWidget>

class QComboBox;
class QLabel;
class SwatchRow;

class PaletteChooser : public QWidget {
    Q_OBJECT
public:
    explicit PaletteChooser(QWidget *parent = nullptr);

    // Shows the palette `id` (the first for an unknown one), without a signal.
    void setPalette(const QString &id);
    QString paletteId() const;
    // Rings the swatches of `colour`.
    void setCurrent(const QColor &colour);

    QComboBox *list() const { return m_list; }
    SwatchRow *swatches() const { return m_swatches; }

signals:
    // The user chose the palette `id`.
    void paletteChosen(const QString &id);
    void picked(const QColor &colour);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showPalette(int index);
    void retranslate();

    QLabel *m_caption;
    QComboBox *m_list;
    SwatchRow *m_swatches;
};
