/*
 * Paints a book tile from the model's roles and opens the book on a tap. paint() has
 * ImageItemWidget draw the card and gets back its content area, which layout() splits into cover,
 * divider and title. A book with a cover address goes through the shared picture painting, one
 * without gets the bundled default picture, fitted and centred here.
 */
#include "app/modules/widgets/book_item_widget.h"

#include "app/common/ui_kit.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/image_item_widget.h"
#include "framework/router.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
const QColor kDivider(0, 0, 0, 31); // black12

const QImage &defaultCover()
{
    // Loaded once, on first use; the image is null if that fails, which paint() checks.
    static const QImage image(QStringLiteral(":/assets/images/default_image.png"));
    return image;
}
} // namespace

QFont BookItemWidget::titleFont(const QFont &base)
{
    QFont f = base;
    // A pixel size replaces whatever size the view's font has, so the height kept for the title
    // does not follow that size.
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    return f;
}

BookItemWidget::Layout BookItemWidget::layout(const QRect &content, const QFont &font)
{
    const int textHeight = QFontMetrics(font).height();
    Layout l;
    // The title's height is reserved first and the cover gets the rest. With a content area 200
    // high starting at 0 and text 17 high, the cover takes 200 - 11 - 17 = 172, the divider lies
    // at 178 and the title fills 183 to 199. The clamp keeps a very low tile from getting a
    // negative cover height.
    const int coverHeight = qMax(0, content.height() - 6 - 1 - 4 - textHeight);
    l.cover = QRect(content.topLeft(), QSize(content.width(), coverHeight));
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1.
    l.dividerY = l.cover.bottom() + 1 + 6;
    l.title = QRect(content.left(), l.dividerY + 1 + 4, content.width(), content.bottom() - (l.dividerY + 4));
    return l;
}

void BookItemWidget::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    const QRect content =
        ImageItemWidget::paintCard(painter, option.rect, option.state & QStyle::State_Sunken);
    // Measuring and drawing must use this same font, or the title would not fit the space kept for
    // it.
    const QFont font = titleFont(option.font);
    const Layout l = layout(content, font);

    const QString cover = index.data(CatalogGridModel::ImageUrlRole).toString();
    if (cover.isEmpty()) {
        const QImage &asset = defaultCover();
        if (!asset.isNull() && !l.cover.isEmpty()) {
            // Fits the whole picture: 100 x 200 in an area of 150 x 172 becomes 86 x 172, set 32
            // in from the left.
            const QSize s = asset.size().scaled(l.cover.size(), Qt::KeepAspectRatio);
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(QRect(QPoint(l.cover.x() + (l.cover.width() - s.width()) / 2,
                                            l.cover.y() + (l.cover.height() - s.height()) / 2),
                                     s),
                               asset);
            painter->restore();
        }
    } else {
        ImageItemWidget::paintPicture(painter, option, cover, l.cover, errorIconSize);
    }

    painter->save();
    painter->setPen(QPen(kDivider, 1));
    painter->drawLine(content.left(), l.dividerY, content.right(), l.dividerY);
    painter->setFont(font);
    painter->setPen(UiKit::colours().ink);
    const QString title = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                        Qt::ElideRight, l.title.width());
    painter->drawText(l.title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    painter->restore();
}

void BookItemWidget::onTap(const ColoringImage &record, const QString &routeName)
{
    if (Router *router = Router::instance())
        router->toNamed(routeName, {{QStringLiteral("book_id"), record.id()},
                                    {QStringLiteral("book_title"), record.name()}});
}
