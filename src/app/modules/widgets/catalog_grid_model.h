#pragma once
// A list model over a controller's observable list of catalog records. Every
// append to the list becomes one inserted row; any other change (a cleared
// search) resets the model.
#include "app/data/models/coloring_model.h"
#include "framework/observable.h"

#include <QAbstractListModel>
#include <QPointer>

class CatalogGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ImageUrlRole, ColoringUrlRole, RecordRole };

    explicit CatalogGridModel(RxList<ColoringImage> *source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    ColoringImage record(int row) const;

private:
    void sync();

    QPointer<RxList<ColoringImage>> m_source;
    // How many records of the source the view knows about, and the last of
    // them (to tell an append from a refill). No copy of the list is kept:
    // sharing it would make every append copy the whole list.
    int m_count = 0;
    ColoringImage m_last;
};
