#pragma once
// The built-in book as the catalog tabs show it: a card with a few of its
// pages (a tap opens one), its name and what it is, "See all" (the book's
// screen) and "New page" (a fresh page, opened at once). It needs no
// network, so it is there when the catalog is not.
#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QAbstractButton;

class BuiltInBookCard : public QFrame {
    Q_OBJECT
public:
    explicit BuiltInBookCard(QWidget *parent = nullptr);

    QList<QAbstractButton *> pageButtons() const { return m_pages; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *newPageButton() const { return m_newPage; }

    static constexpr int thumbnailHeight = 120;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void retranslate();
    QList<QAbstractButton *> m_pages;
    QLabel *m_title;
    QLabel *m_description;
    QPushButton *m_open;
    QPushButton *m_newPage;
};
