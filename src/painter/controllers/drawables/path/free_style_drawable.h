#pragma once
#include "painter/controllers/drawables/path/path_drawable.h"
#include "painter/controllers/settings/free_style_settings.h"
#include <QColor>

// A painted free-hand stroke. Its width follows the pen's pressure; the
// brush decides how the colour is laid down.
class FreeStyleDrawable : public PathDrawable {
public:
    FreeStyleDrawable(const QList<QPointF> &points, double strokeWidth, QColor color, bool hidden = false,
                      const QList<qreal> &pressures = {}, FreeStyleBrush brush = FreeStyleBrush::pen);
    // `base` followed by `point`.
    FreeStyleDrawable(const FreeStyleDrawable &base, QPointF point, float pressure);

    QColor color() const { return m_color; }
    FreeStyleBrush brush() const { return m_brush; }

    // The width at a pressure: a light touch about a third of the stroke's
    // width, a full press all of it, along a gentle curve.
    static double widthAtPressure(double width, float pressure);
    // How wide a brush is against the chosen width.
    static double brushScale(FreeStyleBrush brush);
    // The page's grain under a painter-coordinate point (0..255), for `brush`.
    static int grainAt(FreeStyleBrush brush, QPointF point);

    bool drawsThroughMask() const override { return m_brush != FreeStyleBrush::pen || !fullPressure(); }
    void compositeCoverage(QImage &target, const QImage &mask, const QRect &rect,
                           const QTransform &deviceToPage) const override;

protected:
    std::shared_ptr<const PathDrawable> extendedWith(QPointF point, float pressure) const override;
    QPen paint() const override;
    void drawMaskedCoverage(QPainter &mask, qsizetype first, qsizetype last) const override;
    double reach() const override;

private:
    const QColor m_color;
    const FreeStyleBrush m_brush;
};
