#pragma once
// Loads pictures from http and https addresses, with a memory cache in front
// of a disk cache (QNetworkDiskCache in the per-user cache location).
//
// - Any other scheme (file:, data:, qrc:...) or an address without a host
//   fails without a request.
// - Bodies are decoded on worker threads; the result is delivered on the
//   thread of the loader (the UI thread).
// - A picture whose decoded size would exceed maxPixels() (or whose body is
//   larger than maxBytes()) is refused before it is decoded.
// - Several requests for one address while it loads share one download.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class NetworkImageLoader : public QObject {
    Q_OBJECT
public:
    // image is null exactly when error is not empty.
    using Callback = std::function<void(const QImage &image, const QString &error)>;

    // The process-wide loader, created on first use.
    static NetworkImageLoader *instance();

    // cacheDir empty: "<CacheLocation>/images".
    explicit NetworkImageLoader(const QString &cacheDir = QString(), QObject *parent = nullptr);
    ~NetworkImageLoader() override;

    // Calls `done` later, on this object's thread, unless `context` has been
    // destroyed by then. Never calls it synchronously.
    void load(const QUrl &url, QObject *context, Callback done);

    // The picture when it is in the memory cache, else a null image.
    QImage cached(const QUrl &url) const;
    bool isLoading(const QUrl &url) const { return m_pending.contains(key(url)); }

    static bool isSupportedUrl(const QUrl &url);

    qint64 maxPixels() const { return m_maxPixels; }
    void setMaxPixels(qint64 pixels) { m_maxPixels = pixels; }
    qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // Memory cache budget in bytes of decoded pictures.
    void setMemoryBudget(qint64 bytes);
    void clearMemoryCache() { m_memory.clear(); }

    QString cacheDirectory() const { return m_cacheDir; }
    QNetworkAccessManager *network() const { return m_network; }

    // 40 megapixels: a 5000 x 8000 picture, 160 MB decoded.
    static constexpr qint64 defaultMaxPixels = 40'000'000;
    static constexpr qint64 defaultMaxBytes = 32 * 1024 * 1024;

    struct Decoded {
        QImage image;
        QString error;
    };
    // Decodes `bytes`, refusing pictures larger than `maxPixels` before
    // decoding them. Thread-safe.
    static Decoded decode(const QByteArray &bytes, qint64 maxPixels);

private:
    struct Waiter {
        QPointer<QObject> context;
        bool hadContext = false;
        Callback done;
    };
    struct Pending {
        QPointer<QNetworkReply> reply;
        QList<Waiter> waiters;
    };

    static QString key(const QUrl &url) { return url.toString(QUrl::FullyEncoded); }
    void start(const QString &k, const QUrl &url);
    void finish(const QString &k, const QImage &image, const QString &error);
    static void deliver(const QList<Waiter> &waiters, const QImage &image, const QString &error);

    QString m_cacheDir;
    QNetworkAccessManager *m_network;
    QCache<QString, QImage> m_memory;
    QHash<QString, Pending> m_pending;
    qint64 m_maxPixels = defaultMaxPixels;
    qint64 m_maxBytes = defaultMaxBytes;
};
