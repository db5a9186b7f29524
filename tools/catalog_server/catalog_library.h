#pragma once
// What the local catalog publishes: the pictures found in a folder (or a few
// drawn by the service itself) and the coloring books built over them. Only
// file names are read here, so building a library is fast; the pictures are
// rendered later, on demand (see line_art.h).
#include <QList>
#include <QSize>
#include <QString>

struct CatalogPicture {
    qint64 id = 0;
    QString key;        // file base name or built-in name, e.g. "bald_eagle"
    QString name;       // English title, e.g. "Bald eagle"
    QString nameVi;     // Vietnamese title (built-in drawings only; else the English one)
    QString sourcePath; // empty for built-in drawings
    int builtin = -1;   // index of the built-in drawing
    QString createdAt;
    // The folder of a collection it was found in ("animals") and the one
    // below that ("birds"); empty for a folder of pictures without them.
    QString category;
    QString shelf;
    // Clip art: served as its outlines (LineArt::outlineSvg).
    bool outlined = false;
};

// A book of the book list holds entries; an entry holds pictures.
struct CatalogBook {
    qint64 id = 0;
    QString title;
    QString titleVi;
    qint64 coverPictureId = 0; // 0: no cover
    QList<qint64> entries;     // top-level books: ids of their entry books
    QList<qint64> pictures;    // entry books: ids of their pictures
    QString createdAt;
};

class CatalogLibrary {
public:
    // Scans `folder` for line-art sources (.svg, .png); with an empty folder,
    // uses the built-in drawings. Colour backdrops ("<name>-back.*") are
    // skipped, and a name found both as SVG and PNG is taken from the SVG.
    static CatalogLibrary fromFolder(const QString &folder, QString *error = nullptr);
    // Several folders at once. A folder whose pictures lie in subfolders is
    // a clip-art collection: its subfolders are its categories (a book
    // each), and only its pictures that are coloring pages are taken
    // (LineArt::isColoringPage), served as their outlines. The verdicts are
    // kept in `verdictCache` (a file; none: every start judges again).
    static CatalogLibrary fromFolders(const QStringList &folders, const QString &verdictCache,
                                      QString *error = nullptr);
    static CatalogLibrary builtIn();

    // Where the service keeps its verdicts by default.
    static QString defaultVerdictCache();

    const QList<CatalogPicture> &pictures() const { return m_pictures; }
    const CatalogPicture *picture(qint64 id) const;

    // Newest first (clip art, the line art of collections, before the rest).
    QList<qint64> newestOrder() const;
    // A stable order unrelated to the names ("most colored"), clip art first.
    QList<qint64> popularOrder() const;
    // Pictures whose title or key contains `text` (case-insensitive), by title.
    QList<qint64> search(const QString &text) const;

    const QList<CatalogBook> &topBooks() const { return m_topBooks; }
    const CatalogBook *book(qint64 id) const;
    bool isTopBook(qint64 id) const;

    static constexpr qint64 firstBookId = 9001;
    // The size pages are served at (LocalCatalogService::coloringSize).
    static constexpr QSize servedSize{1000, 1400};

private:
    void add(CatalogPicture picture);
    void buildBooks();
    qint64 addBook(const QString &title, const QString &titleVi, qint64 cover, bool top);

    QList<CatalogPicture> m_pictures;
    QList<CatalogBook> m_topBooks;
    QList<CatalogBook> m_entryBooks;
    qint64 m_nextBookId = firstBookId;
};
