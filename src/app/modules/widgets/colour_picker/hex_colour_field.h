#pragma once
// The colour as hex text, to read and to type: it shows the current colour
// as "#RRGGBB" and takes "#RRGGBB", "RRGGBB" or "#RGB" (any case, spaces
// around ignored) on Enter. Anything else is refused: the colour stays, the
// field is framed in the error colour and a message beside it (also the
// field's description for a reader) says what it takes, until the text is
// edited again. Leaving the field without Enter shows the current colour
// again.
#include <QColor>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

class HexColourField : public QWidget {
    Q_OBJECT
public:
    explicit HexColourField(QWidget *parent = nullptr);

    // The colour that `text` names, opaque, or none.
    static std::optional<QRgb> parse(const QString &text);

    // Shows `colour`'s hex and drops a refusal.
    void setColour(const QColor &colour);

    QLineEdit *edit() const { return m_edit; }
    QLabel *message() const { return m_message; }
    bool isRefused() const { return m_refused; }

signals:
    // The user entered a colour (opaque: the opacity is not the field's).
    void colourEntered(const QColor &colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void apply();
    void setRefused(bool refused);
    void retranslate();

    QLineEdit *m_edit;
    QLabel *m_message;
    QString m_shown; // the current colour's text
    bool m_refused = false;
};
