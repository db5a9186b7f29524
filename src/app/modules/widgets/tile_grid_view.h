#pragma once
// A vertically scrolling grid of tiles painted by the item delegate (no
// widget per tile; only the tiles in view are painted), and the one owner of
// the pointer gestures on them: a tap activates a tile, a long press (or a
// right click) asks for the tile's menu, a drag can scroll the grid as a
// finger would, and pulling (or wheeling) down past the top asks for a
// reload. The pressed tile is painted with State_Sunken until the press ends,
// turns into a drag or is cancelled (a swipe taken by an enclosing screen).
//
// The model gives one row per tile; the models of the app's grids answer
// IdRole (Qt::UserRole + 1) with the tile's id.
#include <QAbstractItemView>
#include <utility>

class QTimer;

class TileGridView : public QAbstractItemView {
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

    void setGestures(Gestures gestures) { m_gestures = gestures; }
    Gestures gestures() const { return m_gestures; }
    // Space around the grid, on every side.
    void setInset(int inset);
    int inset() const { return m_inset; }
    void setFixedColumnCount(int columns);
    virtual int columnCount() const { return m_columns; }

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

    static constexpr qreal tileRatio = 0.8; // width / height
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

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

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

    Gestures m_gestures;
    int m_inset = 0;
    int m_columns = 4;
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
