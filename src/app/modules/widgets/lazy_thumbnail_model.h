#pragma once
// The model of a tile grid whose tiles show stored thumbnails (the Drafts
// and My pages grids). The list holds no pictures: the view tells which
// rows it shows (showRows), their thumbnails are read through the grid's
// reader in one request per batch and decoded off the UI thread into a box
// at the screen's scale, and those of rows far from view are dropped again,
// so memory stays bounded however many rows there are.
//
// A tile is NotLoaded, Loading, Ready, or Broken when its row has no
// thumbnail that can be read. What a row listed again keeps depends on its
// grid's thumbnails:
// - Lasting (a row's thumbnail never changes under its id): a Ready tile
//   stays Ready; a Broken one is tried again.
// - Changing (a row is saved again under its id): a tile keeps showing its
//   thumbnail while it is read again; one whose row had none that could be
//   read stays Broken, not read again, until forgetBroken(id).
// Each subclass keeps its rows beside the tiles and answers its own roles.
#include <QAbstractListModel>
#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QSet>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class LazyThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TileState { NotLoaded, Loading, Ready, Broken };
    // IdRole is TileGridView::IdRole; a subclass's own roles start at
    // FirstOwnRole.
    enum Roles { IdRole = Qt::UserRole + 1, StateRole, ThumbnailRole, FirstOwnRole };

    struct StoredThumbnail {
        qint64 id = 0;
        // The stored picture file; empty when the row has none.
        QByteArray file;
    };
    enum class Thumbnails { Lasting, Changing };
    // How a grid reads its rows' thumbnails.
    struct Source {
        // The thumbnails of those rows of `ids` that still exist, in any order.
        std::function<QFuture<QList<StoredThumbnail>>(const QList<qint64> &ids)> read;
        Thumbnails thumbnails = Thumbnails::Lasting;
        // Where a thumbnail that cannot be read is logged, and what a row is
        // called there ("draft", "page").
        const QLoggingCategory &(*log)() = nullptr;
        QString rowName;
    };

    LazyThumbnailModel(Source source, QObject *parent = nullptr);
    ~LazyThumbnailModel() override;

    // Asks for the thumbnails of the rows in [first, last] that have none yet.
    void load(int first, int last);
    // Drops the thumbnails of the rows outside [first, last].
    void release(int first, int last);
    // Every tile in [first, last] is Ready or Broken.
    bool isSettled(int first, int last) const;
    // The rows in [first, last] are in view: their thumbnails are read
    // first, alone (nothing else delays them), then, once they are settled,
    // a screenful above and below, for scrolling; those more than
    // `keptScreens` screenfuls away are dropped and read again when they
    // come back.
    void showRows(int first, int last, int keptScreens);

    // The box thumbnails are decoded to fit, in device pixels. Thumbnails
    // decoded for a smaller box are read again.
    void setThumbnailBox(const QSize &box);
    QSize thumbnailBox() const { return m_thumbnailBox; }
    // The box for tiles whose picture area is `area` (logical pixels) on a
    // screen of `ratio`: rounded up, so that small changes of size read
    // nothing again.
    void fitThumbnailsTo(const QSize &area, qreal ratio);
    static constexpr QSize defaultThumbnailBox{360, 450};
    static constexpr int thumbnailBoxStep = 64;

    qint64 idAt(int row) const { return m_tiles.at(row).id; }
    TileState stateAt(int row) const { return m_tiles.at(row).state; }
    QImage thumbnailAt(int row) const { return m_tiles.at(row).thumbnail; }
    // Tiles waiting for their thumbnail.
    int pendingCount() const { return m_pending; }
    // Tiles holding a decoded thumbnail.
    int heldCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    // IdRole, StateRole and ThumbnailRole.
    QVariant data(const QModelIndex &index, int role) const override;

signals:
    // Tiles went from Loading to Ready or Broken.
    void tilesFinished();

protected:
    // Replaces every tile by one per id, in order, in one reset of the
    // model, during which `setRows` replaces the subclass's rows. Requests
    // of the earlier list are dropped.
    void resetTiles(const QList<qint64> &ids, const std::function<void()> &setRows);
    // The row of `id` was saved again: its thumbnail may read now.
    void forgetBroken(qint64 id) { m_broken.remove(id); }

private:
    struct Tile {
        qint64 id = 0;
        QImage thumbnail;
        TileState state = NotLoaded;
    };
    // `lasting`: a null thumbnail is the row's own (none, or one refused),
    // not a failure to read it.
    void finishTile(qint64 id, const QImage &thumbnail, bool lasting);
    void decode(const StoredThumbnail &stored, int generation);
    void setState(int row, TileState state);

    const Source m_source;
    QList<Tile> m_tiles;
    QHash<qint64, int> m_rowOfId;
    // Rows of the list whose thumbnail could not be read (Changing only).
    QSet<qint64> m_broken;
    int m_pending = 0;
    QSize m_thumbnailBox = defaultThumbnailBox;
    // Bumped on every new list: running work of older lists stops early.
    std::shared_ptr<std::atomic<int>> m_generation;
};
