/*
 * Fetches pictures over the network, decodes them on worker threads and hands them to waiting
 * callbacks. load() answers from memory, joins a download already pending for the same key, or
 * calls start(). When the request ends, start() either runs decode() on the pool or calls itself
 * once more to ask the disk cache; every path closes with finish(), which removes the pending
 * entry, stores a good picture and calls deliver(). The pending table and the memory cache are
 * touched on the loader's thread only, while decode() works on copies and uses no members.
 */
#include "platform/network_image_loader.h"

#include "logging/log_categories.h"
#include "platform/pages/page_limits.h"
#include "runtime/worker_pools.h"

#include <QBuffer>
#include <QDir>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtConcurrent>
#include <cmath>
#include <memory>

namespace {
// Pictures take most of the app's 200 MB cache; the catalog's answers the rest.
constexpr qint64 diskCacheSize = 180 * 1024 * 1024;
// The largest side a picture may have, whatever its area.
constexpr int maxSide = 32768;

// Why a download was stopped by the loader itself.
enum class Stop { None, TooLarge, TimedOut };

// A reference that stays inside the document ("#id").
bool isLocalReference(QStringView href)
{
    return href.trimmed().startsWith(QLatin1Char('#'));
}

// A picture embedded in the document ("data:image/png;base64,..."): part of
// it, and drawn with it, when it is a raster picture (an embedded SVG
// document could reach outside) whose size, with the others' before it,
// stays within one page's pixels. Decoded as the SVG renderer decodes it:
// what follows the last "base64,".
bool isEmbeddedPicture(QStringView href, qint64 &pixelsLeft)
{
    const QStringView trimmed = href.trimmed();
    if (!trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return false;
    // The payload begins 7 characters further on, the length of "base64,".
    const qsizetype at = trimmed.lastIndexOf(QLatin1String("base64,"));
    if (at < 0)
        return false;
    QByteArray bytes = QByteArray::fromBase64(trimmed.mid(at + 7).toLatin1());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    static const QList<QByteArray> raster{"png", "jpeg", "jpg", "gif", "bmp", "webp"};
    if (!raster.contains(format))
        return false;
    // The size is read from the header, so an oversized picture is turned down before its pixels
    // are decoded.
    const QSize size = QImageReader(&buffer, format).size();
    if (!PageLimits::fits(size) || qint64(size.width()) * size.height() > pixelsLeft)
        return false;
    // Only an accepted picture is charged, so a refused one leaves the allowance for those after
    // it.
    pixelsLeft -= qint64(size.width()) * size.height();
    return true;
}

const QString xlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");

// Cleared by the destructor, whether release() or the application object deletes the loader, so it
// does not dangle.
NetworkImageLoader *s_instance = nullptr;

// "Info: <Class> <Class>(0x...) <message>", the form of every diagnostic line.
QString infoLine(const QObject *writer, const QString &message)
{
    const QString name = QString::fromLatin1(writer->metaObject()->className());
    return QStringLiteral("Info: %1 %1(0x%2) %3").arg(name).arg(quintptr(writer), 0, 16).arg(message);
}
} // namespace

NetworkImageLoader *NetworkImageLoader::instance()
{
    if (!s_instance)
        s_instance = new NetworkImageLoader(QString(), qApp);
    return s_instance;
}

void NetworkImageLoader::release()
{
    delete s_instance;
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
    // Loaders constructed directly, with their own cache folder, must leave the shared pointer
    // alone.
    if (s_instance == this)
        s_instance = nullptr;
    for (auto &p : m_pending) {
        if (p.reply)
            p.reply->abort();
    }
}

QThreadPool *NetworkImageLoader::decodePool()
{
    return WorkerPools::pool(WorkerPools::Work::Decode);
}

void NetworkImageLoader::setMemoryBudget(qint64 bytes)
{
    // Costs are counted in KiB, here and in finish(): the default 128 MiB gives a maximum cost of
    // 131072.
    m_memory.setMaxCost(qMax<qint64>(1, bytes / 1024));
    // At least 4 bytes, one pixel, because decode() takes 0 to mean no limit.
    m_maxDecodedBytes = qMax<qint64>(4, bytes / 4);
}

bool NetworkImageLoader::isSupportedUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QImage NetworkImageLoader::cached(const QUrl &url) const
{
    // A lookup also marks the picture as recently used, which delays its eviction. The returned
    // QImage shares the pixels and stays valid after the cache drops its own.
    const QImage *image = m_memory.object(key(url));
    return image ? *image : QImage();
}

void NetworkImageLoader::load(const QUrl &url, QObject *context, Callback done)
{
    // Whether a context was given is noted now: later a null QPointer alone could not tell a
    // destroyed context from one that was never passed.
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
    // The key is the full encoded address, so two spellings of one address, for example with
    // different queries, are loaded separately.
    auto it = m_pending.find(k);
    if (it != m_pending.end()) {
        it->waiters.append(waiter);
        return;
    }
    // The entry must exist before start(), which stores the reply in it and relies on the waiters
    // being there.
    m_pending.insert(k, Pending{nullptr, {waiter}});
    start(k, url, false);
}

bool NetworkImageLoader::isUnreachable(int networkError)
{
    // Errors outside this list, such as a 404, are answers from a reached host; they are reported
    // without looking for a kept copy.
    switch (QNetworkReply::NetworkError(networkError)) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

void NetworkImageLoader::start(const QString &k, const QUrl &url, bool fromCache, const QString &networkError)
{
    QNetworkRequest request(url);
    // Fresh pictures come from the cache; when the host cannot be reached,
    // any kept one does, however old.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         fromCache ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferCache);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = m_network->get(request);
    // The body is taken out as it arrives: the reply never holds more than
    // this, and the network thread waits while it is full.
    reply->setReadBufferSize(readBufferBytes);
    // On the second attempt this replaces the reply in the same entry, so the waiters carry over
    // from the network attempt to the cache attempt.
    m_pending[k].reply = reply;

    // The body and the stop reason are shared by the handlers below and live as long as the last
    // of them.
    auto body = std::make_shared<QByteArray>();
    // The reason has to be set before abort(), since abort() emits finished() straight away and
    // that handler reads it.
    auto stop = std::make_shared<Stop>(Stop::None);
    const qint64 maxBytes = m_maxBytes;
    auto tooLarge = [reply, stop] {
        *stop = Stop::TooLarge;
        reply->abort();
    };
    // A declared length over the limit ends the download before the body is read. A missing or
    // understated length is caught by the count in the next handler.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            tooLarge();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, body, stop, maxBytes, tooLarge] {
        if (*stop != Stop::None)
            return;
        // Reading one byte past the limit is enough to prove the body too large. With a limit of
        // 10 and 8 bytes held, at most 3 are read, and a total of 11 stops the download.
        body->append(reply->read(maxBytes + 1 - body->size()));
        if (body->size() > maxBytes)
            tooLarge();
    });

    // The clock runs from the moment the request is on its way, not while it
    // waits for a free connection behind other pictures.
    if (m_transferTimeout > 0) {
        // The timer is a child of the reply and goes with it, so it cannot fire for a reply that
        // has been deleted.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        deadline->setInterval(m_transferTimeout);
        connect(deadline, &QTimer::timeout, reply, [reply, stop] {
            if (*stop != Stop::None || reply->isFinished())
                return;
            *stop = Stop::TimedOut;
            reply->abort();
        });
        // The first of the three signals starts the clock and later ones do not restart it.
        // Several are needed because a reused connection need not connect again and a cached
        // answer need not send a request.
        auto startClock = [deadline] {
            if (!deadline->isActive())
                deadline->start();
        };
        connect(reply, &QNetworkReply::socketStartedConnecting, deadline, startClock);
        connect(reply, &QNetworkReply::requestSent, deadline, startClock);
        connect(reply, &QNetworkReply::metaDataChanged, deadline, startClock);
    }

    // Copied like maxBytes, so the message names the limit this attempt ran under even if the
    // setter is called meanwhile.
    const int timeout = m_transferTimeout;
    connect(reply, &QNetworkReply::finished, this,
            [this, k, url, fromCache, networkError, reply, body, stop, maxBytes, timeout] {
        reply->deleteLater();
        // The loader's own reason is looked at first, because an aborted reply also carries an
        // error, one that only says it was cancelled.
        switch (*stop) {
        case Stop::TooLarge:
            finish(k, {}, QStringLiteral("picture larger than %1 bytes").arg(maxBytes));
            return;
        case Stop::TimedOut:
            if (!fromCache) {
                // The cache attempt carries the network's message along. It must not be empty,
                // since finish() takes an empty error for success.
                start(k, url, true, QStringLiteral("the picture did not arrive within %1 ms").arg(timeout));
                return;
            }
            finish(k, {}, networkError);
            return;
        case Stop::None:
            break;
        }
        if (reply->error() != QNetworkReply::NoError) {
            if (fromCache) {
                // Never kept: the failure is the network's.
                finish(k, {}, networkError);
            } else if (isUnreachable(reply->error())) {
                start(k, url, true, reply->errorString());
            } else {
                finish(k, {}, reply->errorString());
            }
            return;
        }
        // Bytes may still wait in the reply after the last readyRead(), so the rest is taken here
        // under the same limit.
        body->append(reply->read(maxBytes + 1 - body->size()));
        if (body->size() > maxBytes) {
            finish(k, {}, QStringLiteral("picture larger than %1 bytes").arg(maxBytes));
            return;
        }
        const QByteArray bytes = std::move(*body);
        // The limits are copied on the loader's thread; the worker must not read members that the
        // setters can change while it runs.
        const qint64 maxPixels = m_maxPixels;
        const qint64 maxDecoded = m_maxDecodedBytes;
        auto *watcher = new QFutureWatcher<Decoded>(this);
        connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, k, url, watcher] {
            const Decoded d = watcher->result();
            watcher->deleteLater();
            // A kept body that is no picture is not served again.
            if (d.image.isNull()) {
                if (QAbstractNetworkCache *cache = m_network->cache())
                    cache->remove(url);
            }
            finish(k, d.image, d.error);
        });
        watcher->setFuture(QtConcurrent::run(
            decodePool(), [bytes, maxPixels, maxDecoded] { return decode(bytes, maxPixels, maxDecoded); }));
    });
}

NetworkImageLoader::Decoded NetworkImageLoader::decode(const QByteArray &bytes, qint64 maxPixels,
                                                       qint64 maxDecodedBytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The format comes from the content; neither the address nor the host's content type is
    // consulted.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        return {{}, QStringLiteral("not a picture")};
    if (format == "svgz")
        return {{}, QStringLiteral("compressed SVG pictures are not loaded")};
    if (format == "svg") {
        // Never hand the renderer a document that can reach outside itself.
        buffer.close();
        // An empty result means the document is not well-formed, and it is then reported like any
        // other data that is no picture.
        data = withoutExternalReferences(bytes);
        if (data.isEmpty())
            return {{}, QStringLiteral("not a picture")};
        buffer.open(QIODevice::ReadOnly);
    }
    // The format found above and nothing else: no second guess from the content.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return {{}, QStringLiteral("not a picture")};
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, QStringLiteral("picture of unknown size")};
    // The decoders allocate what the header tells: checked here, for this
    // reader alone.
    if (size.width() > maxSide || size.height() > maxSide || qint64(size.width()) * size.height() > maxPixels)
        return {{}, QStringLiteral("picture too large: %1 x %2").arg(size.width()).arg(size.height())};
    // Too large to keep decoded: kept at the largest size that fits.
    const qint64 pixelsAllowed = maxDecodedBytes > 0 ? maxDecodedBytes / 4 : 0;
    // Widened before multiplying, so the product of two large sides cannot overflow an int.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixelsAllowed > 0 && pixels > pixelsAllowed) {
        // Both sides shrink by the square root of the area ratio. With 32 MiB allowed, 8388608
        // pixels fit; a 5000 x 8000 picture has 40000000, the factor is about 0.458 and the result
        // is 2289 x 3663. Rounding down keeps the area within the limit, and the minimum of 1
        // keeps a very thin picture from losing a side.
        const double factor = std::sqrt(double(pixelsAllowed) / double(pixels));
        reader.setScaledSize(
            QSize(qMax(1, int(size.width() * factor)), qMax(1, int(size.height() * factor))));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("cannot decode the picture: %1").arg(reader.errorString())};
    return {image, {}};
}

QByteArray NetworkImageLoader::withoutExternalReferences(const QByteArray &svg)
{
    // Matches up to and including the next semicolon, or to the end of the text when there is
    // none: "@import url(a.css);rect{}" leaves "rect{}".
    static const QRegularExpression cssImport(QStringLiteral(R"(@import[^;]*;?)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QXmlStreamReader in(svg);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    // Counts nesting so that the right end tag ends the skipping: a dropped image sets 1, a title
    // inside it makes 2, and the two end tags bring it back to 0.
    int skipDepth = 0; // > 0 inside a dropped element
    QStringList open;  // local names of the elements written and not yet closed
    qint64 embeddedPixelsLeft = PageLimits::maxPixels;
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (skipDepth > 0) {
                ++skipDepth;
                break;
            }
            const QXmlStreamAttributes attributes = in.attributes();
            // The local name is compared, so an image written with a namespace prefix is caught
            // too.
            const bool isImage = in.name() == QLatin1String("image");
            QList<QStringView> embedded;
            if (isImage) {
                // Judged once per attribute and remembered, because each accepted picture is taken
                // off the allowance; the test below runs more than once for the same attribute.
                for (const QXmlStreamAttribute &a : attributes)
                    if (a.name() == QLatin1String("href") && isEmbeddedPicture(a.value(), embeddedPixelsLeft))
                        embedded.append(a.value());
            }
            auto leaves = [&embedded](const QXmlStreamAttribute &a) {
                return a.name() == QLatin1String("href") && !isLocalReference(a.value()) &&
                       !embedded.contains(a.value());
            };
            // One outside reference is enough to drop the image with all its children, even when
            // another href on it is local.
            if (isImage && std::any_of(attributes.cbegin(), attributes.cend(), leaves)) {
                skipDepth = 1;
                break;
            }
            // Names are written with their prefix as plain text, so the namespace declarations
            // have to be copied by hand below; without them the prefixes would be undefined.
            writer.writeStartElement(in.qualifiedName().toString());
            open.append(in.name().toString());
            bool declaresXlink = false;
            for (const QXmlStreamNamespaceDeclaration &ns : in.namespaceDeclarations()) {
                const QString name = ns.prefix().isEmpty()
                                         ? QStringLiteral("xmlns")
                                         : QStringLiteral("xmlns:") + ns.prefix().toString();
                declaresXlink |= ns.prefix() == QLatin1String("xlink");
                writer.writeAttribute(name, ns.namespaceUri().toString());
            }
            // The renderer reads an image's picture from xlink:href only: a
            // plain href (SVG 2) is handed to it under that name.
            const bool plainHref = isImage &&
                                   !attributes.hasAttribute(xlinkNamespace, QStringLiteral("href")) &&
                                   attributes.hasAttribute(QStringLiteral("href"));
            // Skipped when this element already declares the prefix, since the same attribute
            // twice would make the output malformed.
            if (plainHref && !declaresXlink)
                writer.writeAttribute(QStringLiteral("xmlns:xlink"), xlinkNamespace);
            for (const QXmlStreamAttribute &a : attributes) {
                // Other elements stay and lose only the reference: a use of "b.svg#a" is written
                // without its href, while "#a" is kept. Embedded data is accepted on images alone.
                if (leaves(a))
                    continue;
                const bool renamed = plainHref && a.qualifiedName() == QLatin1String("href");
                writer.writeAttribute(renamed ? QStringLiteral("xlink:href") : a.qualifiedName().toString(),
                                      a.value().toString());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // The end tag of the dropped image itself also lands here, which matches its start tag
            // never having been written.
            if (skipDepth > 0) {
                --skipDepth;
                break;
            }
            writer.writeEndElement();
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (skipDepth > 0)
                break;
            // Style text in a CDATA section takes this branch too and comes out escaped, which
            // reads back as the same text.
            if (!open.isEmpty() && open.last() == QLatin1String("style")) {
                QString css = in.text().toString();
                css.remove(cssImport);
                writer.writeCharacters(css);
            } else if (in.isCDATA()) {
                writer.writeCDATA(in.text().toString());
            } else {
                writer.writeCharacters(in.text().toString());
            }
            break;
        default:
            // DTD, entity references left unresolved, processing
            // instructions, comments: none is needed to draw the picture.
            break;
        }
    }
    // What was written before the error is discarded, so a half-filtered document does not reach
    // the renderer.
    if (in.hasError() || !open.isEmpty())
        return {};
    return out;
}

void NetworkImageLoader::finish(const QString &k, const QImage &image, const QString &error)
{
    // Taken out before the callbacks run, so one that calls load() for the same address does not
    // join a download that is already over.
    const Pending pending = m_pending.take(k);
    // The cache owns the new QImage and may evict older ones for it. Storing comes before
    // delivery, so a callback can already find the picture through cached().
    if (error.isEmpty())
        m_memory.insert(k, new QImage(image), qMax<qint64>(1, image.sizeInBytes() / 1024));
    else
        qCInfo(lcImageLoader).noquote()
            << infoLine(this, QStringLiteral("cannot load %1 - %2").arg(k, error));
    deliver(pending.waiters, image, error);
}

void NetworkImageLoader::deliver(const QList<Waiter> &waiters, const QImage &image, const QString &error)
{
    for (const Waiter &w : waiters) {
        // A waiter whose context has been destroyed is passed over; one that gave no context is
        // still called.
        if (w.hadContext && !w.context)
            continue;
        if (w.done)
            w.done(error.isEmpty() ? image : QImage(), error);
    }
}
