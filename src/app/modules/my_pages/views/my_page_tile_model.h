#pragma once
// The My pages grid's model: one tile per page, in list order. Thumbnails
// arrive as PNG bytes with the list and are decoded off the UI thread when a
// tile first asks for its picture; decoded ones are kept up to a bound, so
// memory stays flat however many pages there are.
#include "app/providers/my_pages_store.h"

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QSet>
#include <atomic>
#include <memory>

class MyPageTileModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1, NameRole, IsBookRole, ThumbnailRole };

    explicit MyPageTileModel(QObject *parent = nullptr);
    ~MyPageTileModel() override;

    void setPages(const QList<MyPage> &pages);
    const MyPage &pageAt(int row) const { return m_pages.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The thumbnail of `row` when decoded; asks for it otherwise.
    QImage thumbnail(int row) const;
    // Decodes asked for and not finished.
    int pendingCount() const { return int(m_decoding.size()); }

    // Decoded thumbnails kept, in kilobytes.
    static constexpr int keptKilobytes = 32 * 1024;

signals:
    // No decode is waiting any more.
    void thumbnailsSettled();

private:
    void decode(qint64 id, const QByteArray &png) const;

    QList<MyPage> m_pages;
    mutable QCache<qint64, QImage> m_decoded{keptKilobytes};
    // Thumbnails that do not decode: not tried again.
    mutable QSet<qint64> m_broken;
    mutable QSet<qint64> m_decoding;
    // Bumped on every new list: decodes of older lists are dropped.
    std::shared_ptr<std::atomic<int>> m_generation;
};
