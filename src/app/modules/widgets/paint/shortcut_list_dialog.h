#pragma once
// The coloring screen's shortcut list (F1 or ?): title shortcutsTitle, every
// shortcut of the screen with what it does (PaintShortcuts::rows(), in the
// current language, rewritten when it changes), and the close button.
#include <QFrame>

class QGridLayout;
class QLabel;
class QPushButton;

class ShortcutListDialog : public QFrame {
    Q_OBJECT
public:
    explicit ShortcutListDialog(QWidget *parent = nullptr);

    QPushButton *closeButton() const { return m_close; }
    QSize sizeHint() const override;
    // The texts shown, row by row: keys, then what they do.
    QList<QPair<QString, QString>> shownRows() const;

signals:
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void fill();

    QLabel *m_title;
    QGridLayout *m_grid;
    QList<QPair<QLabel *, QLabel *>> m_rows;
    QPushButton *m_close;
};
