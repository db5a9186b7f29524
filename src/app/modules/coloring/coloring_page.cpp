#include "app/modules/coloring/coloring_page.h"

ColoringPage ColoringPage::blank(qint64 id, const PageLineSource &lines)
{
    ColoringPage page;
    page.id = id;
    page.lines = lines;
    return page;
}

ColoringPage ColoringPage::fromDraft(const DraftOpening &draft, const PageLineSource &lines)
{
    ColoringPage page;
    page.id = draft.id;
    page.loss = draft.loss;
    if (!draft.decoded)
        page.lossIfPageUnreadable = draft.hasLayers() ? DraftOpening::Loss::Some : DraftOpening::Loss::All;
    if (!draft.hasLayers())
        return page;
    // A page picture that did not read is not kept: the next save stores
    // the page as the screen has it.
    if (!draft.decoded || !draft.picture.isNull())
        page.pageFile = draft.layers->pagePicture;
    page.lines = lines;
    page.colourLayerFile = draft.layers->colourLayer;
    page.layerDecoded = draft.decoded;
    page.colourLayer = draft.colourLayer;
    return page;
}
