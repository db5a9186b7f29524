#pragma once
// Which pages have a draft: the ids of the draft store's drafts, read once
// on the store's thread and kept current as drafts are saved and deleted.
// The page tiles mark the pages found here.
#include <QObject>
#include <QSet>

class DraftImageProvider;

class DraftIds : public QObject {
    Q_OBJECT
public:
    // Over the application's store (DraftImageProvider::db()); made at the
    // first call, which starts the read.
    static DraftIds &instance();

    explicit DraftIds(DraftImageProvider &store, QObject *parent = nullptr);

    bool contains(qint64 pageId) const { return m_ids.contains(pageId); }
    // The first read has come back (or failed: then only the drafts saved
    // since are known).
    bool isLoaded() const { return m_loaded; }

signals:
    // The set changed (the first read, a save of a new draft, a deletion).
    void changed();

private:
    void saved(qint64 id);
    void deleted(qint64 id);

    QSet<qint64> m_ids;
    bool m_loaded = false;
    // What was saved or deleted while the first read was under way: the
    // read may or may not include it.
    QHash<qint64, bool> m_changedWhileReading;
};
