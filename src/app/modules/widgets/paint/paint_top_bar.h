#pragma once
// The coloring screen's top bar: the back control at its start, the zoom in
// its middle, the image (render), save and print buttons at its end, then a
// menu to print the drawing, save it as a file or show the shortcut list.
// Each is named for a reader in the current language.
#include <QWidget>

class QAction;
class QHBoxLayout;
class QToolButton;

class PaintTopBar : public QWidget {
    Q_OBJECT
public:
    explicit PaintTopBar(QWidget *parent = nullptr);

    // Puts `controls` (the zoom) in the middle of the bar.
    void setCentre(QWidget *controls);

    QToolButton *backButton() const { return m_back; }
    QToolButton *imageButton() const { return m_image; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *printButton() const { return m_printButton; }
    QToolButton *moreButton() const { return m_more; }
    QAction *printAction() const { return m_print; }
    QAction *exportAction() const { return m_export; }
    QAction *shortcutsAction() const { return m_shortcuts; }

signals:
    void backRequested();
    void renderRequested();
    void saveRequested();
    void printRequested();
    void exportRequested();
    void shortcutsRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QHBoxLayout *m_row;
    QToolButton *m_back;
    QToolButton *m_image;
    QToolButton *m_save;
    QToolButton *m_printButton;
    QToolButton *m_more;
    QAction *m_print;
    QAction *m_export;
    QAction *m_shortcuts;
};
