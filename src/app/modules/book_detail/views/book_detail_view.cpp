/*
 * Builds the screen of one book as a column of bar, notice and page grid, with notice and grid fed
 * by the same controller. The title is read once from the router's arguments, so they must already
 * be set when the view is constructed.
 */
#include "app/modules/book_detail/views/book_detail_view.h"

#include "app/common/ui_kit.h"
#include "app/modules/book_detail/controllers/book_detail_controller.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/catalog_grid_panel.h"
#include "app/modules/widgets/catalog_notice.h"
#include "framework/dependency_container.h"
#include "framework/router.h"

#include <QPainter>
#include <QVBoxLayout>

BookDetailView::BookDetailView(QWidget *parent) : QWidget(parent)
{
    m_controller = lookUp<BookDetailController>();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(this);
    m_bar->showBackButton();
    m_bar->setCentredTitle(true);
    m_bar->setTitle(Router::instance()->arguments().value(QStringLiteral("book_title")).toString());
    // The screen, and so its grid, is named by the book.
    setAccessibleName(m_bar->title());
    column->addWidget(m_bar);
    m_panel =
        CatalogGridPanel::forPagedList(m_controller, &m_controller->images(), CatalogGridPanel::Tiles::Pages,
                                       CatalogGridView::Columns::Four, QString(), this);
    // The retry callback holds this plain pointer, so the controller must still exist whenever the
    // notice calls it.
    BookDetailController *c = m_controller;
    column->addWidget(CatalogNotice::forPanel(
        c->reach(), [c] { c->retry(); }, m_panel, "emptyBook", this));
    // The stretch gives the grid the height that the bar and the notice leave over.
    column->addWidget(m_panel, 1);
}

void BookDetailView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), UiKit::colours().screenBackground);
}
