/*
 * A flat list of rows 0 to pageCount - 1, each known only by its number, so tiles can be laid out
 * before a page is rendered.
 */
#include "app/modules/pdf_book/views/pdf_page_model.h"

#include "app/modules/widgets/catalog_grid_model.h"

PdfPageModel::PdfPageModel(int pageCount, QObject *parent)
    : QAbstractListModel(parent), m_pageCount(pageCount)
{
}

int PdfPageModel::rowCount(const QModelIndex &parent) const
{
    // Views ask about children with a valid parent; a list has none.
    return parent.isValid() ? 0 : m_pageCount;
}

QVariant PdfPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pageCount)
        return {};
    if (role == CatalogGridModel::IdRole)
        return index.row();
    return {};
}
