#pragma once
#include "painter/controllers/drawables/drawable.h"
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <span>
#include <vector>

// A polyline stroke. Concrete kinds supply the pen and the composition mode.
//
// A stroke in progress gains one point per pointer move, and each move makes a
// new drawable. Those versions share one append-only store of points: each
// version sees only its own first pointCount() points, which are never
// written again, so every version stays immutable while making the next one
// costs the same whatever the stroke's length.
//
// Every point carries the pen's pressure there (0..1; 1 for a mouse or a
// finger, and where none was given).
class PathDrawable : public Drawable {
public:
    PathDrawable(const QList<QPointF> &points, double strokeWidth, bool hidden = false,
                 const QList<qreal> &pressures = {});

    // The stroke's points, in order. The view stays valid while the drawable lives.
    std::span<const QPointF> points() const { return {m_store->points.data(), size_t(m_count)}; }
    qsizetype pointCount() const { return m_count; }
    // The pressure at each point, in the points' order.
    std::span<const float> pressures() const { return {m_store->pressures.data(), size_t(m_count)}; }
    // Within 0..1; full where unknown (NaN).
    static float boundedPressure(qreal pressure);
    double strokeWidth() const { return m_strokeWidth; }
    // Whether every point is at full pressure.
    bool fullPressure() const { return m_fullPressure; }

    // The same stroke with `point` appended: a new drawable of the same kind
    // with the same other fields.
    std::shared_ptr<const PathDrawable> extended(QPointF point, qreal pressure = 1.0) const
    {
        return extendedWith(point, boundedPressure(pressure));
    }
    // Whether this stroke was made from `earlier` by extended() (or is it),
    // with no other extension of a version in between, and paints alike: its
    // points then begin with all of `earlier`'s. Constant time; unrelated
    // strokes are never said to continue each other.
    bool continues(const PathDrawable &earlier) const;

    void draw(QPainter &canvas, const QSizeF &size) const override;
    // Paints where the points `first` to `last` (both included) of the
    // stroke lie under its pen, as opaque white, with the canvas's own
    // composition mode: the coverage of a stroke in progress, grown move by
    // move and composited with the stroke's paint, so that a translucent
    // stroke still never darkens where it crosses itself. From the first
    // point on it covers what draw() covers.
    void drawCoverage(QPainter &mask, qsizetype first, qsizetype last) const;

    // Strokes whose look changes along them (pressure, a textured brush) are
    // drawn as a coverage mask, built segment by segment, then composited
    // pixel by pixel: the stroke in progress grows the same mask.
    virtual bool drawsThroughMask() const { return false; }
    // Composites the stroke's paint through `mask` (same pixel grid as
    // `target`) within `rect`. `deviceToPage` maps target pixels back to
    // painter coordinates, where textures are fixed.
    virtual void compositeCoverage(QImage &target, const QImage &mask, const QRect &rect,
                                   const QTransform &deviceToPage) const;

    // Area the stroke can touch, in painter coordinates (half the width around
    // every point, plus a pixel for anti-aliasing).
    QRectF boundingRect() const;
    std::optional<QRectF> paintBounds() const override { return boundingRect(); }
    // The same for the points `first` to `last` (both included).
    QRectF boundingRect(qsizetype first, qsizetype last) const;

protected:
    // The stroke `base` followed by `point`.
    PathDrawable(const PathDrawable &base, QPointF point, float pressure);

    virtual std::shared_ptr<const PathDrawable> extendedWith(QPointF point, float pressure) const = 0;

    virtual QPen paint() const = 0;
    virtual bool clears() const { return false; }
    // The masked coverage of the points `first` to `last`, into a mask
    // painted with the Lighten composition mode.
    virtual void drawMaskedCoverage(QPainter &, qsizetype, qsizetype) const {}
    // The widest the stroke can be anywhere.
    virtual double reach() const { return m_strokeWidth; }

private:
    // Points written once each, in order. The versions of one stroke form a
    // chain that keeps its `lineage` across a move to a larger store; a
    // version extended a second time starts a chain of its own.
    struct Store {
        std::vector<QPointF> points;
        std::vector<float> pressures; // one per point
        quint64 lineage = 0;
        bool sealed = false; // moved to a larger store: not to be extended
    };

    // The polyline through the points `first` to `last`; from the first
    // point it begins with a zero-length segment, so a single point still
    // strokes into a round dot.
    QPainterPath pathOf(qsizetype first, qsizetype last) const;
    void strokePath(QPainter &canvas, const QPainterPath &path, const QPen &pen, bool dot) const;
    QRectF withMargin(QRectF pointBounds) const;
    void drawMasked(QPainter &canvas) const;
    static quint64 newLineage();

    std::shared_ptr<Store> m_store;
    qsizetype m_count = 0;
    double m_strokeWidth;
    // Bounds of the points, and whether they are all one point.
    QRectF m_pointBounds;
    bool m_isDot = true;
    bool m_fullPressure = true;
};
