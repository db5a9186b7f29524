#pragma once
// Internal to the framework: the dimmed layer of a dialog route. It centres
// the dialog's content; a press outside the content goes back.
#include <QPointer>
#include <QWidget>

class DialogScrim : public QWidget {
    Q_OBJECT
public:
    DialogScrim(QWidget *parent, QWidget *content, const QColor &barrier);
    void layoutContent();
    QWidget *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override { layoutContent(); }
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPointer<QWidget> m_content;
    QColor m_barrier;
};
