#pragma once
// The home tab of coloring books: every book of the list in a grid of 4
// columns (no paging); a tap opens the book.
#include <QPointer>
#include <QWidget>

class ColoringBookController;
class CatalogGridPanel;

class ColoringBookView : public QWidget {
    Q_OBJECT
public:
    explicit ColoringBookView(QWidget *parent = nullptr);

    CatalogGridPanel *panel() const { return m_panel; }

private:
    QPointer<ColoringBookController> m_controller;
    CatalogGridPanel *m_panel;
};
