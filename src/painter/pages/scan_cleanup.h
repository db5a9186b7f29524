#pragma once
#include <QImage>

// A scanned or photographed line-art page made into a page the painter can
// lay over the colours: its paper fully transparent, its lines opaque black
// with their anti-aliased edges kept, and dust dropped.
//
// A photo of a sheet lying on a table is cut out first: the sheet is found
// against its darker or textured surround, and when its four corners are
// found it is straightened into a rectangle of its own proportions;
// otherwise everything around its outline comes out clear. The surround
// never becomes ink.
//
// The paper's brightness is then estimated across the page (uneven light,
// tinted paper, a shadow at a book's binding) on a reduced grid and divided
// out; the lines and the paper are told apart on the normalised brightness,
// with a soft ramp between them so the lines keep their edges. Pages that
// already are line art (black on transparent, or on pure white paper) are
// handed back unchanged.
//
// Pure computation on a QImage, on a few threads of its own: safe on any
// thread, meant for a worker.
class ScanCleanup {
public:
    // Ink blobs holding less ink than this many opaque pixels (on a page of
    // kReferenceSide on its long side; scaled with the page's area) are dust,
    // not lines.
    static constexpr int kSpeckArea = 6;
    static constexpr int kReferenceSide = 1024;

    // True when `page` needs no cleanup: transparent around its lines (flat
    // tints allowed, but not a photo's or a scan's grainy paper on a
    // transparent page or made translucent), or pure white paper with
    // little of it off white. Looks at a sample of the pixels only.
    static bool isCleanLineArt(const QImage &page);

    // `page` cleaned up, as Format_ARGB32_Premultiplied: of the same size,
    // or the straightened sheet's when a photographed sheet's corners are
    // found; clean line art comes back with its pixels unchanged. A page
    // handed over (moved in, held nowhere else) lends its memory to the
    // result.
    static QImage clean(QImage page);

    // The least ink, in opaque pixels, a blob of a page of `size` keeps.
    static int speckAreaFor(QSize size);
};
