#include "app/modules/my_pages/views/my_page_tile_model.h"

#include "app/common/util/app_logger.h"
#include "app/helper/stored_picture_limits.h"
#include "app/providers/draft_image_provider.h"
#include "logging/log_categories.h"
#include "runtime/worker_pools.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

MyPageTileModel::MyPageTileModel(QObject *parent)
    : QAbstractListModel(parent), m_generation(std::make_shared<std::atomic<int>>(0))
{
}

MyPageTileModel::~MyPageTileModel()
{
    ++*m_generation;
}

void MyPageTileModel::setPages(const QList<MyPage> &pages)
{
    ++*m_generation;
    // Thumbnails held stay: the same id is the same file. A page that had
    // none to show is tried again.
    QHash<qint64, QImage> held;
    for (const Tile &t : std::as_const(m_tiles))
        if (t.state == Ready)
            held.insert(t.page.id, t.thumbnail);
    beginResetModel();
    m_tiles.clear();
    m_tiles.reserve(pages.size());
    m_rowOfId.clear();
    m_rowOfId.reserve(pages.size());
    for (const MyPage &page : pages) {
        Tile t;
        t.page = page;
        t.thumbnail = held.value(page.id);
        t.state = t.thumbnail.isNull() ? NotLoaded : Ready;
        m_rowOfId.insert(page.id, int(m_tiles.size()));
        m_tiles.append(t);
    }
    m_pending = 0;
    endResetModel();
}

void MyPageTileModel::setState(int row, TileState state)
{
    Tile &t = m_tiles[row];
    if (t.state == state)
        return;
    m_pending += (state == Loading) - (t.state == Loading);
    t.state = state;
    emit dataChanged(index(row), index(row), {StateRole, ThumbnailRole});
}

void MyPageTileModel::load(int first, int last)
{
    first = qMax(0, first);
    last = qMin(last, int(m_tiles.size()) - 1);
    QList<qint64> ids;
    for (int row = first; row <= last; ++row) {
        if (m_tiles[row].state != NotLoaded)
            continue;
        setState(row, Loading);
        ids.append(m_tiles[row].page.id);
    }
    if (ids.isEmpty())
        return;
    const int generation = m_generation->load();
    std::shared_ptr<std::atomic<int>> current = m_generation;
    DraftImageProvider::db()
        .myPages()
        .thumbnails(ids)
        .then(this,
              [this, ids, generation, current](const QList<MyPageThumbnail> &thumbnails) {
                  if (current->load() != generation)
                      return;
                  QSet<qint64> missing(ids.cbegin(), ids.cend());
                  for (const MyPageThumbnail &t : thumbnails) {
                      missing.remove(t.id);
                      if (t.png.isEmpty()) {
                          finishTile(t.id, QImage());
                          continue;
                      }
                      using Decoded = StoredPictureLimits::Decoded;
                      QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Decode),
                                        [png = t.png, current, generation]() -> Decoded {
                                            if (current->load() != generation)
                                                return {};
                                            return StoredPictureLimits::decodeThumbnail(png, thumbnailBox);
                                        })
                          .then(this, [this, id = t.id, generation](const Decoded &decoded) {
                              if (m_generation->load() != generation)
                                  return;
                              if (decoded.image.isNull())
                                  qCWarning(lcMyPages).noquote() << AppLogger::errorLine(
                                      this, QStringLiteral("load - error: the thumbnail of page %1: %2")
                                                .arg(id)
                                                .arg(decoded.error));
                              finishTile(id, decoded.image);
                          });
                  }
                  // Removed since the list was read.
                  for (qint64 id : std::as_const(missing))
                      finishTile(id, QImage());
              })
        .onFailed(this, [this, ids, generation, current] {
            if (current->load() != generation)
                return;
            for (qint64 id : ids)
                finishTile(id, QImage());
        });
}

void MyPageTileModel::finishTile(qint64 id, const QImage &thumbnail)
{
    const int row = m_rowOfId.value(id, -1);
    if (row < 0 || m_tiles[row].state != Loading)
        return;
    m_tiles[row].thumbnail = thumbnail;
    setState(row, thumbnail.isNull() ? Broken : Ready);
    emit tilesFinished();
}

void MyPageTileModel::release(int first, int last)
{
    for (int row = 0; row < m_tiles.size(); ++row) {
        Tile &t = m_tiles[row];
        if ((row >= first && row <= last) || t.thumbnail.isNull())
            continue;
        t.thumbnail = QImage();
        setState(row, NotLoaded);
    }
}

bool MyPageTileModel::isSettled(int first, int last) const
{
    first = qMax(0, first);
    last = qMin(last, int(m_tiles.size()) - 1);
    for (int row = first; row <= last; ++row)
        if (m_tiles[row].state != Ready && m_tiles[row].state != Broken)
            return false;
    return true;
}

int MyPageTileModel::heldCount() const
{
    int n = 0;
    for (const Tile &t : m_tiles)
        n += !t.thumbnail.isNull();
    return n;
}

int MyPageTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant MyPageTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tiles.size())
        return {};
    const Tile &t = m_tiles.at(index.row());
    switch (role) {
    case IdRole:
        return t.page.id;
    case NameRole:
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return t.page.name;
    case IsBookRole:
        return t.page.isBook;
    case ThumbnailRole:
        return t.thumbnail;
    case StateRole:
        return int(t.state);
    default:
        return {};
    }
}
