#pragma once
// The My pages grid's model: one tile per page, in list order. The list
// holds no pictures: the view asks for the thumbnails of the rows it shows
// (load), they are read from the store in one request per batch and decoded
// off the UI thread, and those of rows far from view are dropped again
// (release), so memory stays bounded however many pages there are.
//
// A tile is NotLoaded, Loading, Ready, or Broken when its page has no
// thumbnail that can be read. A page's thumbnail never changes (its id is
// its file), so a page listed again keeps the thumbnail it has.
#include "app/providers/my_pages_store.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <atomic>
#include <memory>

class MyPageTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TileState { NotLoaded, Loading, Ready, Broken };
    enum Roles { IdRole = Qt::UserRole + 1, NameRole, IsBookRole, ThumbnailRole, StateRole };

    explicit MyPageTileModel(QObject *parent = nullptr);
    ~MyPageTileModel() override;

    // Replaces every tile (entries without pictures); requests of an
    // earlier list are dropped.
    void setPages(const QList<MyPage> &pages);
    const MyPage &pageAt(int row) const { return m_tiles.at(row).page; }

    // Asks for the thumbnails of the rows in [first, last] that have none yet.
    void load(int first, int last);
    // Drops the thumbnails of the rows outside [first, last].
    void release(int first, int last);
    // Every tile in [first, last] is Ready or Broken.
    bool isSettled(int first, int last) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    TileState stateAt(int row) const { return m_tiles.at(row).state; }
    QImage thumbnailAt(int row) const { return m_tiles.at(row).thumbnail; }
    // Tiles waiting for their thumbnail.
    int pendingCount() const { return m_pending; }
    // Tiles holding a decoded thumbnail.
    int heldCount() const;

    // Largest thumbnail kept per tile, in device pixels.
    static constexpr QSize thumbnailBox{360, 450};

signals:
    // Tiles went from Loading to Ready or Broken.
    void tilesFinished();

private:
    struct Tile {
        MyPage page;
        QImage thumbnail;
        TileState state = NotLoaded;
    };
    void finishTile(qint64 id, const QImage &thumbnail);
    void setState(int row, TileState state);

    QList<Tile> m_tiles;
    QHash<qint64, int> m_rowOfId;
    int m_pending = 0;
    // Bumped on every new list: running work of older lists stops early.
    std::shared_ptr<std::atomic<int>> m_generation;
};
