/*
 * Forwards draft and journal requests to stores built over one shared DraftDatabase and answers
 * through futures, so callers don't wait for the file. Opening and the read-only check go straight
 * to the database's queue. A draft without a name gets its page title before it is saved. After
 * shutdown() the database refuses new work: the future carries a DraftStoreError.
 */
#include "app/providers/draft_image_provider.h"

#include "app/providers/draft_journal_store.h"
#include "app/providers/draft_store.h"
#include "app/providers/page_titles.h"

#include <QCoreApplication>
#include <QStandardPaths>

DraftImageProvider &DraftImageProvider::db()
{
    // Made at the first use and kept to the end; the connection is closed
    // when the application object goes away.
    static DraftImageProvider *shared = [] {
        auto *p = new DraftImageProvider(defaultPath());
        // The shared object is never deleted, so its destructor can't stop the thread; this
        // routine does, run by Qt as the application object is destroyed. It captures nothing
        // because Qt takes a plain function pointer.
        qAddPostRoutine([] { DraftImageProvider::db().shutdown(); });
        return p;
    }();
    return *shared;
}

QString DraftImageProvider::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/draft-image-db");
}

// The stores are handed *m_database, so it must exist before them. Its constructor starts the
// thread but leaves the file unopened until the first DraftConnection::database() call.
DraftImageProvider::DraftImageProvider(const QString &path, QObject *parent)
    : QObject(parent), m_database(std::make_unique<DraftDatabase>(path, this)),
      m_drafts(std::make_unique<DraftStore>(*m_database)),
      m_journals(std::make_unique<DraftJournalStore>(*m_database)),
      m_myPages(std::make_unique<MyPagesStore>(*m_database))
{
}

DraftImageProvider::~DraftImageProvider()
{
    shutdown();
}

void DraftImageProvider::shutdown()
{
    // Repeating this is harmless: the first call nulls the thread pointer and later ones return at
    // once.
    m_database->shutdown();
}

QFuture<void> DraftImageProvider::database()
{
    // The returned handle is dropped; the call is made to open the file, and a failed open reaches
    // the caller through the future.
    return m_database->enqueue<void>([](DraftConnection &c) { c.database(); });
}

QFuture<bool> DraftImageProvider::isReadOnly()
{
    return m_database->enqueue<bool>([](DraftConnection &c) {
        // Opened first, because readOnly() only reflects a reason that open() sets and would
        // answer false before it.
        c.database();
        return c.readOnly();
    });
}

QFuture<DraftImage> DraftImageProvider::saveDraft(const DraftImage &draft, const DraftImageLayers &layers)
{
    DraftImage named = draft;
    // A name already set is kept; with no known title it stays unset.
    if (!named.name) {
        if (const QString title = PageTitles::of(draft.id); !title.isEmpty())
            named.name = title;
    }
    QFuture<DraftImage> saved = m_drafts->saveDraft(named, layers);
    // Screens that list drafts follow what was stored (a failed save tells nothing).
    saved.then(this, [this](const DraftImage &stored) { emit draftSaved(stored.id); });
    return saved;
}

QFuture<std::optional<DraftImage>> DraftImageProvider::getDraftImage(qint64 id)
{
    return m_drafts->getDraftImage(id);
}

QFuture<std::optional<DraftImageLayers>> DraftImageProvider::getDraftLayers(qint64 id)
{
    return m_drafts->getDraftLayers(id);
}

QFuture<QList<DraftImage>> DraftImageProvider::getDraftList()
{
    return m_drafts->getDraftList();
}

QFuture<QList<DraftThumbnail>> DraftImageProvider::getDraftThumbnails(const QList<qint64> &ids)
{
    return m_drafts->getDraftThumbnails(ids);
}

QFuture<void> DraftImageProvider::deleteDraftImage(qint64 id)
{
    QFuture<void> deleted = m_drafts->deleteDraftImage(id);
    deleted.then(this, [this, id] { emit draftDeleted(id); });
    return deleted;
}

QFuture<bool> DraftImageProvider::appendJournal(qint64 pageId, quint64 key,
                                                std::function<QByteArray()> makeRecord,
                                                std::function<DraftJournalStart()> makeStart)
{
    // Neither callable is run here, so what they capture must stay valid after this returns.
    return m_journals->append(pageId, key, std::move(makeRecord), std::move(makeStart));
}

QFuture<void> DraftImageProvider::clearJournal(qint64 pageId)
{
    return m_journals->clear(pageId);
}

QFuture<QList<DraftJournal>> DraftImageProvider::getJournals()
{
    return m_journals->all();
}

QFuture<QList<DraftJournal>> DraftImageProvider::getJournalHeads()
{
    return m_journals->all(false);
}

QFuture<DraftJournalRecords> DraftImageProvider::readJournalRecords(qint64 pageId, quint64 key,
                                                                    qint64 afterRow, qint64 maxBytes)
{
    return m_journals->records(pageId, key, afterRow, maxBytes);
}
