/*
 * Fills the tab with a single grid panel fed by the controller's list.
 */
#include "app/modules/popular_image/views/popular_image_view.h"

#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "framework/dependency_container.h"

#include <QVBoxLayout>

PopularImageView::PopularImageView(QWidget *parent) : QWidget(parent)
{
    // Looked up, not created, and used at once below: the controller must be registered before
    // this view is built.
    m_controller = lookUp<PopularImageController>();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel =
        CatalogGridPanel::forPagedList(m_controller, &m_controller->images(), CatalogGridPanel::Tiles::Pages,
                                       CatalogGridView::Columns::Four, QString(), this);
    column->addWidget(m_panel);
}
