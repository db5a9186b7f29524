#include "painter/journal/drawing_journal.h"
#include "painter/controllers/drawables/grouped_drawable.h"
#include "painter/journal/drawable_codec.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {
// Bumped when the form of records changes; records of another form are not
// read.
constexpr quint8 kChangeFormat = 1;
constexpr quint8 kHeaderFormat = 1;
} // namespace

DrawableList DrawingJournal::leaves(const DrawableList &drawables)
{
    DrawableList out;
    out.reserve(drawables.size());
    GroupedDrawable::forEachLeaf(drawables, [&out](const DrawablePtr &leaf) { out.append(leaf); });
    return out;
}

DrawingJournal::Change DrawingJournal::diff(const DrawableList &before, const DrawableList &after)
{
    Change change;
    const qsizetype common = std::min(before.size(), after.size());
    while (change.keep < common && before.at(change.keep) == after.at(change.keep))
        ++change.keep;
    change.appended = after.mid(change.keep);
    return change;
}

QByteArray DrawingJournal::encode(const Change &change)
{
    QByteArray out;
    out.append(char(kChangeFormat));
    DrawableCodec::writeVarint(out, quint64(change.keep));
    DrawableCodec::writeVarint(out, quint64(change.appended.size()));
    for (const DrawablePtr &d : change.appended)
        DrawableCodec::write(*d, out);
    return out;
}

DrawingJournal::Change DrawingJournal::decode(QByteArrayView record, int maxPictureSide)
{
    qsizetype pos = 0;
    if (DrawableCodec::readByte(record, pos) != kChangeFormat)
        throw DrawableCodecError("change record: a form this build does not read");
    Change change;
    const quint64 keep = DrawableCodec::readVarint(record, pos);
    const quint64 count = DrawableCodec::readVarint(record, pos);
    // Each drawable takes a byte at least.
    if (keep > quint64(std::numeric_limits<qsizetype>::max()) || count > quint64(record.size() - pos))
        throw DrawableCodecError("change record: counts out of range");
    change.keep = qsizetype(keep);
    change.appended.reserve(qsizetype(count));
    for (quint64 i = 0; i < count; ++i)
        change.appended.append(DrawableCodec::read(record, pos, maxPictureSide));
    if (pos != record.size())
        throw DrawableCodecError("change record: bytes after its end");
    return change;
}

DrawingJournal::Playback DrawingJournal::playBack(DrawableList base, const QList<QByteArray> &records,
                                                  int maxPictureSide)
{
    Playback out;
    for (const QByteArray &record : records) {
        try {
            Change change = decode(record, maxPictureSide);
            if (change.keep > base.size())
                throw DrawableCodecError(QStringLiteral("change record: keeps %1 drawables of %2")
                                             .arg(change.keep)
                                             .arg(base.size())
                                             .toStdString());
            base.resize(change.keep);
            base.append(std::move(change.appended));
        } catch (const DrawableCodecError &e) {
            out.error = QString::fromStdString(e.what());
            break;
        }
        ++out.played;
    }
    base.removeAll(nullptr);
    out.drawables = std::move(base);
    return out;
}

DrawableList DrawingJournal::replay(DrawableList base, const QList<QByteArray> &records)
{
    Playback played = playBack(std::move(base), records);
    if (!played.isWhole())
        throw DrawableCodecError(played.error.toStdString());
    return std::move(played.drawables);
}

QByteArray DrawingJournal::encodeHeader(const Header &header)
{
    QByteArray out;
    out.append(char(kHeaderFormat));
    DrawableCodec::writeVarint(out, quint64(header.baseCount));
    DrawableCodec::writeVarint(out, quint64(std::max(header.documentSize.width(), 0)));
    DrawableCodec::writeVarint(out, quint64(std::max(header.documentSize.height(), 0)));
    return out;
}

DrawingJournal::Header DrawingJournal::decodeHeader(QByteArrayView bytes)
{
    qsizetype pos = 0;
    if (DrawableCodec::readByte(bytes, pos) != kHeaderFormat)
        throw DrawableCodecError("journal header: a form this build does not read");
    Header header;
    const quint64 baseCount = DrawableCodec::readVarint(bytes, pos);
    if (baseCount > 1'000'000)
        throw DrawableCodecError("journal header: counts out of range");
    header.baseCount = qsizetype(baseCount);
    const quint64 width = DrawableCodec::readVarint(bytes, pos);
    const quint64 height = DrawableCodec::readVarint(bytes, pos);
    if (width > 65536 || height > 65536)
        throw DrawableCodecError("journal header: a document of an unlikely size");
    header.documentSize = QSize(int(width), int(height));
    if (pos != bytes.size())
        throw DrawableCodecError("journal header: bytes after its end");
    return header;
}
