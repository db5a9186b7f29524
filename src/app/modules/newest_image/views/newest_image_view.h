#pragma once
// A home tab: the newest pages of the catalog in a grid of 4 columns,
// loading further pages while it scrolls.
#include <QPointer>
#include <QWidget>

class NewestImageController;
class BuiltInBookCard;
class CatalogGridPanel;
class CatalogNotice;

class NewestImageView : public QWidget {
    Q_OBJECT
public:
    explicit NewestImageView(QWidget *parent = nullptr);

    CatalogGridPanel *panel() const { return m_panel; }
    CatalogNotice *notice() const { return m_notice; }
    BuiltInBookCard *madeForYou() const { return m_madeForYou; }

private:
    QPointer<NewestImageController> m_controller;
    CatalogGridPanel *m_panel;
    CatalogNotice *m_notice;
    BuiltInBookCard *m_madeForYou;
};
