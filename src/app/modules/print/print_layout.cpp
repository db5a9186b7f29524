/*
 * Works out where a page lies on a sheet and the transform that takes it there. fit() compares the
 * upright and the turned placement; pageToDevice() maps page coordinates into the chosen one. An
 * empty page or area gives an empty target, and from that an identity transform.
 */
#include "app/modules/print/print_layout.h"

namespace {
QRectF centred(const QSizeF &page, const QRectF &area)
{
    QRectF rect(QPointF(0, 0), page.scaled(area.size(), Qt::KeepAspectRatio));
    rect.moveCenter(area.center());
    return rect;
}
} // namespace

PrintLayout PrintLayout::fit(const QSizeF &page, const QRectF &printable, bool allowTurn)
{
    PrintLayout layout;
    if (page.isEmpty() || printable.isEmpty())
        return layout;
    layout.target = centred(page, printable);
    if (allowTurn) {
        // A 300 x 200 page on a 200 x 300 area covers about 200 x 133 upright but all 200 x 300
        // turned, so it is turned.
        const QRectF turned = centred(page.transposed(), printable);
        // Only when it is clearly larger: a square page stays upright.
        if (turned.width() * turned.height() > layout.target.width() * layout.target.height() * 1.01) {
            layout.target = turned;
            layout.turned = true;
        }
    }
    return layout;
}

QTransform PrintLayout::pageToDevice(const QSizeF &page) const
{
    QTransform transform;
    if (page.isEmpty() || target.isEmpty())
        return transform;
    const QSizeF pixels = pagePixels();
    // Points go through these steps in reverse: scaled, turned, then moved. The turn sends page y
    // to negative x, and the shift by the target's width brings it back inside.
    transform.translate(target.left(), target.top());
    if (turned) {
        // A quarter turn clockwise: the page's top runs down the sheet's right.
        transform.translate(target.width(), 0);
        transform.rotate(90);
    }
    transform.scale(pixels.width() / page.width(), pixels.height() / page.height());
    return transform;
}
