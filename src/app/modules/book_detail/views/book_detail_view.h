#pragma once
// The pages of one book under a bar with the book's title.
#include <QPointer>
#include <QWidget>

class BookDetailController;
class AppBar;
class CatalogGridPanel;

class BookDetailView : public QWidget {
    Q_OBJECT
public:
    explicit BookDetailView(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_bar; }
    CatalogGridPanel *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<BookDetailController> m_controller;
    AppBar *m_bar;
    CatalogGridPanel *m_panel;
};
