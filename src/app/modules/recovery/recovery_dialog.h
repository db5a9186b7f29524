#pragma once
// The dialog that offers back the unsaved drawing of a page: a title, the
// drawing as a picture, a line of text and two buttons, discard and restore.
// Restore is the default: Enter chooses it wherever the focus is.
#include <QFrame>
#include <QImage>

class QLabel;
class QPushButton;

class RecoveryDialog : public QFrame {
    Q_OBJECT
public:
    // `preview`: the drawing, small; none when null.
    explicit RecoveryDialog(const QImage &preview, QWidget *parent = nullptr);

    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *discardButton() const { return m_discard; }

signals:
    void restoreChosen();
    void discardChosen();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_title;
    QLabel *m_text;
    QPushButton *m_discard;
    QPushButton *m_restore;
};
