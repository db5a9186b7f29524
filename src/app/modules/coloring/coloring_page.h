#pragma once
// What a coloring session opens: the page's id and what the drawing starts
// from. A value, made by one of the factories; the session reads only its
// fields, so a new kind of page is a new factory.
#include "app/modules/print/page_line_source.h"
#include "app/modules/widgets/paint/paint_content_loader.h"

#include <QByteArray>
#include <QImage>

struct ColoringPage {
    qint64 id = 0;
    // The page picture's file, stored again with the next save; empty: the
    // decoded picture is stored.
    QByteArray pageFile;
    // The colour layer (PNG) the drawing starts from, outside the history;
    // empty for a blank start. `colourLayer` holds it when already decoded.
    QByteArray colourLayerFile;
    QImage colourLayer;
    bool layerDecoded = false;
    // How much of what was stored is not shown already.
    DraftOpening::Loss loss = DraftOpening::Loss::None;
    // What is lost when the page picture turns out unreadable (None: such a
    // picture is no loss of anything stored).
    DraftOpening::Loss lossIfPageUnreadable = DraftOpening::Loss::None;
    // Where the page picture's lines came from, for printing them again at
    // the printer's resolution; none: the picture is printed.
    PageLineSource lines;

    bool startsFromLayer() const { return !colourLayerFile.isEmpty() || layerDecoded; }

    // A page of the catalog (or any page started afresh).
    static ColoringPage blank(qint64 id, const PageLineSource &lines = {});
    // A stored draft as PaintContentLoader::readDraft gives it (or as the
    // recovery puts it together, undecoded). `lines` is kept only for a
    // draft with layers: a flat one's picture holds its colour too.
    static ColoringPage fromDraft(const DraftOpening &draft, const PageLineSource &lines = {});
};
