#pragma once
// The page tile, painted by the catalog grid for each page record: a white
// card (corner radius 24, inner spacing 8, outer margin 4) with the page's
// thumbnail scaled to fit; a spinning indicator (radius 18) while it loads,
// the error icon when it fails. Tapping opens the page on the coloring
// screen, or tells that the page cannot be colored.
#include "app/data/models/coloring_model.h"

#include <QStyledItemDelegate>

class ImageItemWidget : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The tap on the tile of `record`: with no coloring picture the
    // information notice; else the coloring screen opens over the current
    // route, with the page's draft when there is one (read first), or the
    // coloring picture.
    static void onTap(const ColoringImage &record);

    // The card of a tile in `cell`; returns the area inside its spacing.
    static QRect paintCard(QPainter *painter, const QRect &cell, bool pressed);
    // A picture of the grid in `box`: the picture, the indicator or the error icon.
    static void paintPicture(QPainter *painter, const QStyleOptionViewItem &option, const QString &url,
                             const QRect &box, int errorIconSize);

    static constexpr int cardRadius = 24;
    static constexpr int padding = 8;
    static constexpr int margin = 4;
    static constexpr int spinnerRadius = 18;
};
