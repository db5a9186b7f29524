#pragma once
// The My pages tab: a grid of the pages opened from one's own files, 4
// columns, each tile a white card with the page's thumbnail and its name
// (a book shows a stack of pages behind it). A tap opens the page, or the
// book as its pages; a long press or right click offers to print a picture
// blank or to remove the page; pulling (or wheeling) down past the top
// reloads. With nothing kept yet, it says how pages get here and offers to
// open some. Thumbnails are read as tiles come into view (MyPageTileModel).
#include "app/helper/cache_budgets.h"
#include "app/modules/widgets/tile_grid_view.h"

#include <QPointer>
#include <QWidget>

class MyPagesController;
class MyPageTileModel;
class QLabel;
class QPushButton;
class QStackedLayout;

class MyPagesView : public QWidget {
    Q_OBJECT
public:
    explicit MyPagesView(QWidget *parent = nullptr);
    ~MyPagesView() override;

    TileGridView *grid() const { return m_grid; }
    MyPageTileModel *tiles() const { return m_model; }
    QWidget *emptyNote() const { return m_empty; }
    QPushButton *openButton() const { return m_open; }
    // Every tile in view has its thumbnail, or has none to show.
    bool shownTilesReady() const;

    // Thumbnails this many screens above and below the view are kept.
    static constexpr int keptScreens = CacheBudgets::thumbnailScreensKept;

signals:
    // The tiles in view have all settled (after a new list or a scroll).
    void tilesReady();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showList();
    // Reads the thumbnails in view, then a screen on either side, and drops
    // those further away.
    void updateTiles();
    void openTile(int row);
    void offerMenu(int row);
    void retranslate();

    QPointer<MyPagesController> m_controller;
    MyPageTileModel *m_model;
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    QWidget *m_empty;
    QLabel *m_emptyText;
    QPushButton *m_open;
    TileGridView *m_grid;
    bool m_shownSettled = false;
};
