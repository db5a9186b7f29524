#pragma once
// A home tab: the newest pages of the catalog in a grid of 4 columns,
// loading further pages while it scrolls.
#include <QPointer>
#include <QWidget>

class NewestImageController;
class CatalogGridPanel;

class NewestImageView : public QWidget {
    Q_OBJECT
public:
    explicit NewestImageView(QWidget *parent = nullptr);

    CatalogGridPanel *panel() const { return m_panel; }

private:
    QPointer<NewestImageController> m_controller;
    CatalogGridPanel *m_panel;
};
