#pragma once
// The scrolling grid of catalog tiles: one vertically scrolling view whose
// content is the grid (inset 16 on every side, tiles of ratio 0.8, no gaps)
// and, below it while a load-more runs, a small activity indicator with 16
// of space below it. Tiles are painted by the item delegate (no widget per
// tile) and only those in view are painted, so long lists scroll smoothly.
//
// The tiles' pictures come from the caching image loader; the view keeps
// each picture scaled to the size it last painted it at, in device pixels,
// so a screen of any scale gets all the detail the picture has.
#include "app/modules/widgets/tile_grid_view.h"

#include <QCache>
#include <QHash>
#include <QImage>

class CatalogGridView : public TileGridView {
    Q_OBJECT
public:
    enum class Columns {
        Standard, // tiles of at least standardTileWidth: four across a window of the default width
        Large,    // tiles of at least largeTileWidth (the search results): two or three there
        // The names of the fixed counts the grids once had.
        Four = Standard,
        Responsive = Large,
    };

    explicit CatalogGridView(QWidget *parent = nullptr);
    ~CatalogGridView() override;

    void setColumns(Columns columns);

    void setLoadingMore(bool loading);
    bool isLoadingMore() const { return m_loadingMore; }

    // Empty while no load-more runs; in viewport coordinates.
    QRect loadMoreIndicatorRect() const;

    struct Picture {
        enum State { Loading, Ready, Failed } state = Loading;
        QImage image; // scaled to fit the box asked for, when Ready
    };
    // The picture of `url` to paint in a box of `box` device pixels (asks the
    // loader on first use; the view repaints when it arrives).
    Picture picture(const QString &url, const QSize &box) const;
    // Called by delegates that painted something animated.
    void noteAnimating() const { m_animating = true; }

    static constexpr int inset = 16;
    static constexpr int standardTileWidth = TileGridView::defaultMinimumTileWidth;
    static constexpr int largeTileWidth = 320;
    static constexpr int loadMoreRadius = 10;

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    int footerHeight() const override;
    void paintFooter(QPainter &painter) override;
    void relayout() override;

private:
    void setAnimationRunning(bool running);
    static QString scaledKey(const QString &url, const QSize &box);
    QImage keepScaled(const QString &url, const QSize &box, const QImage &full) const;

    bool m_loadingMore = false;
    int m_timer = 0;
    mutable bool m_animating = false;
    mutable QHash<QString, Picture::State> m_states;
    mutable QCache<QString, QImage> m_scaled;
};
