#pragma once
// Every cache the app keeps across screens and visits, and the most each
// may hold: one place. Whatever else a visit to a page or a list makes is
// released when it ends.
#include <QtGlobal>

namespace CacheBudgets {
// In memory:
// Decoded pictures of the image loader (catalog tiles, coloring pages, the
// background), shared by every screen; a picture larger than a quarter of
// it is kept scaled down to that.
inline constexpr qint64 pictureMemoryBytes = 128 * 1024 * 1024;
// Tile pictures scaled to their tile, per catalog grid.
inline constexpr qint64 gridScaledBytes = 64 * 1024 * 1024;
// Line analyses of the pages colored last, for the fill (some 25 MB each
// at working size): coming back to one of them does not analyse it again.
inline constexpr int lineAnalysesKept = 2;
// Thumbnails of the Drafts and My pages grids: those in view and this many
// screens above and below.
inline constexpr int thumbnailScreensKept = 2;

// On disk:
// Catalog answers, shared by every catalog list's client (the image loader
// keeps its pictures apart, in a cache of its own).
inline constexpr qint64 catalogDiskBytes = 20 * 1024 * 1024;

// Gives the caches that take a budget at run time theirs.
void apply();
} // namespace CacheBudgets
