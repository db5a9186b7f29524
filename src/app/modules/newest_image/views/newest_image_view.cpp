/*
 * Fills the whole tab with one catalog panel, fed by the controller that the constructor looks up.
 */
#include "app/modules/newest_image/views/newest_image_view.h"

#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "framework/dependency_container.h"

#include <QVBoxLayout>

NewestImageView::NewestImageView(QWidget *parent) : QWidget(parent)
{
    m_controller = lookUp<NewestImageController>();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The controller must be registered before the view is made, since the panel takes the address
    // of its list here.
    m_panel =
        CatalogGridPanel::forPagedList(m_controller, &m_controller->images(), CatalogGridPanel::Tiles::Pages,
                                       CatalogGridView::Columns::Four, QString(), this);
    column->addWidget(m_panel);
}
