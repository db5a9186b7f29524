/*
 * Switches between a shimmering placeholder and a lazily made grid, both in one stacked layout
 * over one model. The two inputs are the loading flag and the existence of the grid, and
 * showCurrent() derives the visible page from them. grid() is the single place where the grid is
 * made, and it then runs the callbacks that whenGridReady() collected. The note for an empty list
 * is worked out again whenever the rows, the loading flag, the text or the language changes.
 * Activated and long-pressed tiles come back as row numbers, which are looked up in the model.
 */
#include "app/modules/widgets/catalog_grid_panel.h"

#include "app/common/controllers/paged_list_controller.h"
#include "app/common/util/scroll_controller.h"
#include "app/modules/print/print_blank_page.h"
#include "app/modules/widgets/book_item_widget.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/empty_note.h"
#include "app/modules/widgets/image_item_widget.h"
#include "app/modules/widgets/shimmer_load_widget.h"
#include "app/modules/widgets/tile_menu.h"
#include "framework/first_frame.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QStackedLayout>
#include <utility>

CatalogGridPanel::CatalogGridPanel(RxList<ColoringImage> *list, Tiles tiles, CatalogGridView::Columns columns,
                                   const QString &bookRoute, QWidget *parent)
    : QWidget(parent), m_tiles(tiles), m_bookRoute(bookRoute), m_columns(columns)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_model = new CatalogGridModel(list, this);
    m_placeholder = new ShimmerLoadWidget(this);
    m_stack->addWidget(m_placeholder);
    if (FirstFrame::hasPassed())
        grid();
    else
        FirstFrame::after(this, [this] { grid(); });
}

CatalogGridPanel *CatalogGridPanel::forPagedList(PagedListController *controller, RxList<ColoringImage> *list,
                                                 Tiles tiles, CatalogGridView::Columns columns,
                                                 const QString &bookRoute, QWidget *parent)
{
    auto *panel = new CatalogGridPanel(list, tiles, columns, bookRoute, parent);
    // The grid may not exist yet, so this is put off until it does. The load-more flag is read at
    // that moment, because the observer below skips changes that come before the grid.
    panel->whenGridReady([controller](CatalogGridView *grid) {
        controller->scrollController()->attach(grid);
        grid->setLoadingMore(controller->isLoadingMore().value());
    });
    observe(panel, {&controller->isLoading()},
            [panel, controller] { panel->setLoading(controller->isLoading().value()); });
    observe(panel, {&controller->isLoadingMore()}, [panel, controller] {
        // Calling grid() without this check would create the grid too early, just to pass on a
        // flag.
        if (panel->hasGrid())
            panel->grid()->setLoadingMore(controller->isLoadingMore().value());
    });
    return panel;
}

CatalogGridView *CatalogGridPanel::grid()
{
    if (m_grid)
        return m_grid;
    m_grid = new CatalogGridView(this);
    m_grid->setColumns(m_columns);
    if (m_tiles == Tiles::Pages) {
        // The delegate is made a child of the grid because setItemDelegate() does not take
        // ownership.
        m_grid->setItemDelegate(new ImageItemWidget(m_grid));
        m_grid->setGestures(m_grid->gestures() | TileGridView::LongPress);
        m_grid->setShowsDraftMarks(true);
        connect(m_grid, &CatalogGridView::tileLongPressed, this, &CatalogGridPanel::onTileLongPressed);
    } else {
        m_grid->setItemDelegate(new BookItemWidget(m_grid));
    }
    m_grid->setModel(m_model);
    // Inserting at 0 does not bring the grid to the front: the stack keeps its current page, the
    // placeholder, until showCurrent() below decides.
    m_stack->insertWidget(0, m_grid);
    m_emptyNote = new EmptyNote(m_grid);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &CatalogGridPanel::refreshEmptyNote);
    // modelReset carries no arguments, unlike the two row signals, so it cannot share their loop.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CatalogGridPanel::refreshEmptyNote);
    connect(m_grid, &CatalogGridView::tileActivated, this, &CatalogGridPanel::onTileActivated);
    showCurrent();
    // The list is emptied before the callbacks run, so each runs once. One that calls
    // whenGridReady() again is served at once, as m_grid is already set.
    for (const auto &ready : std::exchange(m_gridReady, {}))
        ready(m_grid);
    return m_grid;
}

void CatalogGridPanel::whenGridReady(const std::function<void(CatalogGridView *)> &ready)
{
    if (m_grid)
        ready(m_grid);
    else
        m_gridReady.append(ready);
}

bool CatalogGridPanel::isShowingPlaceholder() const
{
    return m_stack->currentWidget() == m_placeholder;
}

void CatalogGridPanel::setLoading(bool loading)
{
    // The flag must be stored before grid() runs, because grid() ends up in showCurrent(), which
    // reads it.
    m_loading = loading;
    // The grid is needed as soon as it is to be seen.
    if (!loading)
        grid();
    showCurrent();
}

void CatalogGridPanel::showCurrent()
{
    // The grid shows only when it exists and nothing loads. A new panel has m_loading false but no
    // grid, so it shows the placeholder.
    m_stack->setCurrentWidget(m_loading || !m_grid ? static_cast<QWidget *>(m_placeholder) : m_grid);
    refreshEmptyNote();
}

void CatalogGridPanel::setEmptyText(std::function<QString()> text)
{
    m_emptyText = std::move(text);
    refreshEmptyNote();
}

void CatalogGridPanel::refreshEmptyNote()
{
    // The note is a child of the grid and does not exist before it. grid() calls showCurrent()
    // after making the note, so a text set earlier is not lost.
    if (!m_emptyNote)
        return;
    // The last test asks whether a text function was set at all, since calling an empty
    // std::function throws. With 0 rows the note stays blank during loading and gets its text once
    // loading ends.
    const bool empty = !m_loading && m_model->rowCount() == 0 && m_emptyText;
    m_emptyNote->showText(empty ? m_emptyText() : QString());
}

void CatalogGridPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        refreshEmptyNote();
    QWidget::changeEvent(event);
}

void CatalogGridPanel::onTileActivated(int row)
{
    const ColoringImage record = m_model->record(row);
    if (m_tiles == Tiles::Pages)
        ImageItemWidget::onTap(record);
    else
        BookItemWidget::onTap(record, m_bookRoute);
}

void CatalogGridPanel::onTileLongPressed(int row)
{
    // The menu entry captures this copy of the address and not the row, because the row may hold
    // another record by the time the entry is chosen. A record without an address gets no menu.
    const QString url = m_model->record(row).coloringUrl();
    if (url.isEmpty())
        return;
    TileMenu::popup(this, {{tr_("printBlankPage"), [this, url] { PrintBlankPage::openUrl(window(), url); }}},
                    m_grid->menuAnchor());
}
