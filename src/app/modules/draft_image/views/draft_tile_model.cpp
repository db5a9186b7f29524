#include "app/modules/draft_image/views/draft_tile_model.h"

#include "app/common/util/app_logger.h"
#include "app/helper/stored_picture_limits.h"
#include "app/providers/draft_image_provider.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "runtime/worker_pools.h"

#include <QFuture>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

DraftTileModel::DraftTileModel(QObject *parent)
    : QAbstractListModel(parent), m_generation(std::make_shared<std::atomic<int>>(0))
{
    // A draft saved again may read now.
    connect(&DraftImageProvider::db(), &DraftImageProvider::draftSaved, this,
            [this](qint64 id) { m_refused.remove(id); });
}

DraftTileModel::~DraftTileModel()
{
    ++*m_generation;
}

void DraftTileModel::setDrafts(const QList<DraftImage> &drafts)
{
    ++*m_generation;
    QHash<qint64, QImage> shown;
    for (const Tile &t : std::as_const(m_tiles))
        if (!t.thumbnail.isNull())
            shown.insert(t.draft.id, t.thumbnail);
    beginResetModel();
    m_tiles.clear();
    m_tiles.reserve(drafts.size());
    m_rowOfId.clear();
    m_rowOfId.reserve(drafts.size());
    QSet<qint64> refused;
    for (const DraftImage &d : drafts) {
        Tile t;
        t.draft = d;
        // Shown until its thumbnail is read again: the draft may have been
        // saved since.
        t.thumbnail = shown.value(d.id);
        // Not read again: it would be refused again, at a cost.
        if (m_refused.contains(d.id)) {
            t.state = Broken;
            refused.insert(d.id);
        }
        m_rowOfId.insert(d.id, int(m_tiles.size()));
        m_tiles.append(t);
    }
    m_refused = refused;
    m_pending = 0;
    endResetModel();
}

void DraftTileModel::setState(int row, TileState state)
{
    Tile &t = m_tiles[row];
    if (t.state == state)
        return;
    m_pending += (state == Loading) - (t.state == Loading);
    t.state = state;
    emit dataChanged(index(row), index(row), {StateRole, ThumbnailRole});
}

void DraftTileModel::load(int first, int last)
{
    first = qMax(0, first);
    last = qMin(last, int(m_tiles.size()) - 1);
    QList<qint64> ids;
    for (int row = first; row <= last; ++row) {
        if (m_tiles[row].state != NotLoaded)
            continue;
        setState(row, Loading);
        ids.append(m_tiles[row].draft.id);
    }
    if (ids.isEmpty())
        return;
    const int generation = m_generation->load();
    std::shared_ptr<std::atomic<int>> current = m_generation;
    DraftImageProvider::db()
        .getDraftThumbnails(ids)
        .then(this,
              [this, ids, generation, current](const QList<DraftThumbnail> &thumbnails) {
                  if (current->load() != generation)
                      return;
                  QSet<qint64> missing(ids.cbegin(), ids.cend());
                  for (const DraftThumbnail &t : thumbnails) {
                      missing.remove(t.id);
                      if (t.picture.isEmpty()) {
                          finishTile(t.id, QImage(), true);
                          continue;
                      }
                      using Decoded = StoredPictureLimits::Decoded;
                      QtConcurrent::run(
                          WorkerPools::pool(WorkerPools::Work::Decode),
                          [file = t.picture, current, generation, box = m_thumbnailBox]() -> Decoded {
                              if (current->load() != generation)
                                  return {};
                              return StoredPictureLimits::decodeThumbnail(file, box);
                          })
                          .then(this, [this, id = t.id, generation](const Decoded &decoded) {
                              if (m_generation->load() != generation)
                                  return;
                              if (decoded.image.isNull())
                                  qCWarning(lcDraftImage).noquote() << AppLogger::errorLine(
                                      this, QStringLiteral("load - error: the thumbnail of draft %1: %2")
                                                .arg(id)
                                                .arg(decoded.error));
                              finishTile(id, decoded.image, true);
                          });
                  }
                  // Deleted since the list was read.
                  for (qint64 id : std::as_const(missing))
                      finishTile(id, QImage(), false);
              })
        .onFailed(this, [this, ids, generation, current] {
            if (current->load() != generation)
                return;
            for (qint64 id : ids)
                finishTile(id, QImage(), false);
        });
}

void DraftTileModel::finishTile(qint64 id, const QImage &thumbnail, bool lasting)
{
    const int row = m_rowOfId.value(id, -1);
    if (row < 0 || m_tiles[row].state != Loading)
        return;
    if (thumbnail.isNull() && lasting)
        m_refused.insert(id);
    m_tiles[row].thumbnail = thumbnail;
    setState(row, thumbnail.isNull() ? Broken : Ready);
    emit tilesFinished();
}

void DraftTileModel::setThumbnailBox(const QSize &box)
{
    if (box.isEmpty() || box == m_thumbnailBox)
        return;
    const bool larger = box.width() > m_thumbnailBox.width() || box.height() > m_thumbnailBox.height();
    m_thumbnailBox = box;
    if (!larger)
        return;
    // Read again at the new size; each shows what it has meanwhile.
    for (int row = 0; row < m_tiles.size(); ++row) {
        if (m_tiles[row].state == Ready)
            setState(row, NotLoaded);
    }
}

void DraftTileModel::release(int first, int last)
{
    for (int row = 0; row < m_tiles.size(); ++row) {
        Tile &t = m_tiles[row];
        if ((row >= first && row <= last) || t.thumbnail.isNull())
            continue;
        t.thumbnail = QImage();
        setState(row, NotLoaded);
    }
}

bool DraftTileModel::isSettled(int first, int last) const
{
    first = qMax(0, first);
    last = qMin(last, int(m_tiles.size()) - 1);
    for (int row = first; row <= last; ++row)
        if (m_tiles[row].state != Ready && m_tiles[row].state != Broken)
            return false;
    return true;
}

int DraftTileModel::heldCount() const
{
    int n = 0;
    for (const Tile &t : m_tiles)
        n += !t.thumbnail.isNull();
    return n;
}

int DraftTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QString DraftTileModel::titleAt(int row) const
{
    return m_tiles.at(row).draft.name.value_or(QString());
}

QString DraftTileModel::changedTextAt(int row) const
{
    const QDateTime when = m_tiles.at(row).draft.lastChanged();
    if (!when.isValid())
        return {};
    const std::optional<QLocale> locale = TranslationService::instance().locale();
    return (locale ? *locale : QLocale(QLocale::English, QLocale::UnitedStates))
        .toString(when, QLocale::ShortFormat);
}

QVariant DraftTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tiles.size())
        return {};
    const Tile &t = m_tiles.at(index.row());
    switch (role) {
    case IdRole:
        return t.draft.id;
    case TitleRole:
        return titleAt(index.row());
    case ChangedRole:
        return changedTextAt(index.row());
    case Qt::AccessibleTextRole: {
        QString title = titleAt(index.row());
        if (title.isEmpty())
            title = tr_("pageNumber").arg(index.row() + 1);
        const QString changed = changedTextAt(index.row());
        return changed.isEmpty() ? title : tr_("draftTileName").arg(title, changed);
    }
    case StateRole:
        return int(t.state);
    case ThumbnailRole:
        return t.thumbnail;
    default:
        return {};
    }
}
