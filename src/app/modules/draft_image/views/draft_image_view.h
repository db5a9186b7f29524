#pragma once
// The drafts screen: a grid of the saved drafts, 4 columns, each tile a white
// card with the draft's picture. Tap reopens the draft on the coloring screen;
// long press or right click asks to delete it; pulling (or wheeling) down past
// the top reloads the list. While the list is read, placeholders stand in.
// Tiles show thumbnails, read for the rows on screen first, then a screenful
// around them; the full picture is read only when a draft is opened.
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <utility>

class DraftImageController;
class DraftTileModel;
class QListView;
class QStackedLayout;
class QTimer;
class DraftTileDelegate;
class Spinner;

class DraftImageView : public QWidget {
    Q_OBJECT
public:
    explicit DraftImageView(QWidget *parent = nullptr);
    ~DraftImageView() override;

    QListView *grid() const { return m_grid; }
    DraftTileModel *tiles() const { return m_model; }
    QWidget *placeholder() const { return m_placeholder; }
    bool isRefreshing() const;
    // The rows on screen, first and last (last < first when there are none).
    std::pair<int, int> shownRows() const;
    // The list is read and every tile on screen can paint.
    bool shownTilesReady() const;

    // How far a drag or the wheel must go past the top to reload.
    static constexpr int pullDistance = 80;
    static constexpr int wheelPullDistance = 240;
    static constexpr int longPressMs = 500;
    // Thumbnails are kept this many screenfuls above and below the shown rows.
    static constexpr int keptScreens = 2;

signals:
    // Every tile on screen can paint its picture (or its broken mark).
    void tilesReady();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void openTile(int row);
    void layoutGrid();
    void updateTiles();
    void onPress(const QPoint &pos);

    QPointer<DraftImageController> m_controller;
    DraftTileModel *m_model;
    QStackedLayout *m_stack;
    QWidget *m_placeholder;
    QListView *m_grid;
    DraftTileDelegate *m_delegate;
    Spinner *m_spinner;
    QTimer *m_longPress;
    QTimer *m_wheelRest;

    int m_pressedRow = -1;
    QPoint m_pressPos;
    bool m_moved = false;
    bool m_longPressFired = false;
    bool m_pullFromTop = false;
    int m_wheelPull = 0;
    bool m_wheelUsed = false;
    bool m_opening = false;
    bool m_shownSettled = false;
};
