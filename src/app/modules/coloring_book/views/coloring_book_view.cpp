/*
 * Stacks a notice, a built-in card and a grid in one column; the constructor does all the wiring,
 * and later changes reach the view through the controller's observables and the notice's retry
 * callback.
 */
#include "app/modules/coloring_book/views/coloring_book_view.h"

#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "app/modules/made_for_you/views/built_in_book_card.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_notice.h"
#include "framework/dependency_container.h"

#include <QVBoxLayout>

ColoringBookView::ColoringBookView(QWidget *parent) : QWidget(parent)
{
    m_controller = lookUp<ColoringBookController>();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel =
        new CatalogGridPanel(&m_controller->books(), CatalogGridPanel::Tiles::Books,
                             CatalogGridView::Columns::Four, QStringLiteral("/coloring-book-detail"), this);
    ColoringBookController *c = m_controller;
    observe(m_panel, {&c->isLoading()}, [this, c] { m_panel->setLoading(c->isLoading().value()); });
    m_notice = CatalogNotice::forPanel(
        c->reach(), [c] { c->retry(); }, m_panel, "noBooks", this);
    // The book Kelvory makes itself comes first, online or not.
    m_madeForYou = new BuiltInBookCard(this);
    column->setSpacing(0);
    column->addWidget(m_notice);
    column->addWidget(m_madeForYou);
    // Only the grid has a stretch factor, so spare height goes to it and not to the notice or the
    // card above.
    column->addWidget(m_panel, 1);
}
