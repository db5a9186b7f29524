/*
 * Turns leaf changes and the journal header into versioned byte records and rebuilds a drawing
 * from them. Playback takes two passes over the same records: survey() decodes them to find where
 * they stop applying and works backwards to what survives, then deliver() decodes again and passes
 * on the survivors. The passes share only the Survey, so both need the same records in the same
 * order. Places count drawables that read as nullptr, and these are dropped only once the places
 * have been used.
 */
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
// Checked apart from the change format, so either form can change alone.
constexpr quint8 kHeaderFormat = 1;
} // namespace

DrawableList DrawingJournal::leaves(const DrawableList &drawables)
{
    DrawableList out;
    out.reserve(drawables.size());
    GroupedDrawable::forEachLeaf(drawables, [&out](const DrawablePtr &leaf) { out.append(leaf); });
    return out;
}

// Layout: format byte, varint keep, varint count, then the drawables back to back. The entries
// must not be null, as each is dereferenced.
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

// Accepts a record only if it is used up exactly. The list may hold nullptr entries, which still
// take a place. Whether keep fits the drawing is for survey() to check, since the size is not
// known here.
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
    // The count was checked against the bytes left, so a damaged one cannot ask for a huge
    // allocation here.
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
    const RecordSource source = recordsOf(records);
    const Survey surveyed = survey(base.size(), source, maxPictureSide);
    Playback out;
    out.played = surveyed.played();
    out.error = surveyed.error();
    // Cut before removing nulls, because keptBase counts them: with [a, null, b] and 2 kept, this
    // gives [a, null] and then [a]; the other order would wrongly keep b.
    base.resize(surveyed.keptBase());
    base.removeAll(nullptr);
    base.reserve(base.size() + surveyed.keptCount());
    deliver(
        surveyed, source, [&base](const DrawablePtr &d) { base.append(d); }, maxPictureSide);
    out.drawables = std::move(base);
    return out;
}

DrawingJournal::RecordSource DrawingJournal::recordsOf(const QList<QByteArray> &records)
{
    // Captures the list by value, so the source can be read repeatedly and outlive the argument.
    return [records](const std::function<bool(QByteArrayView)> &visit) {
        for (const QByteArray &record : records)
            if (!visit(record))
                return;
    };
}

DrawingJournal::Survey DrawingJournal::survey(qsizetype baseCount, const RecordSource &records,
                                              int maxPictureSide)
{
    Survey out;
    // Per record: what it keeps, how many it adds, and where among those
    // the ones that read as nothing lie (rarely any).
    std::vector<qsizetype> keeps;
    std::vector<qsizetype> counts;
    std::vector<std::pair<qsizetype, qsizetype>> nothings; // (record, place), in order
    // The number of places after the records so far, nulls included.
    qsizetype size = baseCount;
    records([&](QByteArrayView record) {
        try {
            const Change change = decode(record, maxPictureSide);
            if (change.keep > size)
                throw DrawableCodecError(QStringLiteral("change record: keeps %1 drawables of %2")
                                             .arg(change.keep)
                                             .arg(size)
                                             .toStdString());
            // Runs after the last check that can throw, so a refused record leaves no trace.
            // keeps.size() is still this record's own index.
            for (qsizetype i = 0; i < change.appended.size(); ++i)
                if (!change.appended.at(i))
                    nothings.emplace_back(qsizetype(keeps.size()), i);
            keeps.push_back(change.keep);
            counts.push_back(change.appended.size());
            size = change.keep + change.appended.size();
        } catch (const DrawableCodecError &e) {
            out.m_error = QString::fromStdString(e.what());
            return false;
        }
        return true;
    });
    // A drawable stays when no later record keeps fewer than its place.
    out.m_kept.resize(keeps.size());
    qsizetype leastKeptAfter = std::numeric_limits<qsizetype>::max();
    for (size_t r = keeps.size(); r-- > 0;) {
        // Record r fills places from keeps[r] on, and the smallest later keep cuts them off. From
        // 3 leaves, (keep 3, add 2) then (keep 4, add 1): the last keeps 1, the first clamp(4 - 3,
        // 0, 2) = 1, and the base 3, making 5.
        out.m_kept[r] = std::clamp<qsizetype>(leastKeptAfter - keeps[r], 0, counts[r]);
        out.m_keptCount += out.m_kept[r];
        leastKeptAfter = std::min(leastKeptAfter, keeps[r]);
    }
    out.m_keptBase = std::min(baseCount, leastKeptAfter);
    // Only the total drops; m_kept still counts nulls, since deliver() uses it as a range of
    // places.
    for (const auto &[r, place] : nothings)
        out.m_keptCount -= place < out.m_kept[size_t(r)] ? 1 : 0;
    return out;
}

void DrawingJournal::deliver(const Survey &survey, const RecordSource &records,
                             const std::function<void(const DrawablePtr &)> &take, int maxPictureSide)
{
    size_t r = 0;
    records([&](QByteArrayView record) {
        // Stops before the record that failed the survey, so it is not decoded again.
        if (r == survey.m_kept.size())
            return false;
        const qsizetype kept = survey.m_kept[r++];
        // Skips the decoding, which can be costly for pictures, when nothing of the record
        // survives.
        if (kept == 0)
            return true;
        // Errors pass to the caller here, unlike in survey().
        const Change change = decode(record, maxPictureSide);
        if (change.appended.size() < kept)
            throw DrawableCodecError("change record: not the one surveyed");
        for (qsizetype i = 0; i < kept; ++i)
            if (const DrawablePtr &d = change.appended.at(i))
                take(d);
        return true;
    });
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
    // A default QSize is -1 by -1; clamping stores 0 by 0, which still reads back as empty, where
    // a cast -1 would become a huge number that decodeHeader() refuses.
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
    // Checked while still 64 bits wide, so the casts to int below cannot overflow. 65536 itself is
    // accepted.
    if (width > 65536 || height > 65536)
        throw DrawableCodecError("journal header: a document of an unlikely size");
    header.documentSize = QSize(int(width), int(height));
    if (pos != bytes.size())
        throw DrawableCodecError("journal header: bytes after its end");
    return header;
}
