#pragma once
// The drafts screen: a grid of the saved drafts, 4 columns, each tile a white
// card with the draft's picture. Tap reopens the draft on the coloring screen;
// long press or right click offers to print its page blank or to delete it; pulling (or wheeling) down past
// the top reloads the list. While the list is read, placeholders stand in.
// Tiles show thumbnails, read for the rows on screen first, then a screenful
// around them; the full picture is read only when a draft is opened.
#include "app/helper/cache_budgets.h"
#include "app/modules/widgets/tile_grid_view.h"

#include <QPointer>
#include <QWidget>
#include <utility>

class DraftImageController;
class DraftTileModel;
class EmptyNote;
class QStackedLayout;
class Spinner;

class DraftImageView : public QWidget {
    Q_OBJECT
public:
    explicit DraftImageView(QWidget *parent = nullptr);
    ~DraftImageView() override;

    TileGridView *grid() const { return m_grid; }
    DraftTileModel *tiles() const { return m_model; }
    QWidget *placeholder() const { return m_placeholder; }
    bool isRefreshing() const;
    // The rows on screen, first and last (last < first when there are none).
    std::pair<int, int> shownRows() const;
    // The list is read and every tile on screen can paint.
    bool shownTilesReady() const;

    static constexpr int pullDistance = TileGridView::pullDistance;
    static constexpr int wheelPullDistance = TileGridView::wheelPullDistance;
    static constexpr int longPressMs = TileGridView::longPressMs;
    // Thumbnails are kept this many screenfuls above and below the shown rows.
    static constexpr int keptScreens = CacheBudgets::thumbnailScreensKept;

signals:
    // Every tile on screen can paint its picture (or its broken mark).
    void tilesReady();

public:
    // What the tab says while it has no drafts.
    EmptyNote *emptyNote() const { return m_emptyNote; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshEmptyNote();
    void openTile(int row);
    void offerMenu(int row);
    void layoutGrid();
    void updateTiles();

    QPointer<DraftImageController> m_controller;
    DraftTileModel *m_model;
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    TileGridView *m_grid;
    Spinner *m_spinner;
    EmptyNote *m_emptyNote;

    bool m_opening = false;
    bool m_shownSettled = false;
};
