#include "app/modules/widgets/paint/paint_content_loader.h"

#include "app/providers/draft_image_provider.h"
#include "config/catalog_origin.h"
#include "platform/network_image_loader.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

QFuture<std::optional<DraftOpening>> PaintContentLoader::readDraft(qint64 id)
{
    DraftImageProvider *store = &DraftImageProvider::db();
    QObject *context = QCoreApplication::instance();
    return store->getDraftLayers(id)
        .then(context,
              [id, store, context](
                  const std::optional<DraftImageLayers> &layers) -> QFuture<std::optional<DraftOpening>> {
                  if (layers && layers->hasLayers())
                      return QtFuture::makeReadyFuture(
                          std::optional<DraftOpening>(DraftOpening{id, layers, {}}));
                  // Saved without layers (by an earlier build): its picture.
                  return store->getDraftImage(id).then(
                      context, [id](const std::optional<DraftImage> &draft) -> std::optional<DraftOpening> {
                          if (!draft || !draft->image)
                              return std::nullopt;
                          return DraftOpening{id, std::nullopt, *draft->image};
                      });
              })
        .unwrap();
}

void PaintContentLoader::loadBackground()
{
    // The shared loader caches, decodes off the UI thread and refuses
    // oversized pictures; a picture that arrives after the screen closed is
    // dropped (this loader is the context).
    NetworkImageLoader::instance()->load(CatalogOrigin::backgroundUrl(), this,
                                         [this](const QImage &image, const QString &error) {
                                             if (image.isNull())
                                                 emit backgroundFailed(error);
                                             else
                                                 emit backgroundLoaded(image);
                                         });
}

void PaintContentLoader::decodeColourLayer(const QByteArray &png)
{
    // A pool of its own: the global one serves the raster engine.
    static QThreadPool pool;
    QtConcurrent::run(&pool, [png] {
        QImage layer;
        layer.loadFromData(png, "PNG");
        return layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }).then(this, [this](const QImage &layer) { emit colourLayerDecoded(layer); });
}
