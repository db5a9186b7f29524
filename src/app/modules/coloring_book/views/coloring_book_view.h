#pragma once
// The home tab of coloring books: every book of the list in a grid of 4
// columns (no paging); a tap opens the book.
#include <QPointer>
#include <QWidget>

class ColoringBookController;
class BuiltInBookCard;
class CatalogGridPanel;
class CatalogNotice;

class ColoringBookView : public QWidget {
    Q_OBJECT
public:
    explicit ColoringBookView(QWidget *parent = nullptr);

    CatalogGridPanel *panel() const { return m_panel; }
    CatalogNotice *notice() const { return m_notice; }
    BuiltInBookCard *madeForYou() const { return m_madeForYou; }

private:
    QPointer<ColoringBookController> m_controller;
    CatalogGridPanel *m_panel;
    CatalogNotice *m_notice;
    BuiltInBookCard *m_madeForYou;
};
