#pragma once
// The My pages grid's model: one tile per page, in list order, named by the
// page's file. Thumbnails are read from the My pages store as tiles come
// into view (LazyThumbnailModel). A page's thumbnail never changes (its id
// is its file), so a page listed again keeps the thumbnail it has; one that
// had none to show is tried again.
#include "app/modules/widgets/lazy_thumbnail_model.h"
#include "app/providers/my_pages_store.h"

#include <QList>

class MyPageTileModel : public LazyThumbnailModel {
    Q_OBJECT
public:
    enum Roles { NameRole = FirstOwnRole, IsBookRole };

    explicit MyPageTileModel(QObject *parent = nullptr);

    // Replaces every tile (entries without pictures).
    void setPages(const QList<MyPage> &pages);
    const MyPage &pageAt(int row) const { return m_pages.at(row); }

    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<MyPage> m_pages;
};
