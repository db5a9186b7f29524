#pragma once
// A home tab: the popular pages of the catalog in a grid of 4 columns,
// loading further pages while it scrolls.
#include <QPointer>
#include <QWidget>

class PopularImageController;
class BuiltInBookCard;
class CatalogGridPanel;
class CatalogNotice;

class PopularImageView : public QWidget {
    Q_OBJECT
public:
    explicit PopularImageView(QWidget *parent = nullptr);

    CatalogGridPanel *panel() const { return m_panel; }
    CatalogNotice *notice() const { return m_notice; }
    BuiltInBookCard *madeForYou() const { return m_madeForYou; }

private:
    QPointer<PopularImageController> m_controller;
    CatalogGridPanel *m_panel;
    CatalogNotice *m_notice;
    BuiltInBookCard *m_madeForYou;
};
