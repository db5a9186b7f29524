/*
 * Feeds a grid with one tile per draft, joining two sources: titles and times come from the list
 * given to setDrafts(), thumbnails from the store through the base class. The base asks for
 * thumbnails by id using the Source built here. Roles not handled in data() fall through to it.
 */
#include "app/modules/draft_image/views/draft_tile_model.h"

#include "app/providers/draft_image_provider.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"

namespace {
LazyThumbnailModel::Source draftThumbnails()
{
    LazyThumbnailModel::Source source;
    source.read = [](const QList<qint64> &ids) {
        return DraftImageProvider::db().getDraftThumbnails(ids).then([](const QList<DraftThumbnail> &read) {
            QList<LazyThumbnailModel::StoredThumbnail> stored;
            stored.reserve(read.size());
            for (const DraftThumbnail &t : read)
                stored.append({t.id, t.picture});
            return stored;
        });
    };
    source.thumbnails = LazyThumbnailModel::Thumbnails::Changing;
    source.log = &lcDraftImage;
    source.rowName = QStringLiteral("draft");
    return source;
}
} // namespace

DraftTileModel::DraftTileModel(QObject *parent) : LazyThumbnailModel(draftThumbnails(), parent)
{
    // A draft saved again may read now.
    connect(&DraftImageProvider::db(), &DraftImageProvider::draftSaved, this,
            [this](qint64 id) { forgetBroken(id); });
}

void DraftTileModel::setDrafts(const QList<DraftImage> &drafts)
{
    QList<qint64> ids;
    ids.reserve(drafts.size());
    for (const DraftImage &d : drafts)
        ids.append(d.id);
    // The list is swapped inside the reset, so that ids and drafts change together and a row means
    // the same draft in both. It is captured by reference, so the callback must run before this
    // call returns.
    resetTiles(ids, [this, &drafts] { m_drafts = drafts; });
}

QString DraftTileModel::titleAt(int row) const
{
    return m_drafts.at(row).name.value_or(QString());
}

QString DraftTileModel::changedTextAt(int row) const
{
    const QDateTime when = m_drafts.at(row).lastChanged();
    if (!when.isValid())
        return {};
    const std::optional<QLocale> locale = TranslationService::instance().locale();
    // With no locale from the translation service, the time is written in the US English short
    // form.
    return (locale ? *locale : QLocale(QLocale::English, QLocale::UnitedStates))
        .toString(when, QLocale::ShortFormat);
}

QVariant DraftTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_drafts.size())
        return {};
    switch (role) {
    case TitleRole:
        return titleAt(index.row());
    case ChangedRole:
        return changedTextAt(index.row());
    case Qt::AccessibleTextRole: {
        QString title = titleAt(index.row());
        // A screen reader needs some name for an untitled draft: it gets its place in the list,
        // counted from 1, so row 0 is page 1.
        if (title.isEmpty())
            title = tr_("pageNumber").arg(index.row() + 1);
        const QString changed = changedTextAt(index.row());
        return changed.isEmpty() ? title : tr_("draftTileName").arg(title, changed);
    }
    default:
        return LazyThumbnailModel::data(index, role);
    }
}
