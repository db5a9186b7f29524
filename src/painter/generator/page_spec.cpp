/*
 * Converts a page spec to and from its two ids, one text and one a negative number. The number
 * packs kind, level and seed into separate bit ranges, while the text takes its kind names from a
 * table used in both directions. Both ways back give nullopt when a field is out of range.
 */
#include "painter/generator/page_spec.h"

#include <QList>
#include <iterator>

namespace {
struct KindName {
    PageKind kind;
    const char *name;
};
// Kind values must run from 0 without gaps, as fromPageId() takes the table's size as their bound.
// A hyphen in a name would break the split in fromIdText().
constexpr KindName kindNames[] = {
    {PageKind::Mandala, "mandala"},
    {PageKind::Pattern, "pattern"},
    {PageKind::Shapes, "shapes"},
};

// id = -(band + kind * 2^36 + level * 2^32 + seed): far below any id a
// catalog gives, and a band that a hashed id of a file falls in with a
// chance of about one in two million.
constexpr qint64 idBand = qint64(1) << 62;
constexpr int kindShift = 36;
// Leaves the level four bits below the kind, so at most 15.
constexpr int levelShift = 32;

bool validLevel(int level)
{
    return level >= int(PageLevel::Simple) && level <= int(PageLevel::Intricate);
}
} // namespace

QString PageSpec::kindName(PageKind kind)
{
    for (const KindName &k : kindNames)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return {};
}

std::optional<PageKind> PageSpec::kindFromName(QStringView name)
{
    for (const KindName &k : kindNames)
        if (name == QLatin1String(k.name))
            return k.kind;
    return std::nullopt;
}

QString PageSpec::idText() const
{
    return QStringLiteral("gen-%1-%2-%3").arg(kindName(kind)).arg(int(level)).arg(seed);
}

std::optional<PageSpec> PageSpec::fromIdText(QStringView text)
{
    const auto parts = text.split(u'-');
    if (parts.size() != 4 || parts[0] != QLatin1String("gen"))
        return std::nullopt;
    const std::optional<PageKind> kind = kindFromName(parts[1]);
    bool levelOk = false, seedOk = false;
    const int level = parts[2].toInt(&levelOk);
    const quint32 seed = parts[3].toUInt(&seedOk);
    // Only the form idText() writes: no sign, no leading zeros.
    const bool canonical =
        !parts[3].isEmpty() && parts[3][0].isDigit() && (parts[3].size() == 1 || parts[3][0] != u'0');
    // Seed 4294967296 fails as it overflows 32 bits, and 007 for its leading zeros.
    if (!kind || !levelOk || !validLevel(level) || !seedOk || !canonical || parts[2].size() != 1)
        return std::nullopt;
    return PageSpec{*kind, PageLevel(level), seed};
}

qint64 PageSpec::pageId() const
{
    // Mandala is 0, so level 2 with seed 1234 gives 2 * 2^32 + 1234 = 8589935826.
    const qint64 code = (qint64(kind) << kindShift) | (qint64(level) << levelShift) | qint64(seed);
    return -(idBand + code);
}

std::optional<PageSpec> PageSpec::fromPageId(qint64 id)
{
    if (id >= 0)
        return std::nullopt;
    const qint64 code = -id - idBand;
    // A negative code means an id nearer zero than the band.
    if (code < 0 || code >= (qint64(1) << (kindShift + 4)))
        return std::nullopt;
    const int kind = int(code >> kindShift);
    const int level = int((code >> levelShift) & 0xF);
    if (kind >= int(std::size(kindNames)) || !validLevel(level))
        return std::nullopt;
    return PageSpec{PageKind(kind), PageLevel(level), quint32(code & 0xFFFF'FFFF)};
}
