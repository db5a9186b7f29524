/*
 * Fills a list model's tiles with thumbnails in the background. showRows calls load, which marks
 * rows Loading and asks the source for their files; decode turns each file into an image on a
 * worker pool, and finishTile settles the tile back on the model's thread. Results find their tile
 * by id, and a shared generation count, raised by each reset and by the destructor, marks the work
 * of an earlier list as stale. After a reset, tile states change through setState, which keeps the
 * pending count and tells the views.
 */
#include "app/modules/widgets/lazy_thumbnail_model.h"

#include "app/common/util/app_logger.h"
#include "app/helper/stored_picture_limits.h"
#include "runtime/worker_pools.h"

#include <QtConcurrent/QtConcurrentRun>

LazyThumbnailModel::LazyThumbnailModel(Source source, QObject *parent)
    : QAbstractListModel(parent), m_source(std::move(source)),
      m_generation(std::make_shared<std::atomic<int>>(0))
{
}

LazyThumbnailModel::~LazyThumbnailModel()
{
    // Workers hold their own share of the counter, so it outlives the model; a decode that has not
    // begun by now returns empty instead of doing its work.
    ++*m_generation;
}

void LazyThumbnailModel::resetTiles(const QList<qint64> &ids, const std::function<void()> &setRows)
{
    // Raised before the tiles change: answers still on their way for the old list are ignored,
    // even for ids that the new list has too.
    ++*m_generation;
    const bool changing = m_source.thumbnails == Thumbnails::Changing;
    QHash<qint64, QImage> held;
    QSet<qint64> ready;
    for (const Tile &t : std::as_const(m_tiles)) {
        if (!t.thumbnail.isNull())
            held.insert(t.id, t.thumbnail);
        if (t.state == Ready)
            ready.insert(t.id);
    }
    beginResetModel();
    setRows();
    m_tiles.clear();
    m_tiles.reserve(ids.size());
    m_rowOfId.clear();
    m_rowOfId.reserve(ids.size());
    QSet<qint64> broken;
    for (const qint64 id : ids) {
        Tile t;
        t.id = id;
        // Changing: shown until it is read again (the row may have been
        // saved since). Lasting: the same id is the same thumbnail.
        t.thumbnail = held.value(id);
        if (changing && m_broken.contains(id)) {
            // Not read again: it would be refused again, at a cost.
            t.state = Broken;
            // Collected anew, so that ids no longer listed drop out of m_broken.
            broken.insert(id);
        } else if (!changing && ready.contains(id)) {
            t.state = Ready;
        }
        m_rowOfId.insert(id, int(m_tiles.size()));
        m_tiles.append(t);
    }
    m_broken = broken;
    // The new tiles are NotLoaded, Ready or Broken, so none is waiting.
    m_pending = 0;
    endResetModel();
}

void LazyThumbnailModel::setState(int row, TileState state)
{
    Tile &t = m_tiles[row];
    if (t.state == state)
        return;
    // Each comparison is 0 or 1: NotLoaded to Loading adds 1, Loading to Ready adds -1, and Ready
    // to NotLoaded adds 0.
    m_pending += (state == Loading) - (t.state == Loading);
    t.state = state;
    emit dataChanged(index(row), index(row), {StateRole, ThumbnailRole});
}

void LazyThumbnailModel::load(int first, int last)
{
    // showRows passes ranges that run past both ends of the list.
    first = qMax(0, first);
    last = qMin(last, int(m_tiles.size()) - 1);
    QList<qint64> ids;
    for (int row = first; row <= last; ++row) {
        // Rows already asked for or settled are passed over, so overlapping calls do not read a
        // row twice.
        if (m_tiles[row].state != NotLoaded)
            continue;
        setState(row, Loading);
        ids.append(m_tiles[row].id);
    }
    if (ids.isEmpty())
        return;
    const int generation = m_generation->load();
    std::shared_ptr<std::atomic<int>> current = m_generation;
    m_source.read(ids)
        .then(this,
              [this, ids, generation, current](const QList<StoredThumbnail> &thumbnails) {
                  if (current->load() != generation)
                      return;
                  // Asked for 3, 5 and 8 and given 3 and 8, this is left with 5, which ends as
                  // Broken but is not remembered in m_broken.
                  QSet<qint64> missing(ids.cbegin(), ids.cend());
                  for (const StoredThumbnail &t : thumbnails) {
                      missing.remove(t.id);
                      if (t.file.isEmpty())
                          finishTile(t.id, QImage(), true);
                      else
                          decode(t, generation);
                  }
                  // Gone since the list was read.
                  for (qint64 id : std::as_const(missing))
                      finishTile(id, QImage(), false);
              })
        .onFailed(this, [this, ids, generation, current] {
            if (current->load() != generation)
                return;
            // A failed read says nothing about the rows themselves, so they are not remembered as
            // broken and the next list tries them again.
            for (qint64 id : ids)
                finishTile(id, QImage(), false);
        });
}

void LazyThumbnailModel::decode(const StoredThumbnail &stored, int generation)
{
    using Decoded = StoredPictureLimits::Decoded;
    QtConcurrent::run(
        WorkerPools::pool(WorkerPools::Work::Decode),
        [file = stored.file, current = m_generation, generation, box = m_thumbnailBox]() -> Decoded {
            // Checked on the worker too, so that decodes still queued for an old list cost next to
            // nothing.
            if (current->load() != generation)
                return {};
            return StoredPictureLimits::decodeThumbnail(file, box);
        })
        .then(this, [this, id = stored.id, generation](const Decoded &decoded) {
            if (m_generation->load() != generation)
                return;
            if (decoded.image.isNull() && m_source.log)
                qCWarning(m_source.log).noquote() << AppLogger::errorLine(
                    this, QStringLiteral("load - error: the thumbnail of %1 %2: %3")
                              .arg(m_source.rowName, QString::number(id), decoded.error));
            finishTile(id, decoded.image, true);
        });
}

void LazyThumbnailModel::finishTile(qint64 id, const QImage &thumbnail, bool lasting)
{
    const int row = m_rowOfId.value(id, -1);
    // A tile that was released while being read again is NotLoaded by now, and its late result is
    // dropped.
    if (row < 0 || m_tiles[row].state != Loading)
        return;
    if (thumbnail.isNull() && lasting && m_source.thumbnails == Thumbnails::Changing)
        m_broken.insert(id);
    // Set before the state, because setState emits dataChanged and the views then read the new
    // picture.
    m_tiles[row].thumbnail = thumbnail;
    setState(row, thumbnail.isNull() ? Broken : Ready);
    emit tilesFinished();
}

void LazyThumbnailModel::release(int first, int last)
{
    for (int row = 0; row < m_tiles.size(); ++row) {
        Tile &t = m_tiles[row];
        // Tiles without a picture keep their state, so Broken ones are not tried again for having
        // scrolled away.
        if ((row >= first && row <= last) || t.thumbnail.isNull())
            continue;
        t.thumbnail = QImage();
        setState(row, NotLoaded);
    }
}

bool LazyThumbnailModel::isSettled(int first, int last) const
{
    first = qMax(0, first);
    last = qMin(last, int(m_tiles.size()) - 1);
    for (int row = first; row <= last; ++row)
        if (m_tiles[row].state != Ready && m_tiles[row].state != Broken)
            return false;
    return true;
}

void LazyThumbnailModel::showRows(int first, int last, int keptScreens)
{
    // With rows 40 to 49 in view and keptScreens 2, a screen is 10 rows: once those are settled,
    // rows 30 to 59 are loaded, and pictures outside 20 to 69 are dropped. The neighbours need a
    // further call after the rows in view settle; tilesFinished can prompt it. keptScreens must be
    // at least 1, or the release drops the neighbours just loaded.
    const int screen = qMax(1, last - first + 1);
    if (!isSettled(first, last))
        load(first, last);
    else
        load(first - screen, last + screen);
    release(first - keptScreens * screen, last + keptScreens * screen);
}

void LazyThumbnailModel::setThumbnailBox(const QSize &box)
{
    if (box.isEmpty() || box == m_thumbnailBox)
        return;
    // Growth in one direction is enough: 384x512 to 320x576 counts as larger. A box that only
    // shrinks serves later decodes and leaves the Ready tiles as they are.
    const bool larger = box.width() > m_thumbnailBox.width() || box.height() > m_thumbnailBox.height();
    m_thumbnailBox = box;
    if (!larger)
        return;
    // Read again at the new size; each shows what it has meanwhile.
    for (int row = 0; row < m_tiles.size(); ++row) {
        // Only the state changes here; the reading waits for the next load that covers the row.
        if (m_tiles[row].state == Ready)
            setState(row, NotLoaded);
    }
}

void LazyThumbnailModel::fitThumbnailsTo(const QSize &area, qreal ratio)
{
    const QSize box = (QSizeF(area) * ratio).toSize();
    constexpr int step = thumbnailBoxStep;
    // Rounds each side up to a multiple of the step: an area of 150x190 at ratio 2 is 300x380,
    // which becomes 320x384.
    setThumbnailBox(QSize((box.width() + step - 1) / step * step, (box.height() + step - 1) / step * step));
}

int LazyThumbnailModel::heldCount() const
{
    int n = 0;
    for (const Tile &t : m_tiles)
        n += !t.thumbnail.isNull();
    return n;
}

int LazyThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant LazyThumbnailModel::data(const QModelIndex &index, int role) const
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
        // Given in whatever state the tile is, so one being read again still shows its earlier
        // picture; the image is null when there is none.
        return t.thumbnail;
    default:
        return {};
    }
}
