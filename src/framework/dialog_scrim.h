#pragma once
// Internal to the framework: the dimmed layer of a dialog route. It centres
// the dialog's content; a press outside the content goes back. It keeps the
// keyboard: Tab and Shift+Tab cycle through the content's controls, Enter
// presses the focused button, Esc closes the dialog (whatever notice shows:
// a passing notice never takes a key). Closed, it gives the focus back to
// the control that had it before it opened.
#include <QPointer>
#include <QWidget>

class DialogScrim : public QWidget {
    Q_OBJECT
public:
    DialogScrim(QWidget *parent, QWidget *content, const QColor &barrier);
    void layoutContent();
    QWidget *content() const { return m_content; }
    // Gives the keyboard focus to the content's first control (the content
    // itself when it has none).
    void focusContent();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override { layoutContent(); }
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The content's controls that Tab reaches, in the focus chain's order.
    QList<QWidget *> tabStops() const;

    QPointer<QWidget> m_content;
    QPointer<QWidget> m_returnFocus;
    QColor m_barrier;
};
