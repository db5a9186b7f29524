#include "app/modules/my_pages/views/my_page_tile_model.h"

#include "runtime/worker_pools.h"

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
    beginResetModel();
    m_pages = pages;
    // A page kept again may come with another thumbnail: decoded anew.
    m_decoded.clear();
    m_broken.clear();
    m_decoding.clear();
    endResetModel();
    emit thumbnailsSettled();
}

int MyPageTileModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant MyPageTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pages.size())
        return {};
    const MyPage &page = m_pages.at(index.row());
    switch (role) {
    case IdRole:
        return page.id;
    case NameRole:
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return page.name;
    case IsBookRole:
        return page.isBook;
    case ThumbnailRole:
        return thumbnail(index.row());
    default:
        return {};
    }
}

QImage MyPageTileModel::thumbnail(int row) const
{
    const MyPage &page = m_pages.at(row);
    if (const QImage *image = m_decoded.object(page.id))
        return *image;
    if (!page.thumbnail.isEmpty() && !m_broken.contains(page.id) && !m_decoding.contains(page.id))
        decode(page.id, page.thumbnail);
    return {};
}

void MyPageTileModel::decode(qint64 id, const QByteArray &png) const
{
    m_decoding.insert(id);
    const int generation = m_generation->load();
    std::shared_ptr<std::atomic<int>> current = m_generation;
    auto *self = const_cast<MyPageTileModel *>(this);
    QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Decode), [png, current, generation] {
        if (current->load() != generation)
            return QImage();
        return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }).then(self, [self, id, generation](const QImage &image) {
        if (self->m_generation->load() != generation)
            return;
        self->m_decoding.remove(id);
        if (image.isNull())
            self->m_broken.insert(id);
        else
            self->m_decoded.insert(id, new QImage(image),
                                   int(qMax<qsizetype>(1, image.sizeInBytes() / 1024)));
        for (int row = 0; row < self->m_pages.size(); ++row) {
            if (self->m_pages.at(row).id == id) {
                const QModelIndex at = self->index(row);
                emit self->dataChanged(at, at, {ThumbnailRole});
                break;
            }
        }
        if (self->m_decoding.isEmpty())
            emit self->thumbnailsSettled();
    });
}
