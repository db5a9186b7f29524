#pragma once
// The coloring screen's top bar: the back control at its start, the image
// (render) and save-as buttons at its end.
#include <QWidget>

class QToolButton;

class PaintTopBar : public QWidget {
    Q_OBJECT
public:
    explicit PaintTopBar(QWidget *parent = nullptr);

    QToolButton *backButton() const { return m_back; }
    QToolButton *imageButton() const { return m_image; }
    QToolButton *saveButton() const { return m_save; }

signals:
    void backRequested();
    void renderRequested();
    void saveRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QToolButton *m_back;
    QToolButton *m_image;
    QToolButton *m_save;
};
