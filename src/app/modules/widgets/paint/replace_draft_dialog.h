#pragma once
// The question asked before a save would replace a stored draft that the
// screen could not show in full (part of it, or all, did not read): title
// replaceDraftTitle, text replaceDraftDescription and the buttons cancel and
// replace. It only reports the choice; the screen saves, or not.
#include <QFrame>

class QPushButton;

class ReplaceDraftDialog : public QFrame {
    Q_OBJECT
public:
    explicit ReplaceDraftDialog(QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *replaceButton() const { return m_replace; }

signals:
    void cancelled();
    void replaced();

private:
    QPushButton *m_cancel;
    QPushButton *m_replace;
};
