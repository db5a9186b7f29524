/*
 * Turns the source list's plain change signal into row insertions or a reset for the views.
 * m_count and m_last describe what the views have been told so far; sync() compares them with the
 * source and moves them on between the begin and end calls. Reads go straight to the source,
 * within both the announced count and the source's present size.
 */
#include "app/modules/widgets/catalog_grid_model.h"

CatalogGridModel::CatalogGridModel(RxList<ColoringImage> *source, QObject *parent)
    : QAbstractListModel(parent), m_source(source)
{
    if (source) {
        // Records already in the list become the starting state; no signals are needed, as no view
        // can be attached yet.
        m_count = int(source->size());
        if (m_count)
            m_last = source->at(m_count - 1);
        connect(source, &Observable::changed, this, &CatalogGridModel::sync);
    }
}

void CatalogGridModel::sync()
{
    const int now = m_source ? int(m_source->size()) : 0;
    // The usual change: records appended at the end. Every change of the
    // source is seen, so the record at the old end tells an append from a
    // refill.
    const bool appended = now > m_count && (m_count == 0 || m_source->at(m_count - 1) == m_last);
    // With 20 records known and 40 now, record 19 still equal to m_last means that rows 20 to 39
    // are new. The test for an empty model comes first and keeps at(-1) from being reached.
    if (appended) {
        beginInsertRows(QModelIndex(), m_count, now - 1);
        m_count = now;
        m_last = m_source->at(now - 1);
        endInsertRows();
    } else {
        // Also taken when the size is unchanged, since a refill may bring just as many records.
        beginResetModel();
        m_count = now;
        m_last = now ? m_source->at(now - 1) : ColoringImage();
        endResetModel();
    }
}

int CatalogGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

ColoringImage CatalogGridModel::record(int row) const
{
    // A row out of range, or a source that has been destroyed, gives a default record.
    return m_source && row >= 0 && row < m_count && row < m_source->size() ? m_source->at(row)
                                                                           : ColoringImage();
}

QVariant CatalogGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source || index.row() >= m_count || index.row() >= m_source->size())
        return {};
    const ColoringImage &r = m_source->at(index.row());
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
