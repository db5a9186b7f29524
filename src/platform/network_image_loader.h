#pragma once
// Loads pictures from http and https addresses, with a memory cache in front
// of a disk cache (QNetworkDiskCache in the per-user cache location). When
// the host cannot be reached (or a download times out), a picture kept in
// the disk cache is served, however old.
//
// - Any other scheme (file:, data:, qrc:...) or an address without a host
//   fails without a request.
// - A body is read as it arrives through a small read buffer and counted;
//   the download stops as soon as it passes maxBytes(), however fast or
//   endless the host sends it.
// - A download that has not finished transferTimeout() after it went on the
//   wire fails, so trickling hosts cannot hold the connections for ever.
// - Bodies are decoded on the shared decode pool (WorkerPools); the result
//   is delivered on the thread of the loader (the UI thread).
// - A picture whose decoded size would exceed maxPixels() is refused before
//   it is decoded. One that decodes larger than a quarter of the memory
//   budget is kept scaled down to that size (proportions kept), so every
//   delivered picture stays in the memory cache and is not decoded again.
// - SVG pictures are decoded without anything they refer to outside the
//   document (images, other files; pictures embedded in it are its own);
//   compressed SVG is refused.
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
class QThreadPool;
class QNetworkReply;

class NetworkImageLoader : public QObject {
    Q_OBJECT
public:
    // image is null exactly when error is not empty.
    using Callback = std::function<void(const QImage &image, const QString &error)>;

    // The process-wide loader, created on first use.
    static NetworkImageLoader *instance();
    // Deletes the process-wide loader, if there is one: its network threads
    // go while the application is whole, not as one of its children while
    // it is torn down.
    static void release();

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
    // Failures that mean the host was not reached: a kept picture is
    // served then, however old.
    static bool isUnreachable(int networkError);

    qint64 maxPixels() const { return m_maxPixels; }
    void setMaxPixels(qint64 pixels) { m_maxPixels = pixels; }
    qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    // Memory cache budget in bytes of decoded pictures.
    void setMemoryBudget(qint64 bytes);
    // The most a delivered picture takes decoded: a quarter of the budget.
    qint64 maxDecodedBytes() const { return m_maxDecodedBytes; }
    void clearMemoryCache() { m_memory.clear(); }
    // Milliseconds a download may take once sent; 0: no limit.
    int transferTimeout() const { return m_transferTimeout; }
    void setTransferTimeout(int ms) { m_transferTimeout = ms; }

    QString cacheDirectory() const { return m_cacheDir; }
    QNetworkAccessManager *network() const { return m_network; }
    // Where pictures are decoded (WorkerPools' decode pool).
    static QThreadPool *decodePool();

    // 40 megapixels: a 5000 x 8000 picture, 160 MB decoded.
    static constexpr qint64 defaultMaxPixels = 40'000'000;
    static constexpr qint64 defaultMaxBytes = 32 * 1024 * 1024;
    static constexpr qint64 defaultMemoryBudget = 128 * 1024 * 1024;
    // The most a delivered picture takes decoded with the default budget.
    static constexpr qint64 defaultMaxDecodedBytes = defaultMemoryBudget / 4;
    // A whole picture must arrive within this time once its request is sent.
    static constexpr int defaultTransferTimeoutMs = 30'000;
    // How much of a body may wait in the reply before it is read.
    static constexpr qint64 readBufferBytes = 256 * 1024;

    struct Decoded {
        QImage image;
        QString error;
    };
    // Decodes `bytes`, refusing pictures larger than `maxPixels` (by the
    // size their header tells) before decoding them and scaling down those
    // larger than `maxDecodedBytes` (0: no limit). Leaves every process-wide
    // setting as it was. Thread-safe.
    static Decoded decode(const QByteArray &bytes, qint64 maxPixels, qint64 maxDecodedBytes = 0);
    // The SVG document `svg` without DTD, processing instructions and
    // external references: <image> elements that name anything but a
    // fragment of the document itself or a raster picture embedded in it
    // (a data: address, within a page's pixels for all of them) are
    // dropped, other href attributes that leave the document are removed,
    // CSS imports are cut out. Empty when `svg` is not well-formed XML.
    static QByteArray withoutExternalReferences(const QByteArray &svg);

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
    // fromCache: only what is kept; networkError is told when nothing is.
    void start(const QString &k, const QUrl &url, bool fromCache, const QString &networkError = QString());
    void finish(const QString &k, const QImage &image, const QString &error);
    static void deliver(const QList<Waiter> &waiters, const QImage &image, const QString &error);

    QString m_cacheDir;
    QNetworkAccessManager *m_network;
    QCache<QString, QImage> m_memory;
    QHash<QString, Pending> m_pending;
    qint64 m_maxPixels = defaultMaxPixels;
    qint64 m_maxBytes = defaultMaxBytes;
    qint64 m_maxDecodedBytes = defaultMaxDecodedBytes;
    int m_transferTimeout = defaultTransferTimeoutMs;
};
