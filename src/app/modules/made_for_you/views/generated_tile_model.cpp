/*
 * Serves a list of page specs as rows and paints each as a card. Titles and pictures are not
 * stored in the model: data() asks the book and the thumbnail store each time, so they follow the
 * language and the cache. A picture not yet rendered comes back null and its place stays empty,
 * until the store's signal makes the model report the row as changed and the view paints it again.
 */
#include "app/modules/made_for_you/views/generated_tile_model.h"

#include "app/common/ui_kit.h"
#include "app/modules/made_for_you/generated_pages.h"
#include "app/modules/made_for_you/made_for_you_book.h"
#include "app/modules/widgets/card_tiles.h"

#include <QPainter>

GeneratedTileModel::GeneratedTileModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(GeneratedThumbnails::instance(), &GeneratedThumbnails::ready, this, [this](const PageSpec &spec) {
        // Goes on after a match, so a spec standing in two rows refreshes both.
        for (int row = 0; row < m_pages.size(); ++row) {
            if (m_pages.at(row) == spec) {
                const QModelIndex at = index(row);
                emit dataChanged(at, at, {ThumbnailRole});
            }
        }
    });
}

void GeneratedTileModel::setPages(const QList<PageSpec> &pages)
{
    beginResetModel();
    m_pages = pages;
    endResetModel();
}

int GeneratedTileModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a tile, and tiles have no children.
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant GeneratedTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pages.size())
        return {};
    const PageSpec &spec = m_pages.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return MadeForYouBook::titleOf(spec);
    case IdRole:
        return spec.pageId();
    case ThumbnailRole:
        // Painting reads this role, so a row's render starts when it is first painted, and starts
        // again if its picture has been evicted.
        return GeneratedThumbnails::instance()->thumbnail(spec, thumbnailSide);
    default:
        return {};
    }
}

void GeneratedTileDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view shares one painter among its tiles, so pen, font and hints are put back at the end.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect cell = option.rect;
    CardTiles::paintCard(p, cell);
    const QRect inner = CardTiles::inner(cell);
    const QFontMetrics metrics(option.font);
    const int nameHeight = metrics.height() + 6;
    const QRect pictureBox = inner.adjusted(0, 0, 0, -nameHeight);
    const QImage thumb = index.data(GeneratedTileModel::ThumbnailRole).value<QImage>();
    if (!thumb.isNull()) {
        QRect target(QPoint(), thumb.size().scaled(pictureBox.size(), Qt::KeepAspectRatio));
        target.moveCenter(pictureBox.center());
        p->drawImage(target, thumb);
    }
    // QRect::bottom() is the last row inside, hence the + 1: with a top of 0, a height of 200 and
    // a nameHeight of 22, the name starts at 199 - 22 + 1 = 178, just under the picture box, whose
    // last row is 177.
    const QRect nameBox(inner.left(), inner.bottom() - nameHeight + 1, inner.width(), nameHeight);
    p->setPen(UiKit::colours().ink);
    p->setFont(option.font);
    p->drawText(nameBox, Qt::AlignCenter,
                metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameBox.width()));
    if (option.state & QStyle::State_Sunken)
        CardTiles::paintPressed(p, cell);
    p->restore();
}
