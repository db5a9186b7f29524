#include "app/modules/widgets/image_item_widget.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/modules/widgets/activity_indicator.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/network_image_view.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/page_titles.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

QRect ImageItemWidget::paintCard(QPainter *painter, const QRect &cell, bool pressed)
{
    const QRectF card = QRectF(cell).adjusted(margin, margin, -margin, -margin);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // A soft edge under the card.
    painter->setBrush(QColor(0, 0, 0, 24));
    painter->drawRoundedRect(card.translated(0, 1), cardRadius, cardRadius);
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(card, cardRadius, cardRadius);
    if (pressed) {
        painter->setBrush(QColor(0, 0, 0, 24));
        painter->drawRoundedRect(card, cardRadius, cardRadius);
    }
    painter->restore();
    // A cell of 200 by 200 gives a card of 192 after the margin of 4 on each side, and a content
    // area of 176 after the padding of 8.
    return card.toRect().adjusted(padding, padding, -padding, -padding);
}

void ImageItemWidget::paintPicture(QPainter *painter, const QStyleOptionViewItem &option, const QString &url,
                                   const QRect &box, int errorIconSize)
{
    const auto *grid = qobject_cast<const CatalogGridView *>(option.widget);
    if (!grid || box.isEmpty())
        return;
    // Scaled for the device's pixels: a 2x screen shows the picture's own detail.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const CatalogGridView::Picture picture = grid->picture(url, (QSizeF(box.size()) * ratio).toSize());
    switch (picture.state) {
    case CatalogGridView::Picture::Loading:
        ActivityIndicator::paint(*painter, QRectF(box).center(), spinnerRadius);
        grid->noteAnimating();
        break;
    case CatalogGridView::Picture::Failed: {
        const QRect icon(0, 0, errorIconSize, errorIconSize);
        Icons::error(UiKit::colours().inkMuted).paint(painter, icon.translated(box.center() - icon.center()));
        break;
    }
    case CatalogGridView::Picture::Ready: {
        QImage image = picture.image;
        image.setDevicePixelRatio(ratio);
        // Centred on whole device pixels, so that nothing resamples it.
        const QPointF offset(qFloor((box.width() * ratio - image.width()) / 2) / ratio,
                             qFloor((box.height() * ratio - image.height()) / 2) / ratio);
        painter->drawImage(QPointF(box.topLeft()) + offset, image);
        break;
    }
    }
}

void ImageItemWidget::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QRect content = paintCard(painter, option.rect, option.state & QStyle::State_Sunken);
    paintPicture(painter, option, index.data(CatalogGridModel::ImageUrlRole).toString(), content, 24);
}

void ImageItemWidget::onTap(const ColoringImage &record)
{
    if (record.coloringUrl().isEmpty()) {
        AppSnackBarUtil::customSnackBar(tr_("coloringNotFound"), AppSnackBarUtil::infoOutlineRoundedIcon(),
                                        QColor::fromRgba(AppSnackBarUtil::infoColor));
        return;
    }
    Router *router = Router::instance();
    if (!router)
        return;
    const QString url = record.coloringUrl();
    const qint64 id = record.id();
    // Its draft, once saved, is listed under the page's name.
    PageTitles::remember(id, record.name());
    // A page and its draft are one thing to the user: a page drawn on before
    // opens with that drawing, as from the drafts tab. The coloring screen
    // is laid over this one, which is there again as it was when the user
    // leaves.
    PaintContentLoader::readDraft(id)
        .then(router,
              [router, url, id](const std::optional<DraftOpening> &draft) {
                  if (draft)
                      router->to<PaintWidget>([draft = *draft] { return new PaintWidget(draft); });
                  else
                      router->to<PaintWidget>([url, id] { return new PaintWidget(new NetworkImageView(url), id); });
              })
        .onFailed(router, [router, url, id](const std::exception &e) {
            // The page opens all the same; its draft is not read over.
            qCWarning(lcDraftImage).noquote() << AppLogger::errorLine(
                QStringLiteral("ImageItemWidget"), QStringLiteral("ImageItemWidget"),
                QStringLiteral("onTap - error: ") + QString::fromStdString(e.what()));
            router->to<PaintWidget>([url, id] { return new PaintWidget(new NetworkImageView(url), id); });
        });
}
