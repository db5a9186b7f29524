/*
 * Builds the catalog: numbered pictures, and books that refer to them by id. Pictures come either
 * from a folder, where one source per base name is kept and anything that does not read as line
 * art is dropped, or from the table of built-in drawings. Ids are handed out 1, 2, 3... in list
 * order, and lookups by id depend on that. The books are built last, because they are assembled
 * from the search and sort results over the finished picture list.
 */
#include "catalog_library.h"

#include "line_art.h"
#include "logging/log_categories.h"

#include <QCollator>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtConcurrent>
#include <algorithm>

namespace {
constexpr int entrySize = 8;  // pictures per "A to Z" entry
constexpr int picksSize = 12; // pictures per pick

// Adds `id` days to 1 January 2024, so id 1 becomes 2024-01-02T08:00:00.000000Z. A higher id gives
// a later date, which keeps the dates in step with newestOrder().
QString createdAt(qint64 id)
{
    // Older pictures first: id 1 is the oldest.
    const QDate day = QDate(2024, 1, 1).addDays(id);
    return day.toString(Qt::ISODate) + QStringLiteral("T08:00:00.000000Z");
}

QString titleFromKey(const QString &key)
{
    // "bald_eagle" becomes "Bald eagle". simplified() trims the ends and joins runs of blanks;
    // letters after the first keep their case. A key made of separators alone ends up empty, hence
    // the check before t[0] is touched.
    QString t = key;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    t.replace(QLatin1Char('-'), QLatin1Char(' '));
    t = t.simplified();
    if (!t.isEmpty())
        t[0] = t[0].toUpper();
    return t;
}

// "worldmap_africa" -> "worldmap", "car2" -> "car", "jigsaw_3x3" -> "jigsaw".
QString seriesOf(const QString &key)
{
    // A key that does not start with an ASCII letter, such as "3x3_grid", has no match and gives
    // an empty series, which buildBooks() skips.
    static const QRegularExpression head(QStringLiteral("^[A-Za-z]+"));
    return head.match(key).captured(0).toLower();
}

// FNV-1a: stable across runs (qHash is seeded per process).
quint32 stableHash(const QString &text)
{
    // popularOrder() sorts by this value, so changing the constants or the order of the two steps
    // reshuffles the popular list. The unsigned product wraps modulo 2^32, as the hash expects.
    quint32 h = 2166136261u;
    for (const char c : text.toUtf8()) {
        // Without the cast a byte above 127 could be sign-extended where char is signed, and the
        // hash would differ between platforms.
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}
} // namespace

CatalogLibrary CatalogLibrary::fromFolder(const QString &folder, QString *error)
{
    if (folder.isEmpty())
        return builtIn();
    const QDir dir(folder);
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("no such folder: %1").arg(folder);
        // Failure yields a library without pictures or books; the reason goes to `error` if the
        // caller passed one.
        return {};
    }
    // One source per base name; SVG wins over PNG (it rasterises sharply at
    // any size). "<name>-back.*" files are colour backdrops of a line-art
    // overlay of the same name: the overlay is the coloring page.
    QMap<QString, QString> sources; // key -> path, sorted by key
    QSet<QString> backdrops;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &fi : files) {
        const QString key = fi.completeBaseName();
        // Tested before the suffix, so a backdrop counts whatever its file format: "cat-back.jpg"
        // marks "cat" as an overlay. chopped(5) removes "-back".
        if (key.endsWith(QLatin1String("-back"))) {
            backdrops.insert(key.chopped(5));
            continue;
        }
        const QString suffix = fi.suffix().toLower();
        if (key.isEmpty() || (suffix != QLatin1String("svg") && suffix != QLatin1String("png")))
            continue;
        // A PNG is taken only while its key is free, an SVG replaces what is there, so the result
        // does not depend on which of the two is listed first.
        if (!sources.contains(key) || suffix == QLatin1String("svg"))
            sources.insert(key, fi.absoluteFilePath());
    }
    // Photos, filled silhouettes and coloured decorations are not coloring
    // pages: each source is looked at once, small, on worker threads.
    const QStringList keys = sources.keys();
    // Results come back in the order of `keys`, so good[i] belongs to keys[i]. The call blocks
    // until all workers are done, which lets the lambda capture by reference; `sources` must not
    // change before it returns.
    const QList<bool> good = QtConcurrent::blockingMapped(keys, [&](const QString &key) {
        return LineArt::looksLikeLineArt(sources.value(key), backdrops.contains(key));
    });
    QStringList rejected;
    for (int i = 0; i < keys.size(); ++i) {
        if (!good[i]) {
            // The file name has to be read before the key is removed, since the path is looked up
            // through it.
            rejected.append(QFileInfo(sources.value(keys[i])).fileName());
            sources.remove(keys[i]);
        }
    }
    if (!rejected.isEmpty())
        qCInfo(lcCatalogService).noquote()
            << "not line art, left out:" << rejected.join(QStringLiteral(", "));
    // Reached both when the folder holds no candidates and when each of them was rejected above.
    if (sources.isEmpty()) {
        if (error)
            *error = QStringLiteral("no .svg or .png pictures in %1").arg(folder);
        return {};
    }
    CatalogLibrary lib;
    qint64 id = 1;
    // The map is sorted by key, so ids follow the alphabet and have no gaps. Adding a file shifts
    // the ids behind it: with "bat" 1 and "dog" 2, a new "cat" becomes 2 and "dog" 3.
    for (auto it = sources.cbegin(); it != sources.cend(); ++it, ++id) {
        CatalogPicture p;
        p.id = id;
        p.key = it.key();
        p.name = titleFromKey(it.key());
        p.nameVi = p.name;
        p.sourcePath = it.value();
        p.createdAt = createdAt(id);
        lib.m_pictures.append(p);
    }
    lib.buildBooks();
    return lib;
}

CatalogLibrary CatalogLibrary::builtIn()
{
    CatalogLibrary lib;
    const auto drawings = LineArt::builtIns();
    for (int i = 0; i < drawings.size(); ++i) {
        CatalogPicture p;
        p.id = i + 1;
        p.key = QString::fromLatin1(drawings[i].key);
        p.name = QString::fromUtf8(drawings[i].name);
        p.nameVi = QString::fromUtf8(drawings[i].nameVi);
        // sourcePath stays empty for these, which makes LineArt::render() fall back on this index.
        p.builtin = i;
        p.createdAt = createdAt(p.id);
        lib.m_pictures.append(p);
    }
    lib.buildBooks();
    return lib;
}

const CatalogPicture *CatalogLibrary::picture(qint64 id) const
{
    // Ids are list positions plus one, so the range check is the whole lookup. Id 0, used for "no
    // cover" and for malformed file names, gives null. The pointer refers into m_pictures and
    // holds as long as that list is left unchanged.
    if (id < 1 || id > m_pictures.size())
        return nullptr;
    return &m_pictures[id - 1];
}

QList<qint64> CatalogLibrary::newestOrder() const
{
    QList<qint64> ids;
    for (auto it = m_pictures.crbegin(); it != m_pictures.crend(); ++it)
        ids.append(it->id);
    return ids;
}

QList<qint64> CatalogLibrary::popularOrder() const
{
    QList<qint64> ids;
    for (const auto &p : m_pictures)
        ids.append(p.id);
    // The ids were just taken from m_pictures, so picture() cannot return null here. Equal hashes
    // keep their id order.
    std::stable_sort(ids.begin(), ids.end(), [this](qint64 a, qint64 b) {
        return stableHash(picture(a)->key) < stableHash(picture(b)->key);
    });
    return ids;
}

QList<qint64> CatalogLibrary::search(const QString &text) const
{
    // An empty needle is contained in every string, so blank text returns the whole catalog sorted
    // by title. buildBooks() relies on this for its A to Z book.
    const QString needle = text.trimmed();
    QList<const CatalogPicture *> hits;
    for (const auto &p : m_pictures) {
        if (p.name.contains(needle, Qt::CaseInsensitive) || p.nameVi.contains(needle, Qt::CaseInsensitive) ||
            p.key.contains(needle, Qt::CaseInsensitive))
            hits.append(&p);
    }
    QCollator collator(QLocale(QLocale::English));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(hits.begin(), hits.end(), [&](const CatalogPicture *a, const CatalogPicture *b) {
        return collator.compare(a->name, b->name) < 0;
    });
    QList<qint64> ids;
    for (const auto *p : hits)
        ids.append(p->id);
    return ids;
}

const CatalogBook *CatalogLibrary::book(qint64 id) const
{
    // Top and entry books draw their ids from one counter, so an id occurs in one of the two lists
    // at most.
    for (const auto *list : {&m_topBooks, &m_entryBooks}) {
        for (const auto &b : *list) {
            if (b.id == id)
                return &b;
        }
    }
    return nullptr;
}

bool CatalogLibrary::isTopBook(qint64 id) const
{
    return std::any_of(m_topBooks.cbegin(), m_topBooks.cend(),
                       [id](const CatalogBook &b) { return b.id == id; });
}

qint64 CatalogLibrary::addBook(const QString &title, const QString &titleVi, qint64 cover, bool top)
{
    CatalogBook b;
    // One sequence serves both lists: the first top book is 9001 and its first entry 9002. Below,
    // 9001 - 9001 + 1 = 1 dates the first book like picture 1.
    b.id = m_nextBookId++;
    b.title = title;
    b.titleVi = titleVi;
    b.coverPictureId = cover;
    b.createdAt = createdAt(b.id - firstBookId + 1);
    (top ? m_topBooks : m_entryBooks).append(b);
    return b.id;
}

void CatalogLibrary::buildBooks()
{
    // Finds the entry that addBook() has just appended. An id that is not in m_entryBooks would
    // run into Q_UNREACHABLE, which is undefined behaviour.
    auto entryBook = [this](qint64 id) -> CatalogBook & {
        for (auto &b : m_entryBooks) {
            if (b.id == id)
                return b;
        }
        Q_UNREACHABLE();
    };
    auto addEntry = [&](qint64 topId, const QString &title, const QString &titleVi,
                        const QList<qint64> &pics) {
        // No entry is made for an empty list, which also makes pics.first() below valid.
        if (pics.isEmpty())
            return;
        const qint64 id = addBook(title, titleVi, pics.first(), false);
        entryBook(id).pictures = pics;
        for (auto &t : m_topBooks) {
            if (t.id == topId)
                t.entries.append(id);
        }
    };

    // 1. Everything from A to Z, in parts.
    {
        QList<qint64> byName = search(QString());
        const qint64 top = addBook(QStringLiteral("Everything, A to Z"), QStringLiteral("Tất cả, từ A đến Z"),
                                   byName.isEmpty() ? 0 : byName.first(), true);
        // With 20 pictures the parts hold 8, 8 and 4; mid() stops at the end of the list.
        for (int i = 0, part = 1; i < byName.size(); i += entrySize, ++part) {
            const QList<qint64> pics = byName.mid(i, entrySize);
            const QString first = picture(pics.first())->name, last = picture(pics.last())->name;
            const QString firstVi = picture(pics.first())->nameVi, lastVi = picture(pics.last())->nameVi;
            // Both titles go into one arg() call, which substitutes them in a single pass, so a
            // "%" sequence inside a title is not taken for a placeholder.
            addEntry(top, QStringLiteral("Part %1: %2 – %3").arg(part).arg(first, last),
                     QStringLiteral("Phần %1: %2 – %3").arg(part).arg(firstVi, lastVi), pics);
        }
    }
    // 2. Series: pictures sharing a name prefix ("worldmap_africa", "worldmap_europe"...).
    {
        QMap<QString, QList<qint64>> series;
        for (const auto &p : m_pictures)
            series[seriesOf(p.key)].append(p.id);
        QList<QPair<QString, QList<qint64>>> groups;
        for (auto it = series.cbegin(); it != series.cend(); ++it) {
            // A series needs two pictures or more; with no such group the "Series" book is not
            // created at all.
            if (it.value().size() >= 2 && !it.key().isEmpty())
                groups.append({it.key(), it.value()});
        }
        if (!groups.isEmpty()) {
            const qint64 top = addBook(QStringLiteral("Series"), QStringLiteral("Loạt tranh"),
                                       groups.first().second.first(), true);
            for (const auto &g : groups) {
                const QString name = titleFromKey(g.first);
                addEntry(top, QStringLiteral("%1 series").arg(name),
                         QStringLiteral("Loạt tranh %1").arg(name), g.second);
            }
        }
    }
    // 3. Picks.
    {
        // mid() returns fewer than picksSize ids when the catalog is smaller.
        const QList<qint64> popular = popularOrder().mid(0, picksSize);
        const QList<qint64> newest = newestOrder().mid(0, picksSize);
        const qint64 top =
            addBook(QStringLiteral("Picks of the week"), QStringLiteral("Tuyển chọn trong tuần"),
                    popular.isEmpty() ? 0 : popular.first(), true);
        addEntry(top, QStringLiteral("Most popular"), QStringLiteral("Phổ biến nhất"), popular);
        addEntry(top, QStringLiteral("Newest"), QStringLiteral("Mới nhất"), newest);
    }
}
