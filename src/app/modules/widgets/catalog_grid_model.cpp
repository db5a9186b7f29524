#include "app/modules/widgets/catalog_grid_model.h"

CatalogGridModel::CatalogGridModel(RxList<ColoringImage> *source, QObject *parent)
    : QAbstractListModel(parent), m_source(source)
{
    if (source) {
        m_rows = source->value();
        connect(source, &Observable::changed, this, &CatalogGridModel::sync);
    }
}

void CatalogGridModel::sync()
{
    const QList<ColoringImage> now = m_source ? m_source->value() : QList<ColoringImage>();
    const qsizetype known = m_rows.size();
    // The usual change: records appended one at a time at the end. Every
    // change of the source is seen, so the ends tell an append from a refill.
    const bool appended =
        now.size() > known &&
        (known == 0 || (now.first() == m_rows.first() && now.at(known - 1) == m_rows.last()));
    if (appended) {
        beginInsertRows(QModelIndex(), int(known), int(now.size() - 1));
        m_rows = now;
        endInsertRows();
    } else if (now != m_rows) {
        beginResetModel();
        m_rows = now;
        endResetModel();
    }
}

int CatalogGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

ColoringImage CatalogGridModel::record(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : ColoringImage();
}

QVariant CatalogGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ColoringImage &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return r.name();
    case IdRole:
        return r.id();
    case ImageUrlRole:
        return r.imageUrl();
    case ColoringUrlRole:
        return r.coloringUrl();
    case RecordRole:
        return QVariant::fromValue(r);
    default:
        return {};
    }
}

QHash<int, QByteArray> CatalogGridModel::roleNames() const
{
    return {{Qt::DisplayRole, "name"},
            {IdRole, "id"},
            {ImageUrlRole, "imageUrl"},
            {ColoringUrlRole, "coloringUrl"}};
}
