// The local catalog on a clip-art collection (pictures in category
// folders): its coloring pages chosen, served as their outlines, a book per
// category and a shelf per subfolder, shown before the other pages, and the
// verdicts kept between starts. Where Debian's openclipart-svg is
// installed, it serves enough pages, and none that the app's own test of
// clean line art turns down.
#include "catalog_server/catalog_library.h"
#include "catalog_server/line_art.h"
#include "catalog_server/local_catalog_service.h"
#include "painter/fill/line_analysis.h"
#include "painter/pages/scan_cleanup.h"
#include "platform/network_image_loader.h"
#include "support/test_support.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>

namespace {
// The test that reads this folder is skipped where it doesn't exist.
const QString openClipArt = QStringLiteral("/usr/share/openclipart/svg");

// Line art as clip art draws it: black outlines around coloured fills.
QByteArray outlinedDrawing(const char *fill)
{
    // `fill` goes into the square's style as it stands, so it can be a colour or a reference such
    // as url(#shine), which nothing in the drawing defines. The circles' fills are fixed, and the
    // checks on the served page rely on the yellow circle's place at (70, 80).
    return QByteArray(
               R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200" width="200" height="200">)"
               R"(<rect x="20" y="20" width="160" height="160" style="fill:)") +
           fill +
           R"(;stroke:#000000;stroke-width:4"/>)"
           R"(<circle cx="70" cy="80" r="30" fill="#ffcc00" stroke="black" stroke-width="4"/>)"
           R"(<circle cx="130" cy="80" r="30" fill="#3366ff" stroke="black" stroke-width="4"/>)"
           R"(<path d="M50 140 Q100 180 150 140" fill="none" stroke="#202020" stroke-width="4"/></svg>)";
}

// QVERIFY returns from the function it stands in, so this has to stay void. A file that can't be
// opened marks the test as failed but ends just this call.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A clip-art collection: two categories, one with a shelf; pages, a copy of
// a page on another shelf, and pictures that are no pages.
QString makeCollection(const QString &name)
{
    // Seven files result: three drawings that differ in their fill, a byte-for-byte copy of the
    // owl, and three pictures to be turned down. Both tests rely on these numbers and names, so a
    // file added here changes their expected lists and the count of cached verdicts.
    const QDir root(TestSupport::freshDir(name));
    write(root.filePath("animals/cat.svg"), outlinedDrawing("#ff8800"));
    write(root.filePath("animals/birds/owl.svg"), outlinedDrawing("#ffffff"));
    write(root.filePath("animals/owl.svg"), outlinedDrawing("#ffffff"));
    write(root.filePath("food/apple.svg"), outlinedDrawing("url(#shine)"));
    // Holds an embedded picture beside an outline that alone could pass for line art.
    write(
        root.filePath("food/photo.svg"),
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><image href="data:image/png;base64,AA=="/>)"
        R"(<rect width="10" height="10" fill="none" stroke="black"/></svg>)");
    // A solid black disc with no outline. The cache test later flips the verdict on this file.
    write(root.filePath("food/blot.svg"),
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><circle cx="50" cy="50" r="45" )"
          R"(fill="#000000"/></svg>)");
    // An outline with text in it.
    write(root.filePath("food/sign.svg"),
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect x="5" y="5" width="90" )"
          R"(height="90" fill="none" stroke="black"/><text x="20" y="50">OPEN</text></svg>)");
    return root.absolutePath();
}

// Looks the ids up without a check for a missing picture, so they must come from this same
// library.
QStringList keysOf(const CatalogLibrary &library, const QList<qint64> &ids)
{
    QStringList keys;
    for (const qint64 id : ids)
        keys << library.picture(id)->key;
    return keys;
}
} // namespace

// Qt Test runs initTestCase() first and then the other private slots in order. Each test makes its
// own folders and library or service; the network manager is the one thing they share.
class TestClipArtCatalog : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_net;

    // Fetches a URL and blocks until the reply is finished. The inner loop keeps events running
    // meanwhile, which a server living in this process needs in order to answer. deleteLater()
    // takes effect only once control is back in an event loop, so reading the body after it still
    // works.
    QByteArray get(const QString &url)
    {
        QNetworkReply *reply = m_net.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        return reply->readAll();
    }

private slots:
    // Turns off Qt's log messages on SVG files, which would otherwise mix with the test's output.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("qt.svg=false")); }

    // Follows one small collection from the folders to the pictures a client receives: the
    // library's list first, then the books and shelves over HTTP, and last the pixels of one page.
    void collectionBecomesBooksOfColoringPages()
    {
        const QString collection = makeCollection(QStringLiteral("clip-art"));
        const QString starters = TestSupport::freshDir(QStringLiteral("starters"));
        QImage ring(200, 160, QImage::Format_RGB32);
        ring.fill(Qt::white);
        {
            // The scope ends the painter before the image is saved.
            QPainter p(&ring);
            p.setPen(QPen(Qt::black, 4));
            p.drawEllipse(QRect(40, 30, 120, 100));
        }
        QVERIFY(ring.save(QDir(starters).filePath("ring.png")));

        // The starters come first, and the pictures are numbered from 1 in the order listed below:
        // the ring is 1, the owl 2, the cat 3 and the apple 4. The ids used further on depend on
        // it.
        LocalCatalogService service({starters, collection},
                                    TestSupport::freshDir(QStringLiteral("verdicts")) + "/verdicts.tsv");
        QVERIFY2(service.isValid(), qPrintable(service.errorString()));
        QVERIFY(service.listen());
        const CatalogLibrary &library = service.library();
        QStringList keys;
        for (const CatalogPicture &p : library.pictures())
            keys << p.key;
        // The owl once, from its shelf; no photo, blot or sign.
        QCOMPARE(keys, (QStringList{"ring", "animals/owl", "animals/cat", "food/apple"}));
        // The key names just the category and the file, so both owls would be "animals/owl"; the
        // shelf shows that the copy in the subfolder was the one kept.
        QCOMPARE(library.picture(2)->shelf, QString("birds"));
        // The clip art first.
        QCOMPARE(keysOf(library, library.newestOrder()).last(), QString("ring"));
        // The ring has the lowest id yet comes last in both orders, so these follow more than the
        // order of the folders.
        QCOMPARE(keysOf(library, library.popularOrder()).last(), QString("ring"));

        // A book a category (in Vietnamese too), a shelf an entry.
        const QJsonArray books = QJsonDocument::fromJson(get(service.origin() + "/vi/api/v1/coloring_books"))
                                     .object()["coloring_books"]
                                     .toArray();
        // Keyed by the Vietnamese titles, since the address asked for starts with /vi. The ids
        // serve for the request without it further down.
        QHash<QString, qint64> bookIds;
        for (const QJsonValue &b : books)
            bookIds.insert(b["name"].toString(), b["id"].toInteger());
        // Must come before the ids are used: value() gives 0 for a missing title, and the next
        // request would ask for a book 0.
        QVERIFY2(bookIds.contains(QString::fromUtf8("Động vật")) &&
                     bookIds.contains(QString::fromUtf8("Đồ ăn")),
                 qPrintable(QStringList(bookIds.keys()).join('|')));
        const QJsonArray shelves =
            QJsonDocument::fromJson(get(service.origin() + "/api/v1/coloring_books/" +
                                        QString::number(bookIds.value(QString::fromUtf8("Động vật")))))
                .object()["coloring_books"]
                .toArray();
        QStringList shelfNames;
        for (const QJsonValue &e : shelves)
            shelfNames << e["name"].toString();
        // Asked for without /vi, so the names are English. The category itself is the first entry,
        // followed by its subfolder.
        QCOMPARE(shelfNames, (QStringList{"Animals", "Birds"}));

        // Served as outlines: black lines on transparency, the fills gone.
        const NetworkImageLoader::Decoded cat = NetworkImageLoader::decode(
            get(service.origin() + "/static/coloring/3.png"), NetworkImageLoader::instance()->maxPixels());
        QVERIFY2(!cat.image.isNull(), qPrintable(cat.error));
        // Without premultiplied alpha, so the colours checked below are not darkened by
        // transparency.
        const QImage page = cat.image.convertToFormat(QImage::Format_ARGB32);
        // Samples one pixel in nine. Half-transparent ones at the smoothed line edges are passed
        // over; the rest must be dark and nearly grey. The cat's orange, #ff8800, has a saturation
        // and value of 255 and would fail at once, while the #202020 curve passes.
        int opaque = 0;
        for (int y = 0; y < page.height(); y += 3)
            for (int x = 0; x < page.width(); x += 3) {
                const QColor c = page.pixelColor(x, y);
                if (c.alpha() > 128) {
                    ++opaque;
                    QVERIFY2(c.saturation() < 40 && c.value() < 120, qPrintable(c.name(QColor::HexArgb)));
                }
            }
        // An empty page would pass the loop above without a single check.
        QVERIFY(opaque > 100);
        // The circle's centre (70, 80) lies 20 above the middle of the 200-unit drawing. Both
        // offsets scale with the page's width, as the drawing spans the width and is centred in
        // the height. On a page of 1000 x 1400 the point is (350, 600).
        const QPoint insideYellow(page.width() * 70 / 200, page.height() / 2 - page.width() * 20 / 200);
        QCOMPARE(page.pixelColor(insideYellow).alpha(), 0);
        QVERIFY(ScanCleanup::isCleanLineArt(page));
    }

    // The verdicts come from the cache while a file is unchanged (a verdict
    // changed in the cache shows), and are made anew when it changes.
    void verdictsAreKeptUntilAFileChanges()
    {
        const QString collection = makeCollection(QStringLiteral("clip-art-kept"));
        const QString cache = TestSupport::freshDir(QStringLiteral("verdicts-kept")) + "/verdicts.tsv";
        // Builds a new library from the same folder and cache each time, as a fresh start would.
        auto keys = [&] {
            QStringList out;
            const CatalogLibrary library = CatalogLibrary::fromFolders({collection}, cache);
            for (const CatalogPicture &p : library.pictures())
                out << p.key;
            return out;
        };
        QCOMPARE(keys(), (QStringList{"animals/owl", "animals/cat", "food/apple"}));
        QFile file(cache);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray kept = file.readAll();
        file.close();
        // One line for each file judged, the refused ones included: seven files less the copy make
        // six.
        QCOMPARE(kept.count('\n'), 6); // the owl's copy is not judged
        const qsizetype blot = kept.indexOf("/food/blot.svg");
        QVERIFY(blot > 0);
        // Steps back to the start of the blot's line; if it were the first, lastIndexOf() would
        // give -1 and the start would be 0.
        const qsizetype lineStart = kept.lastIndexOf('\n', blot) + 1;
        // The cut ends inside the path, so the last field is just the path's beginning, and
        // joining with tabs puts the line back together. Field 3 holds the verdict, "0" for
        // refused.
        QList<QByteArray> fields = kept.mid(lineStart, blot - lineStart).split('\t');
        // Also proves that there is a fourth field before it is written to: value() is harmless on
        // a short list, the index below is not.
        QCOMPARE(fields.value(3), QByteArray("0"));
        fields[3] = "1";
        kept.replace(lineStart, blot - lineStart, fields.join('\t'));
        // WriteOnly empties the file first, so it holds exactly the edited text once closed.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept);
        file.close();
        // A solid disc can be listed only because the edited verdict was believed; judged again,
        // it would have stayed out.
        QCOMPARE(keys(), (QStringList{"animals/owl", "animals/cat", "food/apple", "food/blot"}));

        QFile blotFile(QDir(collection).filePath("food/blot.svg"));
        // setFileTime() needs an open file, and ReadWrite opens it without emptying it.
        QVERIFY(blotFile.open(QIODevice::ReadWrite));
        // The content stays the same and the time goes back by a minute, so a check that looked
        // only for newer files would miss this change.
        QVERIFY(blotFile.setFileTime(blotFile.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                                     QFileDevice::FileModificationTime));
        blotFile.close();
        // The edited "1" no longer counts, and the blot is refused again.
        QCOMPARE(keys(), (QStringList{"animals/owl", "animals/cat", "food/apple"}));
    }

    void openClipArtServesEnoughColoringPages()
    {
        // QSKIP leaves the test here and reports it as skipped, not failed.
        if (!QDir(openClipArt).exists())
            QSKIP("openclipart-svg is not installed");
        LocalCatalogService service({openClipArt},
                                    TestSupport::freshDir(QStringLiteral("oc")) + "/verdicts.tsv");
        QVERIFY2(service.isValid(), qPrintable(service.errorString()));
        const CatalogLibrary &library = service.library();
        QList<CatalogPicture> pages;
        for (const CatalogPicture &p : library.pictures())
            if (p.outlined)
                pages << p;
        QVERIFY2(pages.size() >= 300, qPrintable(QString::number(pages.size())));
        // Books that hold clip-art pages.
        int books = 0;
        // Counts a top book when the first picture of its first entry is outlined. The two titles
        // ruled out are named for a mix of pictures, not a category. Testing for an empty list
        // first keeps first() from being called on one.
        for (const CatalogBook &top : library.topBooks()) {
            int held = 0;
            for (const qint64 entry : top.entries)
                held += int(library.book(entry)->pictures.size());
            books += !top.entries.isEmpty() &&
                     library.picture(library.book(top.entries.first())->pictures.first())->outlined &&
                     held > 0 && top.title != QLatin1String("Everything, A to Z") &&
                     top.title != QLatin1String("Picks of the week");
        }
        QVERIFY2(books >= 8, qPrintable(QString::number(books)));

        // Every page as served: lines on transparency, clean line art on
        // white too, with regions to fill.
        const QList<QString> refused = QtConcurrent::blockingMapped(pages, [](const CatalogPicture &p) {
            // Runs on several threads at once, and the lambda must return a string, so it can't
            // use the QVERIFY macros. It returns the path of a page that fails and an empty string
            // for one that passes.
            const QImage image =
                LineArt::render(p.sourcePath, -1, LocalCatalogService::coloringSize, nullptr, true);
            // The null test comes first, so a page that could not be drawn is refused without
            // being examined.
            if (image.isNull() || !ScanCleanup::isCleanLineArt(image) ||
                !ScanCleanup::isCleanLineArt(LineArt::onWhite(image)))
                return p.sourcePath;
            const auto analysis = LineAnalysis::analyze(image);
            const auto &regions = analysis->regions(LineAnalysis::kDefaultGapClosing);
            // At least three regions must each cover a thousandth of the picture; for 1000 x 1400
            // pixels that is 1400 pixels. Smaller ones are not counted.
            int sizeable = 0;
            for (const auto area : regions.area)
                sizeable += area >= image.width() * image.height() / 1000;
            return sizeable >= 3 ? QString() : p.sourcePath;
        });
        // Gathers the failures so that one message names all of them, rather than stopping at the
        // first.
        QStringList named;
        for (const QString &r : refused)
            if (!r.isEmpty())
                named << r;
        QVERIFY2(named.isEmpty(), qPrintable(named.join(", ")));

        // Served: the newest pages are clip art.
        QVERIFY(service.listen());
        const QJsonArray newest = QJsonDocument::fromJson(get(service.origin() + "/api/v1/coloring_images"))
                                      .object()["coloring_images"]
                                      .toArray();
        // Without this an empty answer would pass, as the loop would have nothing to check.
        QVERIFY(!newest.isEmpty());
        for (const QJsonValue &v : newest)
            QVERIFY(library.picture(v["id"].toInteger())->outlined);
    }
};

QTEST_MAIN(TestClipArtCatalog)
#include "tst_clip_art_catalog.moc"
