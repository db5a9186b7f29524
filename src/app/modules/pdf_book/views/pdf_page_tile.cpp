/*
 * Paints a page tile from whatever the controller has at the moment of the repaint. paint draws
 * the card, asks for the page's thumbnail at the size of the card's inner box, and then draws a
 * placeholder, an icon or the picture by the thumbnail's state. The delegate keeps nothing between
 * repaints: the shimmer takes its position from a running clock, and a loading tile reports to the
 * grid that it is animating.
 */
#include "app/modules/pdf_book/views/pdf_page_tile.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/modules/pdf_book/controllers/pdf_book_controller.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/image_item_widget.h"
#include "app/modules/widgets/shimmer_load_widget.h"

#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>

namespace {
// One clock for all tiles, started by the first call, so tiles painted at the same moment show the
// band at the same place.
qint64 clockMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

PdfPageTile::PdfPageTile(PdfBookController *controller, QObject *parent)
    : QStyledItemDelegate(parent), m_controller(controller)
{
}

void PdfPageTile::paintPlaceholder(QPainter *painter, const QRect &box)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(ShimmerLoadWidget::baseColor));
    painter->drawRoundedRect(box, placeholderRadius, placeholderRadius);
    // The light band of the loading grid, crossing each tile in turn.
    const qreal band = box.width() / 2.0;
    const qreal phase = qreal(clockMs() % ShimmerLoadWidget::periodMs) / ShimmerLoadWidget::periodMs;
    // The centre starts and ends one band outside the box. For a box 200 wide at x 0 the band is
    // 100 and the centre runs from -100 to 300, so the light is off the tile when the period wraps
    // and no jump shows.
    const qreal centre = box.left() - band + phase * (box.width() + 2 * band);
    QLinearGradient gradient(centre - band / 2, 0, centre + band / 2, 0);
    QColor clear = QColor::fromRgba(ShimmerLoadWidget::highlightColor);
    clear.setAlpha(0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(0.5, QColor::fromRgba(ShimmerLoadWidget::highlightColor));
    gradient.setColorAt(1, clear);
    painter->setBrush(gradient);
    // This fills the whole box again, yet only the band shows: beyond its ends the gradient goes
    // on with the clear colour.
    painter->drawRoundedRect(box, placeholderRadius, placeholderRadius);
    painter->restore();
}

void PdfPageTile::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect box = ImageItemWidget::paintCard(painter, option.rect, option.state & QStyle::State_Sunken);
    // m_controller turns null when the controller is destroyed; the card is then left empty.
    if (!m_controller || box.isEmpty())
        return;
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Asked for in device pixels: a box of 150 x 200 at ratio 2 wants 300 x 400.
    const PdfBookController::Thumbnail thumbnail = m_controller->thumbnail(index.row(), box.size() * ratio);
    switch (thumbnail.state) {
    case PdfBookController::Thumbnail::Loading:
        paintPlaceholder(painter, box);
        if (const auto *grid = qobject_cast<const CatalogGridView *>(option.widget))
            grid->noteAnimating();
        break;
    case PdfBookController::Thumbnail::Failed: {
        const QRect icon(0, 0, 24, 24);
        Icons::error(UiKit::colours().inkMuted).paint(painter, icon.translated(box.center() - icon.center()));
        break;
    }
    case PdfBookController::Thumbnail::Ready: {
        // A thumbnail of an earlier box is shown scaled while its own comes.
        const QSize size =
            (QSizeF(thumbnail.image.size()) / ratio).scaled(box.size(), Qt::KeepAspectRatio).toSize();
        // Centred on the side that is left over: a 300 x 600 picture in a 200 x 200 box becomes
        // 100 x 200, 50 in from the left.
        const QRect target(
            QPoint(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2),
            size);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, thumbnail.image);
        painter->restore();
        break;
    }
    }
}
