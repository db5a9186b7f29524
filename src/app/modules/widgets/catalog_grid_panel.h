#pragma once
// What a catalog screen shows of one list: the placeholder grid while the
// first fetch runs, else the scrolling grid of page or book tiles. Taps on
// tiles do what the tiles do (open the page, push the book's screen).
#include "app/data/models/coloring_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "framework/observable.h"

#include <QWidget>

class PagedListController;
class QStackedLayout;
class CatalogGridModel;
class ShimmerLoadWidget;

class CatalogGridPanel : public QWidget {
    Q_OBJECT
public:
    enum class Tiles { Pages, Books };

    // Book tiles push `bookRoute` when tapped.
    CatalogGridPanel(RxList<ColoringImage> *list, Tiles tiles, CatalogGridView::Columns columns,
                     const QString &bookRoute = QString(), QWidget *parent = nullptr);

    // A panel over a paged list: the placeholder follows isLoading, the
    // load-more indicator isLoadingMore, and the grid drives the
    // controller's scroll controller.
    static CatalogGridPanel *forPagedList(PagedListController *controller, RxList<ColoringImage> *list,
                                          Tiles tiles, CatalogGridView::Columns columns,
                                          const QString &bookRoute = QString(), QWidget *parent = nullptr);

    CatalogGridView *grid() const { return m_grid; }
    CatalogGridModel *model() const { return m_model; }
    ShimmerLoadWidget *placeholder() const { return m_placeholder; }
    bool isShowingPlaceholder() const;

    void setLoading(bool loading);

private:
    void onTileActivated(int row);

    Tiles m_tiles;
    QString m_bookRoute;
    QStackedLayout *m_stack;
    CatalogGridModel *m_model;
    CatalogGridView *m_grid;
    ShimmerLoadWidget *m_placeholder;
};
