#pragma once
// The confirmation asked before a draft is deleted: a white card with the
// title, the question and the buttons "no" (green) and "yes" (red).
#include <QWidget>

class QLabel;
class QPushButton;

class DraftDeleteDialog : public QWidget {
    Q_OBJECT
public:
    explicit DraftDeleteDialog(QWidget *parent = nullptr);

    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }

    QSize sizeHint() const override;

signals:
    void yesPressed();
    void noPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_title;
    QLabel *m_description;
    QPushButton *m_no;
    QPushButton *m_yes;
};
