#pragma once
// The confirmation asked before something is deleted: a white card with the
// title, the question and the buttons "no" (green) and "yes" (red). The
// title and the question are translation keys, read again when the language
// changes. "No" closes it; "yes" is the asker's to act on, then dismiss().
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

class DeleteQuestionDialog : public QWidget {
    Q_OBJECT
public:
    DeleteQuestionDialog(QString titleKey, QString descriptionKey, QWidget *parent = nullptr);

    QPushButton *yesButton() const { return m_yes; }
    QPushButton *noButton() const { return m_no; }

    QSize sizeHint() const override;
    // Closes the dialog route showing it, even while a notice shows (a back
    // would close the notice first).
    void dismiss();

signals:
    void yesPressed();
    void noPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_titleKey;
    QString m_descriptionKey;
    QLabel *m_title;
    QLabel *m_description;
    QPushButton *m_no;
    QPushButton *m_yes;
};
