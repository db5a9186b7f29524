/*
 * Supplies the pictures a coloring screen opens with: a saved draft, the background and a decoded
 * colour layer. A draft is read in steps, from its stored layers first and from its single picture
 * when those are not whole, and the result records how much was lost. When the background fails to
 * load, a plain white one takes its place as soon as the page size is known, whichever of the two
 * comes first. Draft and layer decoding runs on the decode pool, and the loader's own results are
 * given out as signals.
 */
#include "app/modules/widgets/paint/paint_content_loader.h"

#include "app/common/util/app_logger.h"
#include "app/helper/stored_picture_limits.h"
#include "app/providers/draft_image_provider.h"
#include "config/catalog_origin.h"
#include "logging/log_categories.h"
#include "platform/network_image_loader.h"
#include "runtime/worker_pools.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace {
QThreadPool *decodePool()
{
    return WorkerPools::pool(WorkerPools::Work::Decode);
}

void logUnreadable(qint64 id, const QString &error)
{
    qCWarning(lcColoring).noquote() << AppLogger::errorLine(
        QStringLiteral("PaintContentLoader"), QStringLiteral("PaintContentLoader"),
        QStringLiteral("readDraft - error: draft %1: %2").arg(id).arg(error));
}

// The layers decoded; the page only when the colour layer reads, since
// without it the draft opens from its picture anyway.
DraftOpening fromLayers(qint64 id, const DraftImageLayers &layers)
{
    DraftOpening opening;
    opening.id = id;
    opening.layers = layers;
    opening.decoded = true;
    const StoredPictureLimits::Decoded colour = StoredPictureLimits::decodeDocument(layers.colourLayer);
    opening.colourLayer = colour.image;
    if (colour.image.isNull()) {
        logUnreadable(id, QStringLiteral("its colour layer: ") + colour.error);
        // The picture stays null here, so isWhole() fails and readDraft() goes on to the draft
        // picture.
        return opening;
    }
    const StoredPictureLimits::Decoded page = StoredPictureLimits::decodePage(layers.pagePicture);
    opening.picture = page.image;
    // The colour layer read before is kept in the opening: fromPicture() can still fall back on
    // it.
    if (page.image.isNull())
        logUnreadable(id, page.error);
    return opening;
}

bool isWhole(const DraftOpening &opening)
{
    return !opening.colourLayer.isNull() && !opening.picture.isNull();
}

// From the draft picture, or when that does not read either, from what of
// the layers read (the colour without its lines), or from nothing.
std::optional<DraftOpening> fromPicture(qint64 id, const std::optional<DraftOpening> &layered,
                                        const std::optional<DraftImage> &draft)
{
    // No value means that there is no draft at all. A draft that exists but cannot be read gives a
    // value with Loss::All instead.
    if (!draft && !layered)
        return std::nullopt;
    DraftOpening opening;
    opening.id = id;
    opening.decoded = true;
    if (draft && draft->image) {
        // The stored text is kept even when decoding it fails below.
        opening.pictureText = *draft->image;
        const std::optional<QByteArray> png = DraftImage::decodePicture(*draft->image);
        const StoredPictureLimits::Decoded picture =
            png ? StoredPictureLimits::decodeDocument(*png)
                : StoredPictureLimits::Decoded{{}, QStringLiteral("a draft picture text that is no list")};
        opening.picture = picture.image;
        if (picture.image.isNull())
            logUnreadable(id, QStringLiteral("its picture: ") + picture.error);
    }
    if (!opening.picture.isNull()) {
        // Layers that were there but not whole count as some loss even though the picture reads; a
        // draft stored without layers has lost nothing.
        opening.loss = layered ? DraftOpening::Loss::Some : DraftOpening::Loss::None;
        return opening;
    }
    if (layered && !layered->colourLayer.isNull()) {
        // The copy keeps the layers and the decoded colour; its picture is null, as a layered
        // opening with both would not have come here.
        DraftOpening colour = *layered;
        colour.loss = DraftOpening::Loss::Some;
        return colour;
    }
    opening.loss = DraftOpening::Loss::All;
    return opening;
}
} // namespace

QFuture<std::optional<DraftOpening>> PaintContentLoader::readDraft(qint64 id)
{
    DraftImageProvider *store = &DraftImageProvider::db();
    QObject *context = QCoreApplication::instance();
    // The layers are decoded on the pool, then the second step returns to the application object's
    // thread to ask the store for the picture, which is decoded on the pool again. The picture is
    // fetched only when the layers are not enough.
    return store->getDraftLayers(id)
        .then(decodePool(),
              [id](const std::optional<DraftImageLayers> &layers) -> std::optional<DraftOpening> {
                  // No value here is not yet the answer: it sends the next step to the draft
                  // picture.
                  if (!layers || !layers->hasLayers())
                      return std::nullopt;
                  return fromLayers(id, *layers);
              })
        .then(
            context,
            [id, store](const std::optional<DraftOpening> &layered) -> QFuture<std::optional<DraftOpening>> {
                // The other branch returns a future, so this result is wrapped in a finished one;
                // unwrap() then flattens the nesting for the caller.
                if (layered && isWhole(*layered))
                    return QtFuture::makeReadyFuture(layered);
                // Saved without layers (by an earlier build), or they do
                // not read: its picture.
                return store->getDraftImage(id).then(decodePool(),
                                                     [id, layered](const std::optional<DraftImage> &draft) {
                                                         return fromPicture(id, layered, draft);
                                                     });
            })
        .unwrap();
}

QImage PaintContentLoader::plainBackground(const QSize &page)
{
    if (page.isEmpty())
        return {};
    QSize size = page;
    // Only the proportions matter for a plain picture, so a large page is scaled down to save
    // memory.
    if (qMax(size.width(), size.height()) > maxPlainSide)
        size.scale(maxPlainSide, maxPlainSide, Qt::KeepAspectRatio);
    // Scaling can bring the short side of a very thin page to 0: with a limit of 1000, 4000 by 2
    // would become 1000 by 0. At least one pixel is kept, since an image without area is null.
    QImage plain(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    plain.fill(Qt::white);
    return plain;
}

void PaintContentLoader::setPageSize(const QSize &size)
{
    // An empty size is ignored and leaves the one known before in place.
    if (size.isEmpty())
        return;
    m_pageSize = size;
    // True when the background failed before the size was known: the plain one owed since then is
    // given out now.
    if (m_wantsPlain)
        usePlainBackground();
}

void PaintContentLoader::usePlainBackground()
{
    // Cleared before the signal, so a further page size, even one set from a connected slot, does
    // not give out a second plain background.
    m_wantsPlain = false;
    emit plainBackgroundReady(plainBackground(m_pageSize));
}

void PaintContentLoader::loadBackground()
{
    // A new attempt drops what the last failure left pending; otherwise a page size arriving
    // during the load would bring the plain background too early.
    m_wantsPlain = false;
    // The shared loader caches, decodes off the UI thread and refuses
    // oversized pictures; a picture that arrives after the screen closed is
    // dropped (this loader is the context).
    NetworkImageLoader::instance()->load(CatalogOrigin::backgroundUrl(), this,
                                         [this](const QImage &image, const QString &error) {
                                             if (!image.isNull()) {
                                                 emit backgroundLoaded(image);
                                                 return;
                                             }
                                             qCInfo(lcColoring).noquote()
                                                 << "PaintContentLoader: no background picture (" + error +
                                                        "); a plain one of the page's proportions is used";
                                             // With a page size the plain background follows at
                                             // once and no failure is signalled. Without one
                                             // backgroundFailed goes out, but the flag stays set,
                                             // so a later setPageSize() still supplies the plain
                                             // background.
                                             m_wantsPlain = true;
                                             if (!m_pageSize.isEmpty())
                                                 usePlainBackground();
                                             else
                                                 emit backgroundFailed(error);
                                         });
}

void PaintContentLoader::decodeColourLayer(const QByteArray &png)
{
    // The bytes are captured by value, so they last until the worker is done. The continuation has
    // this loader as its context: it runs on the loader's thread and is dropped if the loader is
    // destroyed first. A layer that does not decode is signalled as a null image.
    QtConcurrent::run(decodePool(), [png] {
        return StoredPictureLimits::decodeDocument(png).image;
    }).then(this, [this](const QImage &layer) { emit colourLayerDecoded(layer); });
}
