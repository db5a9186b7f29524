#include "app/modules/draft_image/views/draft_tile_model.h"

#include <QBuffer>
#include <QFuture>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

QThreadPool *DraftTileModel::decodePool()
{
    // Not the global pool: QPainter's smooth scaling runs its slices there and
    // waits for them on the UI thread, so long decodes queued in it would
    // stall painting.
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setObjectName(QStringLiteral("draft-thumbnails"));
        p->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        return p;
    }();
    return pool;
}

DraftTileModel::DraftTileModel(QObject *parent)
    : QAbstractListModel(parent), m_generation(std::make_shared<std::atomic<int>>(0))
{
}

DraftTileModel::~DraftTileModel()
{
    ++*m_generation;
}

QImage DraftTileModel::decodeThumbnail(const QByteArray &text, QSize box)
{
    std::optional<QByteArray> bytes = DraftImage::decodePicture(text);
    if (!bytes)
        return {};
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    reader.setQuality(100); // smooth scaling
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void DraftTileModel::setDrafts(const QList<DraftImage> &drafts)
{
    const int generation = ++*m_generation;
    beginResetModel();
    m_tiles.clear();
    m_tiles.reserve(drafts.size());
    for (const DraftImage &d : drafts) {
        Tile t;
        t.id = d.id;
        t.text = d.image.value_or(QByteArray()); // shared with the list, not copied
        t.state = d.image ? Loading : Broken;
        m_tiles.append(t);
    }
    m_pending = 0;
    for (const Tile &t : std::as_const(m_tiles))
        m_pending += t.state == Loading;
    endResetModel();

    std::shared_ptr<std::atomic<int>> current = m_generation;
    for (int row = 0; row < m_tiles.size(); ++row) {
        if (m_tiles[row].state != Loading)
            continue;
        QtConcurrent::run(decodePool(), [text = m_tiles[row].text, current, generation]() -> QImage {
            if (current->load() != generation)
                return {};
            return decodeThumbnail(text, thumbnailBox);
        }).then(this, [this, row, generation](const QImage &thumbnail) {
            if (m_generation->load() == generation)
                finishTile(row, thumbnail);
        });
    }
    if (m_pending == 0)
        emit allTilesReady();
}

void DraftTileModel::finishTile(int row, const QImage &thumbnail)
{
    Tile &t = m_tiles[row];
    if (t.state != Loading)
        return;
    t.thumbnail = thumbnail;
    t.state = thumbnail.isNull() ? Broken : Ready;
    --m_pending;
    emit dataChanged(index(row), index(row), {StateRole, ThumbnailRole});
    if (m_pending == 0)
        emit allTilesReady();
}

int DraftTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant DraftTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tiles.size())
        return {};
    const Tile &t = m_tiles.at(index.row());
    switch (role) {
    case IdRole:
        return t.id;
    case StateRole:
        return int(t.state);
    case ThumbnailRole:
        return t.thumbnail;
    case PictureTextRole:
        return t.text;
    default:
        return {};
    }
}
