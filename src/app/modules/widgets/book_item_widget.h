#pragma once
// The book tile, painted by the catalog grid for each book record: a white
// card (corner radius 24, inner spacing 8, outer margin 4) holding the cover
// (or the default picture when the book has none), a thin divider 6 below
// it and the title (14, weight 600, one line with an ellipsis) 4 below the
// divider. Tapping pushes the book's screen.
#include "app/data/models/coloring_model.h"

#include <QStyledItemDelegate>

class BookItemWidget : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Pushes `routeName` with "book_id" and "book_title" of `record`.
    static void onTap(const ColoringImage &record, const QString &routeName);

    // Where the parts go inside a card's content area.
    struct Layout {
        QRect cover;
        int dividerY;
        QRect title;
    };
    static Layout layout(const QRect &content, const QFont &titleFont);
    static QFont titleFont(const QFont &base);

    static constexpr int errorIconSize = 32;
};
