#pragma once
// Where a page goes on a sheet: fitted to the printable area with its
// proportions kept, centred, and turned a quarter when turned it is printed
// larger (a landscape page on portrait paper).
#include <QRectF>
#include <QSizeF>
#include <QTransform>

struct PrintLayout {
    // The page's place on the sheet, in device pixels (already turned: a
    // turned page's rectangle is as tall as the page is wide).
    QRectF target;
    bool turned = false;

    static PrintLayout fit(const QSizeF &page, const QRectF &printable, bool allowTurn = true);

    // Maps page coordinates (0..page size) onto the sheet.
    QTransform pageToDevice(const QSizeF &page) const;
    // The page's size on the sheet before turning, in device pixels.
    QSizeF pagePixels() const { return turned ? target.size().transposed() : target.size(); }
};
