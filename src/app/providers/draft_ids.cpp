/*
 * Keeps a set of draft ids that starts from one list read and then follows the store's save and
 * delete signals. Until that read is merged, a change goes both into the set and into
 * m_changedWhileReading, which is replayed over the result. Listeners hear changed() after the
 * merge and whenever an id enters or leaves.
 */
#include "app/providers/draft_ids.h"

#include "app/common/util/app_logger.h"
#include "app/providers/draft_image_provider.h"
#include "logging/log_categories.h"

#include <QCoreApplication>

DraftIds &DraftIds::instance()
{
    static DraftIds *shared = new DraftIds(DraftImageProvider::db(), QCoreApplication::instance());
    return *shared;
}

DraftIds::DraftIds(DraftImageProvider &store, QObject *parent) : QObject(parent)
{
    // Connected before the read is queued, so that no change slips between the two.
    connect(&store, &DraftImageProvider::draftSaved, this, &DraftIds::saved);
    connect(&store, &DraftImageProvider::draftDeleted, this, &DraftIds::deleted);
    store.getDraftList()
        .then(this,
              [this](const QList<DraftImage> &drafts) {
                  for (const DraftImage &d : drafts)
                      m_ids.insert(d.id);
              })
        .onFailed(this,
                  [this](const std::exception &e) {
                      qCWarning(lcDraftImage).noquote() << AppLogger::errorLine(
                          this, QStringLiteral("getDraftList - error: ") + QString::fromStdString(e.what()));
                  })
        .onFailed(this,
                  [this] {
                      qCWarning(lcDraftImage).noquote() << AppLogger::errorLine(
                          this, QStringLiteral("getDraftList - error: unknown error"));
                  })
        .then(this, [this] {
            // Saves and deletions that came meanwhile have the last word.
            for (auto it = m_changedWhileReading.cbegin(); it != m_changedWhileReading.cend(); ++it) {
                // An id the read listed but that was deleted meanwhile is stored as false, so it
                // is removed again here.
                if (it.value())
                    m_ids.insert(it.key());
                else
                    m_ids.remove(it.key());
            }
            m_changedWhileReading.clear();
            // Reached after a failed read too, because the handlers above consume the exception.
            m_loaded = true;
            emit changed();
        });
}

void DraftIds::saved(qint64 id)
{
    if (!m_loaded)
        m_changedWhileReading.insert(id, true);
    if (!m_ids.contains(id)) {
        m_ids.insert(id);
        emit changed();
    }
}

void DraftIds::deleted(qint64 id)
{
    if (!m_loaded)
        m_changedWhileReading.insert(id, false);
    if (m_ids.remove(id))
        emit changed();
}
