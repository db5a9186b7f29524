#pragma once
// The drawing as a document of the page: a fixed working size with the
// painting area's proportions, the strokes in its coordinates and the page
// picture fitted inside it. Saved pictures are rendered from it, never
// grabbed from the screen, so they do not depend on the window.
//
// A value: copied on the UI thread, rendered on a worker (drawables are
// immutable and shared, pictures implicitly shared).
#include "painter/controllers/drawables/drawable.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class PaintDocument {
public:
    // The long side of the working size, in pixels.
    static constexpr int workingLongSide = 2048;
    // The working size for a painting area of the proportions of `area`.
    static QSize workingSize(const QSize &area);

    QSize size;
    DrawableList drawables;
    // The page picture (its lines over the strokes); may be null.
    QImage pagePicture;
    // The page picture fills the document (stretched) instead of being fitted.
    bool pageStretched = false;

    bool isNull() const { return size.isEmpty(); }
    // Where the page picture lies in the document.
    QRectF pageRect() const;

    // Strokes under the page picture, transparent elsewhere (the draft).
    QImage renderDraft() const;
    // The same on white (the rendered picture).
    QImage renderPicture() const;
    // Strokes alone on transparency (the draft's colour layer).
    QImage renderColourLayer() const;
    // `colourLayer` (renderColourLayer()) under the page picture, on
    // transparency or on white: the draft or the picture without drawing
    // the strokes again.
    QImage overPage(const QImage &colourLayer, bool white) const;
};
