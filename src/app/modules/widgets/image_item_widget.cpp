#include "app/modules/widgets/image_item_widget.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/modules/widgets/activity_indicator.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/network_image_view.h"
#include "app/modules/widgets/paint_widget.h"
#include "framework/router.h"
#include "framework/translation_service.h"

#include <QPainter>
#include <QPainterPath>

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
    return card.toRect().adjusted(padding, padding, -padding, -padding);
}

void ImageItemWidget::paintPicture(QPainter *painter, const QStyleOptionViewItem &option, const QString &url,
                                   const QRect &box, int errorIconSize)
{
    const auto *grid = qobject_cast<const CatalogGridView *>(option.widget);
    if (!grid || box.isEmpty())
        return;
    const CatalogGridView::Picture picture = grid->picture(url, box.size());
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
        const QSize size = picture.image.size();
        painter->drawImage(
            QPoint(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2),
            picture.image);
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
    router->off<PaintWidget>([url, id] { return new PaintWidget(new NetworkImageView(url), id); });
}
