#pragma once
// The screen of one coloring book: its entries (themselves books) under a bar with the book's title; a tap
// opens the entry's pages.
#include <QPointer>
#include <QWidget>

class ColoringBookDetailController;
class AppBar;
class CatalogGridPanel;

class ColoringBookDetailView : public QWidget {
    Q_OBJECT
public:
    explicit ColoringBookDetailView(QWidget *parent = nullptr);

    AppBar *appBar() const { return m_bar; }
    CatalogGridPanel *panel() const { return m_panel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ColoringBookDetailController> m_controller;
    AppBar *m_bar;
    CatalogGridPanel *m_panel;
};
