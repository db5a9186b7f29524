#pragma once
// The search screen: a white bar with the back control and the search field
// (focused on opening), and the results in 2 or 3 columns. Every change of
// the text starts a new search at once. Esc and Alt+Left leave it.
#include <QPointer>
#include <QWidget>

class SearchController;
class CatalogGridPanel;
class QLineEdit;
class QToolButton;

class SearchView : public QWidget {
    Q_OBJECT
public:
    explicit SearchView(QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QToolButton *backButton() const { return m_back; }
    CatalogGridPanel *panel() const { return m_panel; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void nameControls();

    QPointer<SearchController> m_controller;
    QLineEdit *m_field;
    QToolButton *m_back;
    CatalogGridPanel *m_panel;
};
