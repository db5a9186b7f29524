#pragma once
// A printed page as a scanner or camera gives it, made in the tests: three
// closed shapes (two circles and a star) drawn as dark lines on tinted paper
// lit unevenly, with noise and dust, through a JPEG at quality 60.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPoint>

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
} // namespace ScannedPage
