#pragma once
// What of a page would show as its lines, laid over the colours (the page
// multiplies what lies beneath it, so only what is darker than white paper
// shows). Pure computation on a QImage: safe on any thread, meant for a
// worker.
#include <QImage>

class PageInk {
public:
    // Light lines on transparency, and nothing dark: drawn for a dark
    // background, they would not show on paper at all.
    static bool isLightOnTransparency(const QImage &page);
    // `page` with its colours inverted and its transparency kept: light
    // lines made dark.
    static QImage inverted(QImage page);
    // Whether anything of `page` shows on white paper: a few pixels at
    // least clearly darker than it.
    static bool showsLines(const QImage &page);

    // A picture read from a file (or an SVG document drawn) as it is
    // colored: light lines on transparency made dark, a photographed or
    // scanned page made into lines on transparency (ScanCleanup), clean
    // line art as it is. Null when nothing of it would show. `inverted`
    // tells whether its colours were turned (its source then no longer
    // draws what is shown). A picture handed over (moved in, held nowhere
    // else) lends its memory to the page.
    static QImage readyToColor(QImage picture, bool *inverted = nullptr);

    // What is made of a picture read from a file: the page ready to color
    // (readyToColor()), whether its colours were turned, and what its tile
    // in My pages is made from (PageTile::sourceOf()), taken first so that
    // the cleanup has the picture to itself.
    struct Ready {
        QImage page;
        bool inverted = false;
        QImage tileSource;
    };
    static Ready readyWithTile(QImage picture);
};
