#pragma once
// The leave dialog's card: title saveTitle, text saveDescription and the
// buttons cancel, discard and save. It only reports the choice; the screen
// decides what each one does (leave to a new home, or close the window).
#include <QFrame>

class QPushButton;

class LeaveDialog : public QFrame {
    Q_OBJECT
public:
    explicit LeaveDialog(QWidget *parent = nullptr);

    QPushButton *discardButton() const { return m_discard; }
    QPushButton *saveButton() const { return m_save; }

signals:
    void cancelled();
    void discarded();
    void saved();

private:
    QPushButton *m_cancel;
    QPushButton *m_discard;
    QPushButton *m_save;
};
