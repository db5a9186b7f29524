#pragma once
// What a catalog screen shows of one list: the placeholder grid while the
// first fetch runs, else the scrolling grid of page or book tiles. Taps on
// tiles do what the tiles do (open the page, push the book's screen); a long
// press or right click on a page tile offers to print it blank.
//
// A panel made before the window's first frame (the first home tab) shows
// only its placeholder in that frame and makes the item view right after it:
// the first fetch has begun by then, so the placeholder is what shows, and
// the item view with its scroll bars stays out of the start-up.
#include "app/data/models/coloring_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "framework/observable.h"

#include <QWidget>
#include <functional>

class EmptyNote;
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

    // The scrolling grid (made now if it was not made yet).
    CatalogGridView *grid();
    bool hasGrid() const { return m_grid != nullptr; }
    CatalogGridModel *model() const { return m_model; }
    ShimmerLoadWidget *placeholder() const { return m_placeholder; }
    bool isShowingPlaceholder() const;

    void setLoading(bool loading);

    // Runs `ready` with the grid once it exists (at once if it does).
    void whenGridReady(const std::function<void(CatalogGridView *)> &ready);

    // What the grid says while it is empty and nothing loads: why, and what
    // to do (an empty text: nothing). Asked again on refreshEmptyNote(), on
    // every change of the list and of the loading, and of the language.
    void setEmptyText(std::function<QString()> text);
    void refreshEmptyNote();
    EmptyNote *emptyNote() const { return m_emptyNote; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void onTileActivated(int row);
    void onTileLongPressed(int row);
    void showCurrent();

    Tiles m_tiles;
    QString m_bookRoute;
    CatalogGridView::Columns m_columns;
    QStackedLayout *m_stack;
    CatalogGridModel *m_model;
    CatalogGridView *m_grid = nullptr;
    ShimmerLoadWidget *m_placeholder;
    bool m_loading = false;
    QList<std::function<void(CatalogGridView *)>> m_gridReady;
    std::function<QString()> m_emptyText;
    EmptyNote *m_emptyNote = nullptr;
};
