/*
 * Stacks a notice, a card and the grid of pages in one column, all fed by the controller looked up
 * from the container. The card is shown or hidden by the reach state it observes, and the grid
 * takes the height left over.
 */
#include "app/modules/newest_image/views/newest_image_view.h"

#include "app/modules/made_for_you/views/built_in_book_card.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_notice.h"
#include "framework/dependency_container.h"

#include <QVBoxLayout>

NewestImageView::NewestImageView(QWidget *parent) : QWidget(parent)
{
    m_controller = lookUp<NewestImageController>();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel =
        CatalogGridPanel::forPagedList(m_controller, &m_controller->images(), CatalogGridPanel::Tiles::Pages,
                                       CatalogGridView::Columns::Four, QString(), this);
    // Out of reach of the catalog: the notice, and the pages made here.
    NewestImageController *c = m_controller;
    // Made after the panel because it is handed the panel; its place above the grid comes from the
    // addWidget order below.
    m_notice = CatalogNotice::forPanel(
        c->reach(), [c] { c->retry(); }, m_panel, "catalogEmpty", this);
    m_madeForYou = new BuiltInBookCard(this);
    observe(m_madeForYou, {&c->reach()->state()},
            [this, c] { m_madeForYou->setVisible(c->reach()->isUnreachable()); });
    column->setSpacing(0);
    column->addWidget(m_notice);
    column->addWidget(m_madeForYou);
    column->addWidget(m_panel, 1);
}
