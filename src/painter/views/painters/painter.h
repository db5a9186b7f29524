#pragma once
#include "painter/controllers/drawables/background/background_drawable.h"
#include "painter/controllers/drawables/drawable.h"
#include "painter/controllers/drawables/drawable_sequence.h"
#include <QImage>

class QPainter;

// Paints a whole drawing: the background straight on the canvas, then every
// visible drawable into one transparent layer composited over it, so that
// erase strokes clear earlier strokes and never the background.
class Painter {
public:
    explicit Painter(DrawableList drawables = {}, BackgroundDrawablePtr background = nullptr);
    // The drawables in the two parts a PainterControllerValue holds them in:
    // all but the last (shared, not copied), and the last (null: none).
    Painter(DrawableSequence settled, DrawablePtr last, BackgroundDrawablePtr background);

    DrawableList drawables() const;
    const DrawableSequence &settledDrawables() const { return m_settled; }
    const DrawablePtr &lastDrawable() const { return m_last; }
    qsizetype drawableCount() const { return m_settled.size() + (m_last ? 1 : 0); }
    // The drawable at `index`, 0 <= index < drawableCount().
    const DrawablePtr &drawableAt(qsizetype index) const
    {
        return index < m_settled.size() ? m_settled.at(index) : m_last;
    }
    // How many drawables from the first on `other` holds too, in the same
    // places; costs nothing for the part both share.
    qsizetype commonPrefix(const Painter &other) const;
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
    static void paintDrawables(QPainter &layer, std::span<const DrawablePtr> drawables, const QSizeF &size);
    static void paintDrawables(QPainter &layer, const DrawableList &drawables, const QSizeF &size)
    {
        paintDrawables(layer, spanOf(drawables), size);
    }
    // Composites a layer made for the canvas's device over what it holds.
    static void compositeLayer(QPainter &canvas, const QImage &layer);

private:
    DrawableSequence m_settled;
    DrawablePtr m_last;
    BackgroundDrawablePtr m_background;
};
