#pragma once
// The drafts grid's model: one tile per draft, in list order (the last
// changed first), each with its page's title and the time it last changed,
// told to a screen reader as the tile's name. Thumbnails are read from the
// draft store as tiles come into view (LazyThumbnailModel). A draft is
// saved again under its id: a draft listed again keeps showing its
// thumbnail while it is read again, and one whose picture could not be
// read stays Broken across reloads until it is saved again.
#include "app/data/models/draft_image.h"
#include "app/modules/widgets/lazy_thumbnail_model.h"

#include <QList>

class DraftTileModel : public LazyThumbnailModel {
    Q_OBJECT
public:
    enum Roles { TitleRole = FirstOwnRole, ChangedRole };

    explicit DraftTileModel(QObject *parent = nullptr);

    // Replaces every tile (entries without pictures).
    void setDrafts(const QList<DraftImage> &drafts);

    QVariant data(const QModelIndex &index, int role) const override;

    // The page's title (may be empty), and when the draft last changed in
    // the current language's short form (empty when not known).
    QString titleAt(int row) const;
    QString changedTextAt(int row) const;

private:
    QList<DraftImage> m_drafts;
};
