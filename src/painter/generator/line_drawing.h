#pragma once
// A generated page as vector line art: paths stroked in black with round
// ends, on nothing (transparent), in design units. Every coordinate is kept
// in hundredths of a unit, as integers, so the SVG document written from it
// and the pictures painted from it agree exactly, and the same drawing
// always gives the same bytes.
//
// Besides the lines, the drawing says where its regions are: one point
// inside each area its lines close, and a point of the page outside them.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;

class LinePath {
public:
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void cubicTo(QPointF c1, QPointF c2, QPointF end);
    // Closes the subpath (a line back to its start when it is not there).
    void close();
    bool isEmpty() const { return m_ops.empty(); }

    QPainterPath toPainterPath() const;
    // The SVG path data ("M1 2L3 4C...Z"), numbers as written by svgNumber.
    void appendSvgData(QByteArray &out) const;

    // Hundredths of a unit, the drawing's grid.
    static qint32 quantise(double v);
    static QPointF snapped(QPointF p);

private:
    enum class Op : quint8 { Move, Line, Cubic, Close };
    void point(QPointF p);
    std::vector<Op> m_ops;
    std::vector<qint32> m_coords; // x, y pairs: one for Move and Line, three for Cubic
    qint32 m_startX = 0, m_startY = 0, m_lastX = 0, m_lastY = 0;
};

class LineDrawing {
public:
    struct Stroke {
        LinePath path;
        double width = 1;
        // Filled black as well (a small dot), not only outlined.
        bool filled = false;
    };

    explicit LineDrawing(QSizeF size = QSizeF(1000, 1400)) : m_size(size) {}

    QSizeF size() const { return m_size; }
    const QList<Stroke> &strokes() const { return m_strokes; }
    void add(LinePath path, double width, bool filled = false);

    // A point inside each region the lines are meant to close, and one of
    // the page outside all of them (design units).
    const QList<QPointF> &regionPoints() const { return m_regionPoints; }
    QPointF outsidePoint() const { return m_outside; }
    void addRegionPoint(QPointF p) { m_regionPoints.append(p); }
    void setOutsidePoint(QPointF p) { m_outside = p; }

    // The document: an SVG file of the drawing's size, its title `title`.
    QByteArray toSvg(const QString &title = QString()) const;
    // Paints the lines into `target` (the whole drawing stretched to it).
    void paint(QPainter &painter, const QRectF &target) const;
    // The lines in black on transparency, the drawing fitted to `pixels`
    // (Format_ARGB32_Premultiplied).
    QImage render(QSize pixels) const;
    // The pixel size of the drawing's proportions whose longer side is `longSide`.
    QSize pixelSize(int longSide) const;

    // A number as SVG writes it: at most two decimals, no trailing zeros,
    // whatever the locale.
    static void appendNumber(QByteArray &out, qint64 hundredths);

private:
    QSizeF m_size;
    QList<Stroke> m_strokes;
    QList<QPointF> m_regionPoints;
    QPointF m_outside;
};
