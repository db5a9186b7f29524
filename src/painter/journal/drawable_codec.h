#pragma once
#include "painter/controllers/drawables/drawable.h"
#include <QByteArray>
#include <QByteArrayView>
#include <stdexcept>

// Bytes that are not what the codec wrote (cut short, out of range, a
// picture that does not decode).
class DrawableCodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A compact binary form of the drawables a drawing is made of, so that they
// can be written down and made again in another process:
// - free-style and erase strokes: width, colour (16 bits a channel), hidden
//   flag and points. Points that are whole multiples of 1/1024 (what pointer
//   input at most zooms gives) are written as varint deltas of that unit,
//   others as doubles: either way they read back exactly.
// - a stroke with a brush or with pressure: the same, then its brush and the
//   exact pressure of each point.
// - a fill: its colour, its place and its mask (RegionFill::mask) as a grey
//   PNG, read back into the same region (RegionFill::fromMask).
// - a picture laid into the drawing (ImageDrawable): its target rectangle
//   and the picture as PNG.
// - a drawable held inside a clip (ClippedDrawable): the clip's place and
//   mask as a fill's, then the drawable it holds as a record of its own
//   (never another clipped one).
// Groups are not written (a drawing's groups are opened first, see
// DrawingJournal); any other kind is written as an unknown drawable that
// reads back as nothing (nullptr), so that the drawables after it keep their
// places.
//
// Drawables are immutable, so writing may run on any thread. Fills and
// pictures encode a PNG: keep them off the UI thread.
class DrawableCodec {
public:
    // BrushStroke: a painted stroke that is not a plain full-pressure pen
    // stroke; as FreeStyle, then its brush and each point's pressure.
    // Plain strokes keep the FreeStyle record, which reads at full pressure.
    enum Kind : quint8 { Unknown = 0, FreeStyle = 1, Erase = 2, Fill = 3, Image = 4, BrushStroke = 5,
                 // Clipped: a stroke held to a region; its mask, then the stroke.
                 Clipped = 6 };

    // A picture larger than this on a side is no drawing's.
    static constexpr int defaultMaxPictureSide = 32768;

    static void write(const Drawable &drawable, QByteArray &out);
    // Reads the drawable at `pos` and moves `pos` past it. A picture (a fill
    // mask, a picture laid in) larger than `maxPictureSide` on a side is
    // refused from its header, before it is decoded. Throws
    // DrawableCodecError.
    static DrawablePtr read(QByteArrayView data, qsizetype &pos, int maxPictureSide = defaultMaxPictureSide);

    // The pieces the codec writes with, for formats built around it.
    static void writeVarint(QByteArray &out, quint64 value);
    static quint64 readVarint(QByteArrayView data, qsizetype &pos);
    static quint8 readByte(QByteArrayView data, qsizetype &pos);

private:
    static bool writeClipped(const Drawable &drawable, QByteArray &out);
    static DrawablePtr readClipped(QByteArrayView data, qsizetype &pos, int maxPictureSide);
};
