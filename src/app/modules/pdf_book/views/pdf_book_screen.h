#pragma once
// The screen of a PDF coloring book: its pages as tiles under a bar with the
// book's name. The book opens at once whatever its length; each page's
// thumbnail is rendered off the UI thread when its tile comes into view.
// A tap on a tile chooses the page, a long press or right click offers to
// print it blank; back, Esc or Alt+Left leave the screen.
#include <QWidget>
#include <memory>

class AppBar;
class CatalogGridView;
class PdfBook;
class PdfBookController;

class PdfBookScreen : public QWidget {
    Q_OBJECT
public:
    PdfBookScreen(std::shared_ptr<PdfBook> book, const QString &name, QWidget *parent = nullptr);

    AppBar *appBar() const { return m_bar; }
    CatalogGridView *grid() const { return m_grid; }
    PdfBookController *controller() const { return m_controller; }
    // Whether the tile of `page` shows in the grid now.
    bool isPageInView(int page) const;

signals:
    void pageChosen(int index);
    // "Print blank page" was chosen in the menu of page `index`'s tile.
    void blankPrintRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PdfBookController *m_controller;
    AppBar *m_bar;
    CatalogGridView *m_grid;
};
