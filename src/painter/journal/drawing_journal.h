#pragma once
#include "painter/controllers/drawables/drawable.h"
#include "painter/journal/drawable_codec.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

// How a drawing's changes are written down and played back.
//
// A drawing is looked at as its leaves: its drawables with every group
// opened, in paint order. A group paints exactly as its members one by one,
// so the leaves paint the same picture, and grouping a drawing changes
// nothing in them (an erase stroke, a stroke of its own in the list now,
// was once drawn over the drawing grouped: records of then hold the same
// leaves). Between two settled states of a drawing the leaves then differ
// by a common beginning and a new end: a stroke, an erase or a fill appends
// one leaf; an undo drops the last; a redo appends it again. A change is
// written as "keep the first `keep` leaves, then append these", so undo and
// redo need nothing of their own, and each record holds only what is new.
//
// Playing the records back in order over the drawing the journal started
// from gives the leaves of the last recorded state.
class DrawingJournal {
public:
    struct Change {
        qsizetype keep = 0;
        DrawableList appended;
    };

    // The first record of a journal: what the playback needs besides the
    // change records.
    struct Header {
        // Leaves of the drawing when the journal started (made from a
        // colour layer: see RecoveryJournal::setBaseLayer).
        qsizetype baseCount = 0;
        // The document the drawables' coordinates refer to; empty when
        // unknown.
        QSize documentSize;
    };

    // The drawing's leaves, in paint order (groups walked without recursion,
    // however deep they nest).
    static DrawableList leaves(const DrawableList &drawables);

    // Any thread (drawables are immutable); fills and rasters encode PNGs.
    static QByteArray encode(const Change &change);
    // Pictures larger than `maxPictureSide` on a side do not read (see
    // DrawableCodec::read). Throws DrawableCodecError.
    static Change decode(QByteArrayView record, int maxPictureSide = DrawableCodec::defaultMaxPictureSide);

    // What a playback recovered.
    struct Playback {
        // The drawing after the records played, drawables that read back as
        // nothing left out.
        DrawableList drawables;
        // How many records played, from the first.
        qsizetype played = 0;
        // Why the next record did not; empty when every record played.
        QString error;

        bool isWhole() const { return error.isEmpty(); }
    };
    // `base` with the records applied in order, up to the first that does
    // not read or does not add up (keeps more leaves than there are): each
    // record holds what changed after the one before, so none after it can
    // be placed. Linear in the records and the drawables (a survey and a
    // delivery over the list).
    static Playback playBack(DrawableList base, const QList<QByteArray> &records,
                             int maxPictureSide = DrawableCodec::defaultMaxPictureSide);
    // playBack that throws DrawableCodecError unless every record played.
    static DrawableList replay(DrawableList base, const QList<QByteArray> &records);

    // A playback of a journal too long to hold, in two readings of its
    // records, each holding one record at a time: survey() decodes every
    // record (and drops its drawables at once) to learn how far they play
    // and which of their drawables the last state keeps; deliver() reads
    // them again and hands over just those, in paint order.

    // Where a streamed playback reads records, oldest first: calls `visit`
    // with each until it returns false. Called once per reading.
    using RecordSource = std::function<void(const std::function<bool(QByteArrayView record)> &visit)>;
    static RecordSource recordsOf(const QList<QByteArray> &records);

    class Survey {
    public:
        // How many records play, from the first (see playBack), and why the
        // next does not.
        qsizetype played() const { return qsizetype(m_kept.size()); }
        const QString &error() const { return m_error; }
        bool isWhole() const { return m_error.isEmpty(); }
        // Of the drawables the playback started from, how many the drawing
        // begins with.
        qsizetype keptBase() const { return m_keptBase; }
        // How many drawables of the records the drawing ends with (those
        // that read as nothing left out).
        qsizetype keptCount() const { return m_keptCount; }

    private:
        friend class DrawingJournal;
        // For each record that plays, how many of its drawables, from its
        // first, the drawing ends with.
        std::vector<qsizetype> m_kept;
        qsizetype m_keptBase = 0;
        qsizetype m_keptCount = 0;
        QString m_error;
    };
    // The first reading, over `baseCount` drawables to start from.
    static Survey survey(qsizetype baseCount, const RecordSource &records,
                         int maxPictureSide = DrawableCodec::defaultMaxPictureSide);
    // The second reading: each drawable the drawing ends with that `survey`
    // found in the records (not those it started from), in paint order,
    // handed to `take` (drawables that read as nothing are not). Throws
    // DrawableCodecError when the records read otherwise than surveyed.
    static void deliver(const Survey &survey, const RecordSource &records,
                        const std::function<void(const DrawablePtr &)> &take,
                        int maxPictureSide = DrawableCodec::defaultMaxPictureSide);

    static QByteArray encodeHeader(const Header &header);
    static Header decodeHeader(QByteArrayView header);
};
