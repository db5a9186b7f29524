#pragma once
// Pixel arithmetic shared by the strokes that composite their own coverage
// and the view's layer cache, so both give the same pixels.
#include <QtGlobal>

namespace PixelBlend {
// x * a / 255 for the four channels of a premultiplied pixel, rounded the
// way the raster engine rounds when it blends a colour with a coverage.
inline uint byteMul(uint x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}
} // namespace PixelBlend
