#pragma once
// The drafts grid's model: one tile per draft, in list order. Each tile's
// picture is decoded off the UI thread into a thumbnail; until then the tile
// is Loading, and a picture text that cannot be read makes it Broken.
#include "app/data/models/draft_image.h"

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QThreadPool>
#include <atomic>
#include <memory>

class DraftTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TileState { Loading, Ready, Broken };
    enum Roles { IdRole = Qt::UserRole + 1, StateRole, ThumbnailRole, PictureTextRole };

    explicit DraftTileModel(QObject *parent = nullptr);
    ~DraftTileModel() override;

    // Replaces every tile and starts decoding their pictures. Results of an
    // earlier list are dropped.
    void setDrafts(const QList<DraftImage> &drafts);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    qint64 idAt(int row) const { return m_tiles.at(row).id; }
    TileState stateAt(int row) const { return m_tiles.at(row).state; }
    QImage thumbnailAt(int row) const { return m_tiles.at(row).thumbnail; }
    QByteArray pictureTextAt(int row) const { return m_tiles.at(row).text; }
    // Tiles still waiting for their picture.
    int pendingCount() const { return m_pending; }

    // Largest thumbnail kept per tile, in device pixels.
    static constexpr QSize thumbnailBox{360, 450};
    // Decodes a draft picture text into a picture that fits `box`; a null
    // image when the text or the PNG cannot be read. Safe on any thread.
    static QImage decodeThumbnail(const QByteArray &text, QSize box);
    // Where pictures of drafts are decoded.
    static QThreadPool *decodePool();

signals:
    // Every tile of the current list has its picture or is Broken.
    void allTilesReady();

private:
    struct Tile {
        qint64 id = 0;
        QByteArray text;
        QImage thumbnail;
        TileState state = Loading;
    };
    void finishTile(int row, const QImage &thumbnail);

    QList<Tile> m_tiles;
    int m_pending = 0;
    // Bumped on every new list: running decodes of older lists stop early.
    std::shared_ptr<std::atomic<int>> m_generation;
};
