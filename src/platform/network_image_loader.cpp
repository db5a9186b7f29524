#include "platform/network_image_loader.h"

#include <QBuffer>
#include <QDir>
#include <QFutureWatcher>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>

Q_LOGGING_CATEGORY(lcImageLoader, "kelvory.imageloader", QtInfoMsg)

namespace {
constexpr qint64 defaultMemoryBudget = 128 * 1024 * 1024;
constexpr qint64 diskCacheSize = 256 * 1024 * 1024;
// The largest side a picture may have, whatever its area.
constexpr int maxSide = 32768;

NetworkImageLoader *s_instance = nullptr;
} // namespace

NetworkImageLoader *NetworkImageLoader::instance()
{
    if (!s_instance)
        s_instance = new NetworkImageLoader(QString(), qApp);
    return s_instance;
}

NetworkImageLoader::NetworkImageLoader(const QString &cacheDir, QObject *parent)
    : QObject(parent), m_cacheDir(cacheDir), m_network(new QNetworkAccessManager(this))
{
    if (m_cacheDir.isEmpty())
        m_cacheDir =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images");
    QDir().mkpath(m_cacheDir);
    auto *disk = new QNetworkDiskCache(m_network);
    disk->setCacheDirectory(m_cacheDir);
    disk->setMaximumCacheSize(diskCacheSize);
    m_network->setCache(disk);
    // Redirects within http(s) only, never from https down to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    setMemoryBudget(defaultMemoryBudget);
}

NetworkImageLoader::~NetworkImageLoader()
{
    if (s_instance == this)
        s_instance = nullptr;
    for (auto &p : m_pending) {
        if (p.reply)
            p.reply->abort();
    }
}

void NetworkImageLoader::setMemoryBudget(qint64 bytes)
{
    m_memory.setMaxCost(qMax<qint64>(1, bytes / 1024));
}

bool NetworkImageLoader::isSupportedUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QImage NetworkImageLoader::cached(const QUrl &url) const
{
    const QImage *image = m_memory.object(key(url));
    return image ? *image : QImage();
}

void NetworkImageLoader::load(const QUrl &url, QObject *context, Callback done)
{
    Waiter waiter{context, context != nullptr, std::move(done)};
    const QString k = key(url);
    QString refusal;
    if (!isSupportedUrl(url))
        refusal =
            QStringLiteral("only http and https addresses are loaded: \"%1\"").arg(url.toDisplayString());
    const QImage hit = refusal.isEmpty() ? cached(url) : QImage();
    if (!refusal.isEmpty() || !hit.isNull()) {
        // Same order of events as a download: the answer comes later.
        QTimer::singleShot(0, this, [waiter, hit, refusal] { deliver({waiter}, hit, refusal); });
        return;
    }
    auto it = m_pending.find(k);
    if (it != m_pending.end()) {
        it->waiters.append(waiter);
        return;
    }
    m_pending.insert(k, Pending{nullptr, {waiter}});
    start(k, url);
}

void NetworkImageLoader::start(const QString &k, const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = m_network->get(request);
    m_pending[k].reply = reply;

    // Stop a download as soon as it is too large to be a sane picture.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (received > m_maxBytes || total > m_maxBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, k, reply] {
        reply->deleteLater();
        if (reply->property("tooLarge").toBool()) {
            finish(k, {}, QStringLiteral("picture larger than %1 bytes").arg(m_maxBytes));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            finish(k, {}, reply->errorString());
            return;
        }
        const QByteArray bytes = reply->readAll();
        const qint64 maxPixels = m_maxPixels;
        auto *watcher = new QFutureWatcher<Decoded>(this);
        connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, k, watcher] {
            const Decoded d = watcher->result();
            watcher->deleteLater();
            finish(k, d.image, d.error);
        });
        watcher->setFuture(QtConcurrent::run([bytes, maxPixels] { return decode(bytes, maxPixels); }));
    });
}

NetworkImageLoader::Decoded NetworkImageLoader::decode(const QByteArray &bytes, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {{}, QStringLiteral("not a picture")};
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, QStringLiteral("picture of unknown size")};
    if (size.width() > maxSide || size.height() > maxSide || qint64(size.width()) * size.height() > maxPixels)
        return {{}, QStringLiteral("picture too large: %1 x %2").arg(size.width()).arg(size.height())};
    // The header may lie: the reader's own allocation limit backs the check up.
    reader.setAllocationLimit(int(qMin<qint64>(maxPixels * 4 / (1024 * 1024) + 1, 2047)));
    QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("cannot decode the picture: %1").arg(reader.errorString())};
    return {image, {}};
}

void NetworkImageLoader::finish(const QString &k, const QImage &image, const QString &error)
{
    const Pending pending = m_pending.take(k);
    if (error.isEmpty())
        m_memory.insert(k, new QImage(image), qMax<qint64>(1, image.sizeInBytes() / 1024));
    else
        qCInfo(lcImageLoader).noquote() << "cannot load" << k << "-" << error;
    deliver(pending.waiters, image, error);
}

void NetworkImageLoader::deliver(const QList<Waiter> &waiters, const QImage &image, const QString &error)
{
    for (const Waiter &w : waiters) {
        if (w.hadContext && !w.context)
            continue;
        if (w.done)
            w.done(error.isEmpty() ? image : QImage(), error);
    }
}
