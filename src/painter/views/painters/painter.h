#pragma once
#include "painter/controllers/drawables/background/background_drawable.h"
#include "painter/controllers/drawables/drawable.h"
#include <QImage>

class QPainter;

// Paints a whole drawing: the background straight on the canvas, then every
// visible drawable into one transparent layer composited over it, so that
// erase strokes clear earlier strokes and never the background.
class Painter {
public:
    explicit Painter(DrawableList drawables = {}, BackgroundDrawablePtr background = nullptr);

    const DrawableList &drawables() const { return m_drawables; }
    const BackgroundDrawablePtr &background() const { return m_background; }

    void paint(QPainter &canvas, const QSizeF &size) const;

    // Whether a change from `oldPainter` (null: no painter before) needs a
    // repaint: a different background or drawable object anywhere.
    bool shouldRepaint(const Painter *oldPainter) const;

    // The pieces of paint(), shared with the view's layer cache so that both
    // produce the same pixels.
    static QSize layerPixelSize(const QPaintDevice &device);
    static QImage createLayer(const QSize &pixelSize, qreal devicePixelRatio);
    // Draws every drawable that is not hidden, in order, on a layer painter.
    static void paintDrawables(QPainter &layer, const DrawableList &drawables, const QSizeF &size);
    // Composites a layer made for the canvas's device over what it holds.
    static void compositeLayer(QPainter &canvas, const QImage &layer);

private:
    DrawableList m_drawables;
    BackgroundDrawablePtr m_background;
};
