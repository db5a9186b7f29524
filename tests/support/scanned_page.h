#pragma once
// Printed pages as a scanner or camera gives them, made in the tests.
//
// The small page: three closed shapes (two circles and a star) drawn as dark
// lines on tinted paper lit unevenly, with noise and dust, through a JPEG at
// quality 60.
//
// The sheet: a coloring page printed on an A4 sheet (sheet units, 1000
// wide), with closed shapes, one inside another, and a filled mark near each
// corner; scanned flat (tinted paper, a shadow at the binding) or
// photographed lying on a table (in perspective, on wood or cloth, lit
// unevenly). All of it is drawn with QPainter from fixed seeds.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QPolygonF>
#include <QTransform>

namespace ScannedPage {
constexpr qreal lineWidth = 3.5;
inline const QSize size{1024, 768};

QPainterPath star(QPointF centre, qreal outer, qreal inner);
QPainterPath circle(QPointF centre, qreal radius);

// The closed shapes of the page and a point inside each.
struct Shape {
    QPainterPath path;
    QPoint inside;
};
QList<Shape> shapes();
// Dust on the paper, far from the lines.
QList<QPoint> specks();

// Where the shapes' lines are drawn with a pen of `width` (alpha 255 there);
// with `fillInside`, their insides too.
QImage strokeMask(QSize size, qreal width, bool fillInside = false);

// The JPEG file of the page on `paper`, the bottom-right corner lit at
// `darkCorner` of the top-left's light.
QByteArray jpeg(QColor paper, qreal darkCorner);

// The A4 sheet, in sheet units.
inline const QSizeF sheetSize{1000, 1414};
constexpr qreal sheetLineWidth = 5;
constexpr qreal cornerMarkRadius = 15;
// Its regions: each shape's path bounds one region (the frame's path holds
// the disc inside it as a hole), with a point inside it.
QList<Shape> sheetShapes();
// The centres of the filled marks, top-left, top-right, bottom-right,
// bottom-left.
QList<QPointF> cornerMarks();
// The sheet's lines (and marks) drawn in black with a pen of `width` sheet
// units on a transparent picture of `size`, through `sheetToPage`.
QImage sheetLines(QSize size, const QTransform &sheetToPage, qreal width);

// What the sheet lies on.
enum class Surround { DarkWood, MidBrownWood, Cloth };

// Where the camera looks from: the sheet tipped away by `pitch`, turned by
// `yaw` and rolled by `roll` (degrees), its centre moved by `shift` (shares
// of the frame), its height about `fill` of the frame's.
struct Camera {
    qreal pitch = 15;
    qreal yaw = 6;
    qreal roll = 4;
    QPointF shift;
    qreal fill = 0.8;
};

struct Photo {
    QByteArray jpeg;
    // The JPEG decoded.
    QImage image;
    // Sheet units to photo pixels (a perspective).
    QTransform sheetToPhoto;
};
// A photo of `frame` pixels of the sheet lying on `surround`, saved as a
// JPEG at quality 85; with `printedFrame`, the sheet has a heavy frame
// printed around its shapes, near its edge.
Photo photo(QSize frame, Surround surround, const Camera &camera = {}, quint32 seed = 1,
            bool printedFrame = false);
// That frame, in sheet units: the rectangle its pen follows, and the pen's
// width.
inline const QRectF printedFrameRect{32, 32, sheetSize.width() - 64, sheetSize.height() - 64};
constexpr qreal printedFrameWidth = 22;

// A flat scan of the sheet at `size` pixels: `paper` tinted, lit a little
// unevenly, the left edge darkened to `bindingShadow` of the light where the
// book's binding lifted it, with noise; not compressed.
QImage flatScan(QSize size, QColor paper, qreal bindingShadow, quint32 seed = 1);

QByteArray jpegOf(const QImage &image, int quality);

// A PDF of one page holding `picture`: the page of the picture's
// proportions, or with `margins` an A4 page with the picture in its upper
// part and nothing around it.
QByteArray pdfOf(const QImage &picture, bool margins);
} // namespace ScannedPage
