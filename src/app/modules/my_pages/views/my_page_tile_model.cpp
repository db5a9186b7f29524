/*
 * Answers for a tile's name and book mark from its own copy of the list, and leaves the other
 * roles to LazyThumbnailModel. The base reads thumbnails by page id through the source built here,
 * so its ids and m_pages must stay in the same order.
 */
#include "app/modules/my_pages/views/my_page_tile_model.h"

#include "app/providers/draft_image_provider.h"
#include "logging/log_categories.h"

namespace {
LazyThumbnailModel::Source pageThumbnails()
{
    LazyThumbnailModel::Source source;
    source.read = [](const QList<qint64> &ids) {
        // No context is given, so this step may run on the thread that finishes the read; it
        // touches only its argument.
        return DraftImageProvider::db().myPages().thumbnails(ids).then(
            [](const QList<MyPageThumbnail> &read) {
                QList<LazyThumbnailModel::StoredThumbnail> stored;
                stored.reserve(read.size());
                for (const MyPageThumbnail &t : read)
                    stored.append({t.id, t.png});
                return stored;
            });
    };
    source.thumbnails = LazyThumbnailModel::Thumbnails::Lasting;
    source.log = &lcMyPages;
    source.rowName = QStringLiteral("page");
    return source;
}
} // namespace

MyPageTileModel::MyPageTileModel(QObject *parent) : LazyThumbnailModel(pageThumbnails(), parent)
{
}

void MyPageTileModel::setPages(const QList<MyPage> &pages)
{
    QList<qint64> ids;
    ids.reserve(pages.size());
    for (const MyPage &page : pages)
        ids.append(page.id);
    // The list is swapped inside the reset, together with the ids. The lambda holds pages by
    // reference, so it must run before resetTiles returns.
    resetTiles(ids, [this, &pages] { m_pages = pages; });
}

QVariant MyPageTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pages.size())
        return {};
    const MyPage &page = m_pages.at(index.row());
    switch (role) {
    case NameRole:
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return page.name;
    case IsBookRole:
        return page.isBook;
    default:
        return LazyThumbnailModel::data(index, role);
    }
}
