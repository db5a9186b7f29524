#pragma once
// The drafts grid's model: one tile per draft, in list order (the last
// changed first), each with its page's title and the time it last changed,
// told to a screen reader as the tile's name. The list holds
// no pictures: the view asks for the thumbnails of the rows it shows
// (load), they are read from the store in one request per batch and decoded
// off the UI thread, and the thumbnails of rows far from view are dropped
// again (release), so memory stays bounded however many drafts there are.
// A tile is NotLoaded, Loading, Ready, or Broken when its draft has no
// picture that can be read; a Broken tile stays so across reloads until its
// draft is saved again. A tile may hold an earlier thumbnail while it is
// read again after a reload.
#include "app/data/models/draft_image.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <atomic>
#include <memory>

class DraftTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TileState { NotLoaded, Loading, Ready, Broken };
    enum Roles { IdRole = Qt::UserRole + 1, StateRole, ThumbnailRole, TitleRole, ChangedRole };

    explicit DraftTileModel(QObject *parent = nullptr);
    ~DraftTileModel() override;

    // Replaces every tile (entries without pictures). A draft listed before
    // keeps showing its thumbnail until it is read again; requests of an
    // earlier list are dropped.
    void setDrafts(const QList<DraftImage> &drafts);
    // Asks for the thumbnails of the rows in [first, last] that have none yet.
    void load(int first, int last);
    // Drops the thumbnails of the rows outside [first, last].
    void release(int first, int last);
    // Every tile in [first, last] is Ready or Broken.
    bool isSettled(int first, int last) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The page's title (may be empty), and when the draft last changed in
    // the current language's short form (empty when not known).
    QString titleAt(int row) const;
    QString changedTextAt(int row) const;

    qint64 idAt(int row) const { return m_tiles.at(row).draft.id; }
    TileState stateAt(int row) const { return m_tiles.at(row).state; }
    QImage thumbnailAt(int row) const { return m_tiles.at(row).thumbnail; }
    // Tiles waiting for their thumbnail.
    int pendingCount() const { return m_pending; }
    // Tiles holding a decoded thumbnail.
    int heldCount() const;

    // The box thumbnails are decoded to fit, in device pixels: the tiles'
    // picture area at the screen's scale, so a 2x screen gets their detail.
    // Thumbnails decoded for a smaller box are read again.
    void setThumbnailBox(const QSize &box);
    QSize thumbnailBox() const { return m_thumbnailBox; }
    static constexpr QSize defaultThumbnailBox{360, 450};

signals:
    // Tiles went from Loading to Ready or Broken.
    void tilesFinished();

private:
    struct Tile {
        DraftImage draft;
        QImage thumbnail;
        TileState state = NotLoaded;
    };
    // `lasting`: a null thumbnail is the draft's own (no picture, or one
    // refused), not a failure to read it.
    void finishTile(qint64 id, const QImage &thumbnail, bool lasting);
    void setState(int row, TileState state);

    QList<Tile> m_tiles;
    QHash<qint64, int> m_rowOfId;
    // Drafts of the list whose thumbnail could not be read: Broken until
    // saved again.
    QSet<qint64> m_refused;
    int m_pending = 0;
    QSize m_thumbnailBox = defaultThumbnailBox;
    // Bumped on every new list: running work of older lists stops early.
    std::shared_ptr<std::atomic<int>> m_generation;
};
