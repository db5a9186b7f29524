#pragma once
// The built-in book ("/made-for-you"): the pages Kelvory makes itself, one
// level at a time (Simple, Medium, Detailed), with "New page" for a fresh
// one. A tap opens a page on the coloring screen; a long press or right
// click offers to print it blank or to make "More like this".
#include <QPointer>
#include <QWidget>

class AppBar;
class GeneratedTileModel;
class MadeForYouController;
class QButtonGroup;
class QPushButton;
class TileGridView;

class MadeForYouView : public QWidget {
    Q_OBJECT
public:
    explicit MadeForYouView(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_bar; }
    TileGridView *grid() const { return m_grid; }
    GeneratedTileModel *tiles() const { return m_model; }
    QPushButton *newPageButton() const { return m_newPage; }
    // The level buttons, Simple first.
    QList<QPushButton *> levelButtons() const { return m_levels; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void offerMenu(int row);

    QPointer<MadeForYouController> m_controller;
    AppBar *m_bar;
    QList<QPushButton *> m_levels;
    QButtonGroup *m_levelGroup;
    QPushButton *m_newPage;
    GeneratedTileModel *m_model;
    TileGridView *m_grid;
};
