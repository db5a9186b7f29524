/*
 * Builds a screen from a title bar, a notice and a paged grid that hang on one controller: the
 * grid takes its entries and further pages from it, and the notice's retry goes back to it.
 */
#include "app/modules/coloring_book_detail/views/coloring_book_detail_view.h"

#include "app/common/ui_kit.h"
#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_notice.h"
#include "framework/dependency_container.h"
#include "framework/router.h"

#include <QPainter>
#include <QVBoxLayout>

ColoringBookDetailView::ColoringBookDetailView(QWidget *parent) : QWidget(parent)
{
    m_controller = lookUp<ColoringBookDetailController>();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(this);
    m_bar->showBackButton();
    m_bar->setCentredTitle(true);
    // The title is read once, here, so the route's arguments must be in place before the view is
    // built; without this argument the title is empty, and so is the accessible name taken from it
    // below.
    m_bar->setTitle(Router::instance()->arguments().value(QStringLiteral("book_title")).toString());
    // The screen, and so its grid, is named by the book.
    setAccessibleName(m_bar->title());
    column->addWidget(m_bar);
    m_panel =
        CatalogGridPanel::forPagedList(m_controller, &m_controller->books(), CatalogGridPanel::Tiles::Books,
                                       CatalogGridView::Columns::Four, QStringLiteral("/book-detail"), this);
    ColoringBookDetailController *c = m_controller;
    column->addWidget(CatalogNotice::forPanel(
        c->reach(), [c] { c->retry(); }, m_panel, "emptyBook", this));
    column->addWidget(m_panel, 1);
}

void ColoringBookDetailView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), UiKit::colours().screenBackground);
}
