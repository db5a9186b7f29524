#pragma once
// One row per page of a PDF book, answering IdRole with the page's index.
// Nothing of the pages is read here: the rows are just their count.
#include <QAbstractListModel>

class PdfPageModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PdfPageModel(int pageCount, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    int m_pageCount;
};
