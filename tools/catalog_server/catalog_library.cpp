/*
 * Builds a numbered list of pictures from folders, or from the drawings LineArt supplies, and
 * groups them into two levels of books. Files lying directly in a folder go through flatSources
 * and a line-art test, while SVGs in its subfolders go through collect and verdictsOn, which
 * reuses verdicts cached on disk. Accepted pictures get ids equal to their position in the list
 * plus one, and lookups, sorting and books all lean on that numbering. The books store ids, not
 * pictures, so they are built last, once the list is complete. After that the const queries just
 * read the finished lists.
 */
#include "catalog_library.h"

#include "line_art.h"
#include "logging/log_categories.h"

#include <QCollator>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>
#include <algorithm>

namespace {
constexpr int entrySize = 8;  // pictures per "A to Z" entry
constexpr int picksSize = 12; // pictures per pick

// Dates are derived from ids, so they come out the same on each start and sort as ids do: id 1
// gives 2024-01-02, id 31 gives 2024-02-01. Books use it too, with their own count from 1.
QString createdAt(qint64 id)
{
    // Older pictures first: id 1 is the oldest.
    const QDate day = QDate(2024, 1, 1).addDays(id);
    return day.toString(Qt::ISODate) + QStringLiteral("T08:00:00.000000Z");
}

// "bald_eagle" becomes "Bald eagle". A key made of separators alone, such as "__", simplifies to
// an empty string, hence the check before the first letter is touched.
QString titleFromKey(const QString &key)
{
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
    // A key that doesn't begin with an ASCII letter, such as "3d_cube", has no match and yields an
    // empty prefix, which buildBooks leaves out of the series.
    static const QRegularExpression head(QStringLiteral("^[A-Za-z]+"));
    return head.match(key).captured(0).toLower();
}

// The Vietnamese names of the categories of the clip-art collection; others
// keep their own.
QString categoryVi(const QString &category)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("animals"), QStringLiteral("Động vật")},
        {QStringLiteral("buildings"), QStringLiteral("Công trình")},
        {QStringLiteral("computer"), QStringLiteral("Máy tính")},
        {QStringLiteral("containers"), QStringLiteral("Đồ chứa")},
        {QStringLiteral("decorations"), QStringLiteral("Trang trí")},
        {QStringLiteral("education"), QStringLiteral("Học tập")},
        {QStringLiteral("electronics"), QStringLiteral("Điện tử")},
        {QStringLiteral("food"), QStringLiteral("Đồ ăn")},
        {QStringLiteral("geography"), QStringLiteral("Địa lý")},
        {QStringLiteral("office"), QStringLiteral("Văn phòng")},
        {QStringLiteral("people"), QStringLiteral("Con người")},
        {QStringLiteral("plants"), QStringLiteral("Cây cối")},
        {QStringLiteral("recreation"), QStringLiteral("Vui chơi")},
        {QStringLiteral("science"), QStringLiteral("Khoa học")},
        {QStringLiteral("shapes"), QStringLiteral("Hình khối")},
        {QStringLiteral("signs_and_symbols"), QStringLiteral("Biển báo và ký hiệu")},
        {QStringLiteral("tools"), QStringLiteral("Dụng cụ")},
        {QStringLiteral("transportation"), QStringLiteral("Giao thông")},
        {QStringLiteral("unsorted"), QStringLiteral("Đủ thứ")},
    };
    // A category without an entry in the table falls back to its folder name made into a title, so
    // new folders need no change here.
    return names.value(category, titleFromKey(category));
}

// FNV-1a: stable across runs (qHash is seeded per process).
quint32 stableHash(const QString &text)
{
    quint32 h = 2166136261u;
    for (const char c : text.toUtf8()) {
        // The cast matters where char is signed: a byte of 0x80 or above would otherwise be
        // sign-extended and flip the upper bits of the hash, giving another order on another
        // platform.
        h ^= quint8(c);
        // Unsigned arithmetic wraps modulo 2^32, which the hash relies on.
        h *= 16777619u;
    }
    return h;
}
} // namespace

namespace {
// A picture file of a clip-art collection and what its folders say.
struct ClipArt {
    QString path;
    QString category;
    // Empty for a file lying directly in its category folder.
    QString shelf;
    // Size and modification time together tell whether a cached verdict still applies to the file.
    qint64 size = 0;
    qint64 modified = 0;
};

// The verdict on one clip-art file, kept between starts.
struct Verdict {
    // The default, not a page, is also what a file that can't be opened or is too large gets.
    bool page = false;
    QString title;
};

// "<version>\t<size>\t<modified ms>\t<0|1>\t<title>\t<path>" per line; the
// version changes whenever the test of a page does, so that old verdicts go.
constexpr int verdictVersion = 2;

// Entries are keyed by path, and a path listed twice keeps its last line. A missing or unreadable
// cache gives an empty result, so that everything is judged again.
QHash<QString, std::pair<ClipArt, Verdict>> readVerdicts(const QString &file)
{
    QHash<QString, std::pair<ClipArt, Verdict>> kept;
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return kept;
    while (!in.atEnd()) {
        // The newline is cut off before splitting. Lines with another number of fields or another
        // version are skipped one by one, and their pictures count as unjudged.
        const QList<QByteArray> f = in.readLine().chopped(1).split('\t');
        if (f.size() != 6 || f[0].toInt() != verdictVersion)
            continue;
        // The cache holds no category or shelf, so those stay empty here; callers take them from
        // the list that collect makes.
        ClipArt art;
        art.path = QString::fromUtf8(f[5]);
        art.size = f[1].toLongLong();
        art.modified = f[2].toLongLong();
        kept.insert(art.path, {art, Verdict{f[3] == "1", QString::fromUtf8(f[4])}});
    }
    return kept;
}

// The two lists run in parallel: verdicts[i] belongs to arts[i], and there must be a verdict for
// each picture.
void writeVerdicts(const QString &file, const QList<ClipArt> &arts, const QList<Verdict> &verdicts)
{
    if (file.isEmpty())
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old cache at commit, so a run that
    // stops halfway leaves the earlier verdicts intact.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    for (qsizetype i = 0; i < arts.size(); ++i) {
        QString title = verdicts[i].title;
        // Tabs and newlines separate fields and records, so a title must not bring its own or the
        // line would no longer split into six fields.
        title.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Title and path go in through one two-argument call, which replaces both at once. Chained
        // calls would also replace a "%6" that happens to stand in the title.
        out.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                      .arg(verdictVersion)
                      .arg(arts[i].size)
                      .arg(arts[i].modified)
                      .arg(verdicts[i].page ? 1 : 0)
                      .arg(title, arts[i].path)
                      .toUtf8());
    }
    out.commit();
}

// The work's own title in the document's metadata, if it has one.
QString titleIn(const QByteArray &svg)
{
    // The lazy group leaves trailing spaces to the pattern after it. A title of more than 80
    // characters doesn't match, and the picture is then named after its file.
    static const QRegularExpression title(QStringLiteral("<dc:title>\\s*([^<]{1,80}?)\\s*</dc:title>"));
    // Just the first 64 KiB are decoded and searched, which bounds the work on large drawings.
    const QRegularExpressionMatch m = title.match(QString::fromUtf8(svg.left(64 * 1024)));
    return m.hasMatch() ? m.captured(1).simplified() : QString();
}

// Called on several worker threads at once by verdictsOn. It works from the path alone and returns
// its result by value, so calls share no mutable state of this library.
Verdict judge(const QString &path)
{
    QFile file(path);
    // The size is checked before readAll, so an oversized file is not loaded into memory. The
    // refusal is cached like other verdicts and stands until the file's size or time changes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > LineArt::maxClipArtBytes)
        return {};
    const QByteArray svg = file.readAll();
    return Verdict{LineArt::isColoringPage(svg), titleIn(svg)};
}

// The clip art under `root`: every SVG file in its subfolders, the first
// level of which is its category and the second its shelf. A file found on
// several shelves (collections repeat themselves) is taken once, from the
// deepest.
QList<ClipArt> collect(const QDir &root)
{
    // Files with equal name and size count as the same picture; their contents are not compared. A
    // slash can't occur in a file name, so the joined key is unambiguous.
    QMap<QString, ClipArt> byName; // "<file name>/<size>"
    // Only subfolders are visited; files directly in the root are left to flatSources.
    for (const QString &category : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QDirIterator it(root.filePath(category), {QStringLiteral("*.svg")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo fi(it.next());
            ClipArt art;
            art.path = fi.absoluteFilePath();
            art.category = category;
            // Relative to the category folder, "animals/birds/owls/a.svg" gives "birds/owls" and
            // so the shelf "birds": deeper levels fold into it. A file directly in "animals" gives
            // ".", which becomes an empty shelf.
            const QStringList below =
                QDir(root.filePath(category)).relativeFilePath(fi.absolutePath()).split(QLatin1Char('/'));
            art.shelf = below.first() == QLatin1String(".") ? QString() : below.first();
            art.size = fi.size();
            art.modified = fi.lastModified().toMSecsSinceEpoch();
            const QString name = fi.fileName() + QLatin1Char('/') + QString::number(art.size);
            const auto at = byName.constFind(name);
            // Depth is the number of slashes in the absolute path. The comparison is strict, so at
            // equal depth the copy found first stays, and categories are visited in name order.
            if (at == byName.constEnd() ||
                at->path.count(QLatin1Char('/')) < art.path.count(QLatin1Char('/')))
                byName.insert(name, art);
        }
    }
    QList<ClipArt> arts = byName.values();
    // Ids are later handed out in this order, so sorting by path rather than by file name keeps
    // the pictures of one category together.
    std::sort(arts.begin(), arts.end(), [](const ClipArt &a, const ClipArt &b) { return a.path < b.path; });
    return arts;
}

// The verdicts on `arts`, from the cache where the file has not changed
// since, else judged now (on worker threads) and kept.
QList<Verdict> verdictsOn(const QList<ClipArt> &arts, const QString &cacheFile)
{
    const auto kept = readVerdicts(cacheFile);
    // Sized up front so that index i means the same picture in both lists; the gaps are filled in
    // below.
    QList<Verdict> verdicts(arts.size());
    QList<int> unjudged;
    for (int i = 0; i < arts.size(); ++i) {
        const auto at = kept.constFind(arts[i].path);
        // Size and time must both match. A picture that was moved has a new path, finds no entry
        // and is judged again.
        if (at != kept.constEnd() && at->first.size == arts[i].size && at->first.modified == arts[i].modified)
            verdicts[i] = at->second;
        else
            unjudged.append(i);
    }
    // With nothing new to judge, the cache file is left untouched.
    if (unjudged.isEmpty())
        return verdicts;
    qCInfo(lcCatalogService).noquote() << "judging" << unjudged.size() << "clip-art pictures (once)";
    // The results come back in the order of the input, so fresh[k] belongs to unjudged[k]: with
    // unjudged {2, 5}, fresh[1] lands in verdicts[5]. The call blocks until all are done, which
    // keeps the captured reference valid.
    const QList<Verdict> fresh =
        QtConcurrent::blockingMapped(unjudged, [&arts](int i) { return judge(arts[i].path); });
    for (int k = 0; k < unjudged.size(); ++k)
        verdicts[unjudged[k]] = fresh[k];
    writeVerdicts(cacheFile, arts, verdicts);
    return verdicts;
}

// The flat folder's line-art sources (.svg, .png), key -> path, and which
// of them have colour backdrops.
QMap<QString, QString> flatSources(const QDir &dir, QSet<QString> &backdrops)
{
    // One source per base name; SVG wins over PNG (it rasterises sharply at
    // any size). "<name>-back.*" files are colour backdrops of a line-art
    // overlay of the same name: the overlay is the coloring page.
    QMap<QString, QString> sources; // key -> path, sorted by key
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &fi : files) {
        // Only the last suffix is dropped, so "owl.v2.svg" has the key "owl.v2".
        const QString key = fi.completeBaseName();
        // Tested before the suffix, so a backdrop of whatever format is noted and not listed as a
        // page: "fox-back.jpg" records "fox", the five characters of "-back" being cut.
        if (key.endsWith(QLatin1String("-back"))) {
            backdrops.insert(key.chopped(5));
            continue;
        }
        const QString suffix = fi.suffix().toLower();
        if (key.isEmpty() || (suffix != QLatin1String("svg") && suffix != QLatin1String("png")))
            continue;
        // An SVG replaces a PNG already stored, while a PNG is stored only if the key is still
        // free, so the outcome doesn't depend on the order of the files.
        if (!sources.contains(key) || suffix == QLatin1String("svg"))
            sources.insert(key, fi.absoluteFilePath());
    }
    return sources;
}
} // namespace

CatalogLibrary CatalogLibrary::fromFolder(const QString &folder, QString *error)
{
    // Caught here because a list holding one empty name is not an empty list, and QDir takes an
    // empty path for the working directory.
    if (folder.isEmpty())
        return builtIn();
    return fromFolders({folder}, QString(), error);
}

QString CatalogLibrary::defaultVerdictCache()
{
    // The cache location contains the application's name, so that has to be set before this is
    // called.
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/line-art-verdicts.tsv");
}

CatalogLibrary CatalogLibrary::fromFolders(const QStringList &folders, const QString &verdictCache,
                                           QString *error)
{
    if (folders.isEmpty())
        return builtIn();
    CatalogLibrary lib;
    // Held back until all folders are scanned, so that clip art gets higher ids than the flat
    // pictures of later folders too.
    QList<CatalogPicture> clipArt;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // One missing folder fails the whole call: the pictures gathered so far are dropped and an
        // empty library is returned.
        if (!dir.exists()) {
            if (error)
                *error = QStringLiteral("no such folder: %1").arg(folder);
            return {};
        }
        QSet<QString> backdrops;
        QMap<QString, QString> sources = flatSources(dir, backdrops);
        // Photos, filled silhouettes and coloured decorations are not
        // coloring pages: each source is looked at once, small, on worker
        // threads.
        const QStringList keys = sources.keys();
        // The workers only read the two containers, and the call returns when all are done, so the
        // removals below can't run alongside them.
        const QList<bool> good = QtConcurrent::blockingMapped(keys, [&](const QString &key) {
            return LineArt::looksLikeLineArt(sources.value(key), backdrops.contains(key));
        });
        QStringList rejected;
        for (int i = 0; i < keys.size(); ++i) {
            if (!good[i]) {
                rejected.append(QFileInfo(sources.value(keys[i])).fileName());
                // The loop runs over the separate list of keys, so removing from the map doesn't
                // disturb it.
                sources.remove(keys[i]);
            }
        }
        if (!rejected.isEmpty())
            qCInfo(lcCatalogService).noquote()
                << "not line art, left out:" << rejected.join(QStringLiteral(", "));
        for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
            CatalogPicture p;
            p.key = it.key();
            p.name = titleFromKey(it.key());
            p.nameVi = p.name;
            p.sourcePath = it.value();
            lib.add(p);
        }

        const QList<ClipArt> arts = collect(dir);
        const QList<Verdict> verdicts = verdictsOn(arts, verdictCache);
        for (qsizetype i = 0; i < arts.size(); ++i) {
            if (!verdicts[i].page)
                continue;
            CatalogPicture p;
            const QString base = QFileInfo(arts[i].path).completeBaseName();
            p.key = arts[i].category + QLatin1Char('/') + base;
            p.name = verdicts[i].title.isEmpty() ? titleFromKey(base) : verdicts[i].title;
            p.name[0] = p.name[0].toUpper();
            p.nameVi = p.name;
            p.sourcePath = arts[i].path;
            p.category = arts[i].category;
            p.shelf = arts[i].shelf;
            // This flag also steers the rest of the library: such pictures lead the popular order
            // and go into category books instead of series.
            p.outlined = true;
            clipArt.append(p);
        }
    }
    // The clip art after the rest: the newest pictures.
    for (const CatalogPicture &p : std::as_const(clipArt))
        lib.add(p);
    if (lib.m_pictures.isEmpty()) {
        if (error)
            *error = QStringLiteral("no line-art pictures in %1").arg(folders.join(QStringLiteral(", ")));
        return {};
    }
    // Must follow the last add, since books refer to pictures by id and are not updated
    // afterwards.
    lib.buildBooks();
    return lib;
}

void CatalogLibrary::add(CatalogPicture picture)
{
    // The id is the position plus one, which lets picture() index the list directly. Removing or
    // reordering pictures later would break that.
    picture.id = m_pictures.size() + 1;
    picture.createdAt = createdAt(picture.id);
    m_pictures.append(picture);
}

CatalogLibrary CatalogLibrary::builtIn()
{
    CatalogLibrary lib;
    const auto drawings = LineArt::builtIns();
    for (int i = 0; i < drawings.size(); ++i) {
        CatalogPicture p;
        // Numbered as add does it, so that picture() works on these as well.
        p.id = i + 1;
        p.key = QString::fromLatin1(drawings[i].key);
        p.name = QString::fromUtf8(drawings[i].name);
        p.nameVi = QString::fromUtf8(drawings[i].nameVi);
        p.builtin = i;
        p.createdAt = createdAt(p.id);
        lib.m_pictures.append(p);
    }
    lib.buildBooks();
    return lib;
}

const CatalogPicture *CatalogLibrary::picture(qint64 id) const
{
    // Id 0, used for "no cover", ends here too. The pointer returned points into the list and
    // holds as long as the library lives and its list is unchanged.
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
    // Ids start out ascending and the sort is stable, so pictures with equal hashes stay in id
    // order.
    std::stable_sort(ids.begin(), ids.end(), [this](qint64 a, qint64 b) {
        const CatalogPicture *pa = picture(a), *pb = picture(b);
        if (pa->outlined != pb->outlined)
            return pa->outlined;
        // Hashing the key alone means that adding pictures or changing a title leaves the relative
        // order of the others as it was.
        return stableHash(pa->key) < stableHash(pb->key);
    });
    return ids;
}

QList<qint64> CatalogLibrary::search(const QString &text) const
{
    // Text that is empty after trimming is contained in every title, so it returns the whole
    // library by title; buildBooks uses this for its A to Z book.
    const QString needle = text.trimmed();
    QList<const CatalogPicture *> hits;
    for (const auto &p : m_pictures) {
        if (p.name.contains(needle, Qt::CaseInsensitive) || p.nameVi.contains(needle, Qt::CaseInsensitive) ||
            p.key.contains(needle, Qt::CaseInsensitive))
            hits.append(&p);
    }
    // A fixed English collation, so that the order of titles doesn't follow the locale of the
    // machine.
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
    // One counter numbers both lists, so an id occurs in at most one of them.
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

// Returns the id rather than a reference, because a later append may move the books in memory.
qint64 CatalogLibrary::addBook(const QString &title, const QString &titleVi, qint64 cover, bool top)
{
    CatalogBook b;
    b.id = m_nextBookId++;
    b.title = title;
    b.titleVi = titleVi;
    b.coverPictureId = cover;
    // Book ids are shifted back to count from 1: 9001 gives createdAt(1), 2024-01-02.
    b.createdAt = createdAt(b.id - firstBookId + 1);
    (top ? m_topBooks : m_entryBooks).append(b);
    return b.id;
}

// Each part first adds its top book and then hangs entries on that book's id. It appends to the
// lists without clearing them, so it must run once per library.
void CatalogLibrary::buildBooks()
{
    // The id must come from an entry book just added, as reaching the end is undefined behaviour.
    // The reference holds only until the next entry book is appended.
    auto entryBook = [this](qint64 id) -> CatalogBook & {
        for (auto &b : m_entryBooks) {
            if (b.id == id)
                return b;
        }
        Q_UNREACHABLE();
    };
    auto addEntry = [&](qint64 topId, const QString &title, const QString &titleVi,
                        const QList<qint64> &pics) {
        // Keeps empty entries out of the books and makes pics.first() below valid.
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
        // mid() stops at the end of the list, so 20 pictures make parts of 8, 8 and 4.
        for (int i = 0, part = 1; i < byName.size(); i += entrySize, ++part) {
            const QList<qint64> pics = byName.mid(i, entrySize);
            const QString first = picture(pics.first())->name, last = picture(pics.last())->name;
            const QString firstVi = picture(pics.first())->nameVi, lastVi = picture(pics.last())->nameVi;
            // The part number is filled in first, then both titles in one call, so a "%3" within
            // the first title is not taken for a placeholder.
            addEntry(top, QStringLiteral("Part %1: %2 – %3").arg(part).arg(first, last),
                     QStringLiteral("Phần %1: %2 – %3").arg(part).arg(firstVi, lastVi), pics);
        }
    }
    // 2. Series: pictures sharing a name prefix ("worldmap_africa", "worldmap_europe"...).
    {
        QMap<QString, QList<qint64>> series;
        for (const auto &p : m_pictures)
            if (!p.outlined)
                series[seriesOf(p.key)].append(p.id);
        QList<QPair<QString, QList<qint64>>> groups;
        for (auto it = series.cbegin(); it != series.cend(); ++it) {
            // A single picture makes no series: "car" and "car2" form one, while a lone
            // "jigsaw_3x3" is left to the other books.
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
    // 3. A book for each category of clip art, an entry for each shelf
    //    (its pictures directly in the category: an entry of its own name).
    {
        // Clip art from different folders merges here when category and shelf have the same names.
        QMap<QString, QMap<QString, QList<qint64>>> categories;
        for (const auto &p : m_pictures)
            if (p.outlined)
                categories[p.category][p.shelf].append(p.id);
        for (auto c = categories.cbegin(); c != categories.cend(); ++c) {
            const QString title = titleFromKey(c.key());
            // Lists exist here only because a picture was appended to them, so both first() calls
            // are valid. An empty shelf name sorts first, so pictures directly in the category
            // supply the cover when there are some.
            const qint64 top = addBook(title, categoryVi(c.key()), c.value().first().first(), true);
            for (auto shelf = c.value().cbegin(); shelf != c.value().cend(); ++shelf) {
                const QString name = shelf.key().isEmpty() ? title : titleFromKey(shelf.key());
                const QString nameVi = shelf.key().isEmpty() ? categoryVi(c.key()) : name;
                addEntry(top, name, nameVi, shelf.value());
            }
        }
    }
    // 4. Picks.
    {
        // A library of fewer than 12 pictures simply gives shorter picks; with none at all the
        // book has no cover and no entries.
        const QList<qint64> popular = popularOrder().mid(0, picksSize);
        const QList<qint64> newest = newestOrder().mid(0, picksSize);
        const qint64 top =
            addBook(QStringLiteral("Picks of the week"), QStringLiteral("Tuyển chọn trong tuần"),
                    popular.isEmpty() ? 0 : popular.first(), true);
        addEntry(top, QStringLiteral("Most popular"), QStringLiteral("Phổ biến nhất"), popular);
        addEntry(top, QStringLiteral("Newest"), QStringLiteral("Mới nhất"), newest);
    }
}
