#pragma once
// Tiles of generated pages: one per spec, in order, each with its title and
// its thumbnail (drawn on a worker by GeneratedThumbnails when first asked
// for; the tile is told when it is ready). The delegate paints a card with
// the thumbnail and the title.
#include "painter/generator/page_spec.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

class GeneratedTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1, ThumbnailRole };

    explicit GeneratedTileModel(QObject *parent = nullptr);

    void setPages(const QList<PageSpec> &pages);
    const PageSpec &pageAt(int row) const { return m_pages.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The long side of the thumbnails asked for.
    static constexpr int thumbnailSide = 360;

private:
    QList<PageSpec> m_pages;
};

class GeneratedTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
