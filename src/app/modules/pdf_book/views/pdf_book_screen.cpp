/*
 * Joins a grid of page tiles to the controller that renders their thumbnails. The delegate paints
 * from the controller, a thumbnail that arrives repaints its one tile, and before a queued render
 * the controller asks back whether the page still shows. A tap and the menu's choice leave as
 * signals carrying the page index, so acting on them is up to whoever listens.
 */
#include "app/modules/pdf_book/views/pdf_book_screen.h"

#include "app/common/ui_kit.h"
#include "app/modules/pdf_book/controllers/pdf_book_controller.h"
#include "app/modules/pdf_book/views/pdf_page_model.h"
#include "app/modules/pdf_book/views/pdf_page_tile.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/tile_menu.h"
#include "framework/translation_service.h"

#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

PdfBookScreen::PdfBookScreen(std::shared_ptr<PdfBook> book, const QString &name, QWidget *parent)
    : QWidget(parent)
{
    m_controller = new PdfBookController(std::move(book), this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(this);
    // Its back arrow (with Esc and Alt+Left) leaves.
    m_bar->showBackButton();
    m_bar->setCentredTitle(true);
    m_bar->setTitle(name);
    column->addWidget(m_bar);

    m_grid = new CatalogGridView(this);
    m_grid->setColumns(CatalogGridView::Columns::Four);
    m_grid->setGestures(TileGridView::DragScroll | TileGridView::LongPress);
    m_grid->setItemDelegate(new PdfPageTile(m_controller, m_grid));
    // Rows, page indexes and the controller's page numbers are one numbering, so a page goes to
    // tileRect and into the signals unconverted.
    m_grid->setModel(new PdfPageModel(m_controller->pageCount(), m_grid));
    column->addWidget(m_grid, 1);

    // Pages scrolled past before their turn are not rendered.
    m_controller->setStillWanted([this](int page) { return isPageInView(page); });
    connect(m_controller, &PdfBookController::thumbnailReady, m_grid,
            [this](int page) { m_grid->viewport()->update(m_grid->tileRect(page)); });
    connect(m_grid, &TileGridView::tileActivated, this, &PdfBookScreen::pageChosen);
    connect(m_grid, &TileGridView::tileLongPressed, this, [this](int index) {
        TileMenu::popup(this, {{tr_("printBlankPage"), [this, index] { emit blankPrintRequested(index); }}},
                        m_grid->menuAnchor());
    });
}

bool PdfBookScreen::isPageInView(int page) const
{
    // With the grid hidden no page is wanted, so queued renders are dropped; a tile partly
    // scrolled off still counts as in view.
    return m_grid->isVisible() && m_grid->tileRect(page).intersects(m_grid->viewport()->rect());
}

void PdfBookScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), UiKit::colours().screenBackground);
}
