/*
 * Turns a drawable into a tagged byte record and back. A record opens with a kind byte; Unknown
 * ends there, the others follow it with a flags byte and fields whose order exists only in the
 * code, so a writer and its reader must change together. Writing dispatches on the drawable's
 * dynamic type and appends to one buffer; reading switches on the kind and threads a single
 * position through the helpers, each moving it past what it took. A clip nests a second record by
 * calling back into write() or read(). Bad input ends in a DrawableCodecError, not in a partial
 * drawable.
 */
#include "painter/journal/drawable_codec.h"
#include "painter/codec/png_file.h"
#include "painter/controllers/drawables/clipped_drawable.h"
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// Bits of a record's flags byte. kFixedPoints matters only to strokes, where it tells readPoints
// which of the two point layouts follows.
constexpr quint8 kHidden = 0x01;
constexpr quint8 kFixedPoints = 0x02;
// Points in units of 1/1024 painter unit when they are whole ones.
constexpr double kFixedScale = 1024.0;
// The limit applies after scaling, so a fixed coordinate lies below 2^30 painter units either side
// of zero.
constexpr double kFixedLimit = 1099511627776.0; // 2^40: deltas stay far within 64 bits

// Being noreturn, it lets readers such as readVarint end on a call to it without returning a
// value.
[[noreturn]] void corrupt(const char *what)
{
    throw DrawableCodecError(std::string("drawable record: ") + what);
}

// The eight bytes are little-endian whatever the host, so a record reads the same on another
// machine.
void writeDouble(QByteArray &out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = qToLittleEndian(bits);
    out.append(reinterpret_cast<const char *>(&bits), sizeof bits);
}

double readDouble(QByteArrayView data, qsizetype &pos)
{
    if (data.size() - pos < 8)
        corrupt("cut short");
    quint64 bits;
    std::memcpy(&bits, data.data() + pos, sizeof bits);
    pos += 8;
    bits = qFromLittleEndian(bits);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // An infinity or NaN is stopped here, so widths, points and target rectangles built from these
    // values are finite.
    if (!std::isfinite(value))
        corrupt("a number that is not finite");
    return value;
}

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. The right shift gives all ones for a negative value, which flips the
// other bits.
quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

// The inverse of zigzag: 5 gives 2 from the shift, and its set low bit flips that to -3.
qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// 1.5 scales to 1536 and is fixed; 0.1 scales to about 102.4 and is not. The limit also keeps the
// later cast to qint64 in range.
bool isFixed(double v)
{
    const double scaled = v * kFixedScale; // exact: a power of two
    return std::abs(scaled) < kFixedLimit && scaled == std::floor(scaled);
}

// All four 16-bit channels travel as one 64-bit number, so no precision is lost to 8-bit colour.
void writeColour(QByteArray &out, const QColor &colour)
{
    DrawableCodec::writeVarint(out, quint64(colour.rgba64()));
}

QColor readColour(QByteArrayView data, qsizetype &pos)
{
    return QColor::fromRgba64(QRgba64::fromRgba64(DrawableCodec::readVarint(data, pos)));
}

void writeBytes(QByteArray &out, const QByteArray &bytes)
{
    DrawableCodec::writeVarint(out, quint64(bytes.size()));
    out.append(bytes);
}

// The result is a view into `data`, not a copy: it is valid only as long as the caller's bytes
// are.
QByteArrayView readBytes(QByteArrayView data, qsizetype &pos)
{
    // Compared unsigned and before the cast: a huge stored length would otherwise turn into a
    // negative qsizetype and slip past the check.
    const quint64 size = DrawableCodec::readVarint(data, pos);
    if (size > quint64(data.size() - pos))
        corrupt("cut short");
    const QByteArrayView bytes = data.sliced(pos, qsizetype(size));
    pos += qsizetype(size);
    return bytes;
}

QByteArray png(const QImage &image)
{
    QString error;
    QByteArray bytes = PngFile::encode(image, &error);
    if (bytes.isEmpty())
        throw DrawableCodecError("drawable record: cannot write a picture: " + error.toStdString());
    return bytes;
}

// `maxSide` bounds width and height separately, in pixels. The result is converted because a PNG
// may decode to another format than the caller works in.
QImage readPng(QByteArrayView bytes, QImage::Format format, int maxSide)
{
    // The buffer reads from this array by pointer, so it has to outlive both the buffer and the
    // reader.
    QByteArray copy = bytes.toByteArray();
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Refused from its header: the pixels are never allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        corrupt("a picture of no or of an unlikely size");
    QImage image = reader.read();
    if (image.isNull())
        corrupt("a picture that does not decode");
    return image.convertToFormat(format);
}

// Shared by the stroke kinds. `colour` is null for an erase stroke, whose record has no colour
// field at all; read() skips it by the kind, not by a flag.
void writePath(const PathDrawable &path, DrawableCodec::Kind kind, const QColor *colour, QByteArray &out)
{
    const std::span<const QPointF> points = path.points();
    // One layout holds for the whole stroke: a single coordinate off the 1/1024 grid sends every
    // point to doubles.
    bool fixed = true;
    for (const QPointF &p : points)
        fixed = fixed && isFixed(p.x()) && isFixed(p.y());
    out.append(char(kind));
    out.append(char((path.hidden() ? kHidden : 0) | (fixed ? kFixedPoints : 0)));
    writeDouble(out, path.strokeWidth());
    if (colour)
        writeColour(out, *colour);
    DrawableCodec::writeVarint(out, points.size());
    if (fixed) {
        // Deltas start from the origin, so the first point is written whole. For (1.5, 2) then
        // (1.5, 1.75) the units are 1536, 2048 and 1536, 1792; the deltas 1536, 2048, 0, -256 are
        // written as 3072, 4096, 0, 511.
        qint64 lastX = 0;
        qint64 lastY = 0;
        for (const QPointF &p : points) {
            const qint64 x = qint64(p.x() * kFixedScale);
            const qint64 y = qint64(p.y() * kFixedScale);
            DrawableCodec::writeVarint(out, zigzag(x - lastX));
            DrawableCodec::writeVarint(out, zigzag(y - lastY));
            lastX = x;
            lastY = y;
        }
    } else {
        for (const QPointF &p : points) {
            writeDouble(out, p.x());
            writeDouble(out, p.y());
        }
    }
}

// Undoes the point part of writePath. `fixed` must come from the same record's flags, as nothing
// in the points themselves tells the layouts apart.
QList<QPointF> readPoints(QByteArrayView data, qsizetype &pos, bool fixed)
{
    // The count is checked against the bytes left before reserve(), so a damaged count cannot ask
    // for huge memory: with 10 bytes left, at most 5 points pass.
    const quint64 count = DrawableCodec::readVarint(data, pos);
    // Each point takes two bytes at least.
    if (count == 0 || count > quint64(data.size() - pos) / 2)
        corrupt("a stroke of no or of too many points");
    QList<QPointF> points;
    points.reserve(qsizetype(count));
    // Running sums of the deltas, kept as integers so that no rounding builds up along the stroke.
    qint64 x = 0;
    qint64 y = 0;
    for (quint64 i = 0; i < count; ++i) {
        if (fixed) {
            x += unzigzag(DrawableCodec::readVarint(data, pos));
            y += unzigzag(DrawableCodec::readVarint(data, pos));
            points.append(QPointF(double(x) / kFixedScale, double(y) / kFixedScale));
        } else {
            // x is read in a statement of its own because the order in which constructor arguments
            // are evaluated is not fixed, and y must be read second.
            const double px = readDouble(data, pos);
            points.append(QPointF(px, readDouble(data, pos)));
        }
    }
    return points;
}

// Pressures as the bits of their floats: they read back exactly, so a
// restored stroke has the same widths.
void writeBrushStroke(const FreeStyleDrawable &stroke, QByteArray &out)
{
    const QColor colour = stroke.color();
    writePath(stroke, DrawableCodec::BrushStroke, &colour, out);
    out.append(char(stroke.brush()));
    // No count is written: the reader takes one pressure for each point, so the two lists have to
    // be equally long. Full pressure, 1.0f, takes five bytes as a varint, and 0.0f takes one.
    for (float pressure : stroke.pressures()) {
        quint32 bits;
        std::memcpy(&bits, &pressure, sizeof bits);
        DrawableCodec::writeVarint(out, bits);
    }
}

// Starts after the kind and flags bytes, which read() has already taken, and follows
// writeBrushStroke's order: width, colour, points, brush, pressures.
DrawablePtr readBrushStroke(QByteArrayView data, qsizetype &pos, bool hidden, bool fixed)
{
    const double width = readDouble(data, pos);
    if (width < 0)
        corrupt("a negative stroke width");
    const QColor colour = readColour(data, pos);
    const QList<QPointF> points = readPoints(data, pos, fixed);
    const quint8 brush = DrawableCodec::readByte(data, pos);
    // Checked before the cast to the enum below. A brush numbered above pencil needs this bound
    // raised, or its strokes will not read back.
    if (brush > quint8(FreeStyleBrush::pencil))
        corrupt("a brush of an unknown kind");
    QList<qreal> pressures;
    pressures.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i) {
        const quint64 bits = DrawableCodec::readVarint(data, pos);
        float pressure;
        const auto bits32 = quint32(bits);
        std::memcpy(&pressure, &bits32, sizeof pressure);
        // The range test is written negated so that a NaN, which fails both comparisons, is
        // refused too. The test on `bits` catches values whose upper half the cast to 32 bits
        // dropped.
        if (bits > 0xFFFFFFFFu || !(pressure >= 0.0f && pressure <= 1.0f))
            corrupt("a pressure out of range");
        pressures.append(pressure);
    }
    return std::make_shared<const FreeStyleDrawable>(points, width, colour, hidden, pressures,
                                                     FreeStyleBrush(brush));
}

} // namespace

// Seven bits a byte, lowest first, with the high bit set on all but the last: 300 becomes 0xAC
// 0x02. Zero still takes one byte.
void DrawableCodec::writeVarint(QByteArray &out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

// Shifts run from 0 to 63, so ten bytes are the most a number may take; a tenth that still asks
// for more is refused.
quint64 DrawableCodec::readVarint(QByteArrayView data, qsizetype &pos)
{
    quint64 value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        const quint8 byte = readByte(data, pos);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    corrupt("a number too long");
}

// The bounds check that varints rest on: readVarint gets its bytes here, so a number cut off by
// the end of the data throws instead of reading past it.
quint8 DrawableCodec::readByte(QByteArrayView data, qsizetype &pos)
{
    if (pos < 0 || pos >= data.size())
        corrupt("cut short");
    return quint8(data[pos++]);
}

// Appends exactly one record, whatever the drawable's type. If encoding a picture throws, the
// bytes appended before it stay in `out`.
void DrawableCodec::write(const Drawable &drawable, QByteArray &out)
{
    if (writeClipped(drawable, out))
        return;
    // Must come before the plain stroke branch, which matches the same type and would drop the
    // brush and pressures.
    if (const auto *stroke = dynamic_cast<const FreeStyleDrawable *>(&drawable);
        stroke && (stroke->brush() != FreeStyleBrush::pen || !stroke->fullPressure())) {
        writeBrushStroke(*stroke, out);
    } else if (const auto *stroke = dynamic_cast<const FreeStyleDrawable *>(&drawable)) {
        const QColor colour = stroke->color();
        writePath(*stroke, FreeStyle, &colour, out);
    } else if (const auto *erase = dynamic_cast<const EraseDrawable *>(&drawable)) {
        writePath(*erase, Erase, nullptr, out);
    } else if (const auto *fill = dynamic_cast<const FillDrawable *>(&drawable)) {
        out.append(char(Fill));
        out.append(char(fill->hidden() ? kHidden : 0));
        writeColour(out, fill->color());
        const QRect bounds = fill->fill().bounds();
        writeVarint(out, zigzag(bounds.left()));
        writeVarint(out, zigzag(bounds.top()));
        // An empty fill is stored as a length of zero, which read() turns back into an empty
        // region without decoding a PNG.
        writeBytes(out, fill->fill().isEmpty() ? QByteArray() : png(fill->fill().mask()));
    } else if (const auto *image = dynamic_cast<const ImageDrawable *>(&drawable)) {
        out.append(char(Image));
        out.append(char(image->hidden() ? kHidden : 0));
        const QRectF target = image->target();
        for (double v : {target.x(), target.y(), target.width(), target.height()})
            writeDouble(out, v);
        writeBytes(out, image->image().isNull() ? QByteArray() : png(image->image()));
    } else {
        // A lone kind byte with no flags after it; read() returns on it before looking for flags.
        out.append(char(Unknown));
    }
}

// nullptr is a valid result for a record that holds nothing, while damage throws. After a throw
// `pos` is left where reading stopped, not at the next record.
DrawablePtr DrawableCodec::read(QByteArrayView data, qsizetype &pos, int maxPictureSide)
{
    const quint8 kind = readByte(data, pos);
    if (kind == Unknown)
        return nullptr;
    // Handed over before the flags are read, since readClipped takes its own flags byte.
    if (kind == Clipped)
        return readClipped(data, pos, maxPictureSide);
    const quint8 flags = readByte(data, pos);
    const bool hidden = flags & kHidden;
    switch (kind) {
    case FreeStyle:
    case Erase: {
        const double width = readDouble(data, pos);
        if (width < 0)
            corrupt("a negative stroke width");
        const QColor colour = kind == FreeStyle ? readColour(data, pos) : QColor();
        const QList<QPointF> points = readPoints(data, pos, flags & kFixedPoints);
        if (kind == FreeStyle)
            return std::make_shared<const FreeStyleDrawable>(points, width, colour, hidden);
        return std::make_shared<const EraseDrawable>(points, width, hidden);
    }
    case BrushStroke:
        return readBrushStroke(data, pos, hidden, flags & kFixedPoints);
    case Fill: {
        const QColor colour = readColour(data, pos);
        const qint64 left = unzigzag(readVarint(data, pos));
        const qint64 top = unzigzag(readVarint(data, pos));
        // The place is bounded while still 64 bits wide, ahead of the casts to int below: with the
        // default side it may be at most 131072 either way.
        if (std::abs(left) > qint64(maxPictureSide) * 4 || std::abs(top) > qint64(maxPictureSide) * 4)
            corrupt("a fill far off the page");
        const QByteArrayView mask = readBytes(data, pos);
        const RegionFill region =
            mask.isEmpty() ? RegionFill()
                           : RegionFill::fromMask(readPng(mask, QImage::Format_Grayscale8, maxPictureSide),
                                                  QPoint(int(left), int(top)));
        return std::make_shared<const FillDrawable>(region, colour, hidden);
    }
    case Image: {
        // Same order as written: x, y, width, height of the target.
        double v[4];
        for (double &x : v)
            x = readDouble(data, pos);
        const QByteArrayView picture = readBytes(data, pos);
        return std::make_shared<const ImageDrawable>(
            picture.isEmpty() ? QImage()
                              : readPng(picture, QImage::Format_ARGB32_Premultiplied, maxPictureSide),
            QRectF(v[0], v[1], v[2], v[3]), hidden);
    }
    default:
        corrupt("a drawable of an unknown kind");
    }
}

// Returns true when it has written the record, even if only as Unknown, and false with `out`
// untouched when the drawable is not a clip.
bool DrawableCodec::writeClipped(const Drawable &drawable, QByteArray &out)
{
    const auto *clipped = dynamic_cast<const ClippedDrawable *>(&drawable);
    if (!clipped)
        return false;
    // A clip of nothing, or around nothing, draws nothing.
    if (!clipped->inner() || !clipped->mask() || clipped->mask()->region().isEmpty() ||
        dynamic_cast<const ClippedDrawable *>(clipped->inner().get())) {
        // A clip around another clip ends here as well, since readClipped refuses that nesting.
        out.append(char(Unknown));
        return true;
    }
    out.append(char(Clipped));
    out.append(char(0));
    const RegionFill &region = clipped->mask()->region();
    writeVarint(out, zigzag(region.bounds().left()));
    writeVarint(out, zigzag(region.bounds().top()));
    writeBytes(out, png(region.mask()));
    // The inner drawable follows as a full record with its own kind and flags; if its type is not
    // one the codec knows, that record is Unknown.
    write(*clipped->inner(), out);
    return true;
}

DrawablePtr DrawableCodec::readClipped(QByteArrayView data, qsizetype &pos, int maxPictureSide)
{
    readByte(data, pos); // flags: none yet; hidden is the inner drawable's
    const qint64 left = unzigzag(readVarint(data, pos));
    const qint64 top = unzigzag(readVarint(data, pos));
    if (std::abs(left) > qint64(maxPictureSide) * 4 || std::abs(top) > qint64(maxPictureSide) * 4)
        corrupt("a clip far off the page");
    const QByteArrayView mask = readBytes(data, pos);
    if (mask.isEmpty())
        corrupt("a clip without a mask");
    const RegionFill region = RegionFill::fromMask(readPng(mask, QImage::Format_Grayscale8, maxPictureSide),
                                                   QPoint(int(left), int(top)));
    // Peeks at the inner record's kind without moving `pos`. This keeps the recursion through
    // read() one level deep, however many clips damaged data chains together.
    if (pos < data.size() && quint8(data[pos]) == Clipped)
        corrupt("a clip inside a clip");
    DrawablePtr inner = read(data, pos, maxPictureSide);
    // By now `pos` is past the inner record, so a clip around an unknown drawable reads as nothing
    // and the next record still starts in the right place.
    if (!inner)
        return nullptr;
    return std::make_shared<const ClippedDrawable>(std::move(inner),
                                                   std::make_shared<const ClipMask>(region));
}
