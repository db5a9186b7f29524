#pragma once
// The tile of a page in My pages: the page scaled into a square of `side`,
// as PNG. Pure computation on a QImage: safe on any thread, meant for a
// worker.
#include <QByteArray>
#include <QImage>

class PageTile {
public:
    // As large as a stored thumbnail may be, so that a tile on a 2x screen
    // has all its detail.
    static constexpr int side = 512;

    // What a tile is made from: `picture` brought down fast to a few
    // tiles' size when it is larger (smoothing all of a scan's pixels costs
    // more than decoding them), small enough to keep beside the picture.
    static QImage sourceOf(const QImage &picture);
    // The tile of `picture` (or of sourceOf(picture): the same tile), its
    // colours turned as PageInk::inverted() turns them when `inverted`.
    static QByteArray of(const QImage &picture, bool inverted = false);
};
