#pragma once
// A vertically scrolling grid of tiles painted by the item delegate (no
// widget per tile; only the tiles in view are painted), and the one owner of
// the pointer gestures on them: a tap activates a tile, a long press (or a
// right click) asks for the tile's menu, a drag can scroll the grid as a
// finger would, and pulling (or wheeling) down past the top asks for a
// reload. The pressed tile is painted with State_Sunken until the press ends,
// turns into a drag or is cancelled (a swipe taken by an enclosing screen).
//
// Tiles keep a steady size: the grid has as many columns as tiles of at
// least the minimum tile width fit across it (never fewer than two), so a
// wider window shows more of them rather than larger ones.
//
// The keyboard: the arrows, Home, End and the page keys move between tiles,
// Enter (or Space) opens the tile, the context-menu key or Shift+F10 asks
// for its menu; the tile the keyboard is on is framed while the grid has
// the focus from the keyboard (a click frames nothing). A screen reader finds the tiles as the grid's list
// items, named by the model's accessible text (else its display text, else "Page n").
//
// The model gives one row per tile; the models of the app's grids answer
// IdRole (Qt::UserRole + 1) with the tile's id.
#include "app/common/accessible_items.h"

#include <QAbstractItemView>
#include <utility>

class QTimer;

class TileGridView : public QAbstractItemView, public AccessibleItems {
    Q_OBJECT
public:
    enum Gesture {
        LongPress = 0x1,     // long press and right click emit tileLongPressed
        DragScroll = 0x2,    // a drag scrolls the grid
        PullToRefresh = 0x4, // a drag or the wheel past the top emits refreshRequested
    };
    Q_DECLARE_FLAGS(Gestures, Gesture)

    explicit TileGridView(QWidget *parent = nullptr);
    ~TileGridView() override;

    // Marks the tiles whose page has a draft (by the model's IdRole), and
    // says so to a screen reader; the marks follow saves and deletions.
    void setShowsDraftMarks(bool shows);
    bool showsDraftMarks() const { return m_draftMarks; }
    // Whether the tile of `row` shows the mark now.
    bool hasDraftMark(int row) const;
    // The tile framed as the keyboard's, or -1.
    int framedRow() const;

    void setGestures(Gestures gestures) { m_gestures = gestures; }
    Gestures gestures() const { return m_gestures; }
    // Space around the grid, on every side.
    void setInset(int inset);
    int inset() const { return m_inset; }
    // Tiles are at least this wide (logical pixels), as long as two fit.
    void setMinimumTileWidth(int width);
    int minimumTileWidth() const { return m_minimumTileWidth; }
    int columnCount() const;

    // In viewport coordinates.
    QRect tileRect(int row) const;
    // The first and last model rows with a tile at least partly in view
    // (first > last when there are none).
    std::pair<int, int> rowsInView() const;
    QSize tileSize() const;
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    // The tile painted pressed, or -1.
    int pressedRow() const { return m_pressedRow; }
    // Ends the current press without a tap, a long press or a pull: the
    // rest of the gesture (moves, release) does nothing.
    void cancelPress();
    // Where the menu asked for last should show, in global coordinates: at
    // the pointer for a long press or a right click, over the tile for a key.
    QPoint menuAnchor() const { return m_menuAnchor; }

    // AccessibleItems: the tiles, as list items.
    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::ListItem; }
    int accessibleItemCount() const override;
    QString accessibleItemText(int item, QAccessible::Text text) const override;
    QRect accessibleItemRect(int item) const override;
    QAccessible::State accessibleItemState(int item) const override;
    int accessibleItemAt(const QPoint &point) const override;
    int accessibleFocusItem() const override;
    QStringList accessibleItemActions(int item) const override;
    void doAccessibleItemAction(int item, const QString &action) override;
    QObject *accessibleItemPopup(int item) const override;

    // The role by which the models of the app's grids give a tile's id.
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr qreal tileRatio = 0.8; // width / height
    static constexpr int defaultMinimumTileWidth = 240;
    static constexpr int minimumColumns = 2;
    // The frame around the tile the keyboard is on: its width, in the
    // palette's highlight colour.
    static constexpr int focusFrameWidth = 3;
    // The draft mark: a disc of this diameter in the card's top right corner.
    static constexpr int draftMarkSize = 28;
    static constexpr int longPressMs = 500;
    // How far a drag or the wheel must go past the top to reload.
    static constexpr int pullDistance = 80;
    static constexpr int wheelPullDistance = 240;

signals:
    // A tile was tapped or activated with the keyboard.
    void tileActivated(int row);
    void tileLongPressed(int row);
    void refreshRequested();

protected:
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection &) const override { return {}; }
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void reset() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    int rowCountInGrid() const;
    // Height of the content below the grid (an activity indicator, say).
    virtual int footerHeight() const { return 0; }
    // Painted after the tiles, in viewport coordinates.
    virtual void paintFooter(QPainter &) {}
    // The tiles' size changed.
    virtual void relayout();

private:
    int contentHeight() const;
    void setPressedRow(int row);
    void paintFocusFrame(QPainter &painter, const QRect &tile) const;
    void paintDraftMark(QPainter &painter, const QRect &tile) const;
    // The menu of `row`, asked for by a key or a reader: shown over the tile.
    void requestMenuAt(int row);

    Gestures m_gestures;
    int m_inset = 0;
    int m_minimumTileWidth = defaultMinimumTileWidth;
    bool m_draftMarks = false;
    // The keyboard brought the focus or moved it since the last press of
    // the pointer: the focused tile is framed (a pointer user sees no frame).
    bool m_keyboardFocus = false;
    QPoint m_menuAnchor;
    // The tile whose menu was asked for last.
    int m_menuRow = -1;
    int m_pressedRow = -1;
    QPoint m_pressPos;
    QPoint m_lastPos;
    bool m_tracking = false; // a left press is going on
    bool m_moved = false;
    bool m_pullFromTop = false;
    QTimer *m_longPress;
    QTimer *m_wheelRest;
    int m_wheelPull = 0;
    bool m_wheelUsed = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TileGridView::Gestures)
