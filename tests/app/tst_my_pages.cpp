// Pages of one's own: real files opened through each way in (openFiles, a
// drop on the window, a paste), shown and colored on the coloring screen,
// saved and reopened as one draft, kept in My pages across a restart; a
// scanned page cleaned before it is shown; bad files refused with a notice
// naming them, nothing written. An SVG document or a PDF page prints its
// lines from that source, crisp on a 600 dpi sheet.
#include "app/app_frame.h"
#include "app/modules/draft_image/bindings/draft_image_binding.h"
#include "app/modules/draft_image/views/draft_image_view.h"
#include "app/modules/draft_image/views/draft_tile_model.h"
#include "app/modules/my_pages/bindings/my_pages_binding.h"
#include "app/modules/my_pages/page_opener.h"
#include "app/modules/my_pages/views/my_page_tile_model.h"
#include "app/modules/my_pages/views/my_pages_view.h"
#include "app/modules/print/page_print_dialog.h"
#include "app/modules/widgets/delete_question_dialog.h"
#include "app/modules/pdf_book/views/pdf_book_screen.h"
#include "app/modules/print/coloring_print.h"
#include "app/modules/print/page_print_dialog.h"
#include "app/modules/print/print_blank_page.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/leave_dialog.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "app/providers/my_pages_store.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "platform/pages/page_id.h"
#include "support/app_texts.h"
#include "support/draft_rows.h"
#include "support/pdf_files.h"
#include "support/scanned_page.h"
#include "support/large_pages.h"
#include "support/line_sheets.h"
#include "support/test_support.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {
// The page's drawing, in fractions of the page: a ring, filled at its
// centre in the tests, and its line at the left.
const QPointF kRingCentre(0.3, 0.5);
constexpr qreal kRingRadius = 0.2; // of the width
// On the ring's left edge, level with its centre: 0.3 - 0.2 = 0.1 of the width. On a page 1000
// wide the line is 10 px thick there and covers x 95 to 105, so a sample at 100 lands in its
// middle.
const QPointF kOnLine(0.1, 0.5);
// Well clear of the ring: on a 1000 x 800 page this is (800, 120), about 573 px from the centre at
// (300, 400), while the radius is 200.
const QPointF kOutside(0.8, 0.15);

// Radius and pen both scale with the width, so the same fractions hit line, inside and outside
// whatever the surface: 1000 px wide gives a 200 px radius and a 10 px line. The height only
// places the centre.
void drawRing(QPainter &p, QSizeF size)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, size.width() / 100));
    p.setBrush(Qt::NoBrush);
    const qreal r = kRingRadius * size.width();
    p.drawEllipse(QPointF(kRingCentre.x() * size.width(), kRingCentre.y() * size.height()), r, r);
}

QImage ringPicture(QSize size = {1000, 800})
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the white paper has to be laid down before the
    // ring is drawn.
    image.fill(Qt::white);
    QPainter p(&image);
    drawRing(p, size);
    return image;
}

// A quality of -1 leaves the choice to Qt's writer for that format. Page ids are taken from the
// encoded bytes, so a test that needs the id computes it from the same array it writes to disk.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

QByteArray ringSvg()
{
    return QByteArrayLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='800' "
                             "viewBox='0 0 1000 800'><circle cx='300' cy='400' r='200' fill='none' "
                             "stroke='black' stroke-width='10'/></svg>");
}

// A vector PDF of three pages, each with the ring; the pages differ in a
// mark so that their files differ by page.
QByteArray ringPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // 250 x 200 mm has the 5:4 shape of the 1000 x 800 picture, so the ring takes the same place
    // in fractions of the page in every format.
    writer.setPageSize(QPageSize(QSizeF(250, 200), QPageSize::Millimeter));
    // Without margins the writer's width and height span the whole sheet. With them, the drawing's
    // fractions would be of a smaller area than the page that is later shown.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    QPainter p(&writer);
    for (int page = 0; page < 3; ++page) {
        // Starting the painter already begins page one, so a new page is asked for only from the
        // second round on; otherwise the book would open with a blank page.
        if (page > 0)
            writer.newPage();
        const QSizeF size(writer.width(), writer.height());
        drawRing(p, size);
        // The number sits at 0.7 of the width, right of the ring, which ends at 0.3 + 0.2 = 0.5,
        // so it disturbs neither the fill nor the sampled points.
        p.drawText(QPointF(size.width() * 0.7, size.height() * 0.9), QString::number(page + 1));
    }
    // Ending the painter completes the PDF in the buffer, so this must come before the bytes are
    // returned.
    p.end();
    return bytes;
}

// Returns the full path, or an empty string when the file can't be opened or is written short;
// tests check for that. Empty bytes are a valid input: 0 written equals size 0, and an empty file
// is left on disk.
QString write(const QString &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A PNG whose header claims `size`, its CRC made right, and nothing after.
quint32 crc32(const QByteArray &data)
{
    // The CRC-32 that PNG chunks use: the register starts with all bits set and is inverted at the
    // end. It takes each byte through eight single-bit steps, with no table, which is enough for
    // the 17 bytes it is given here.
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data) {
        c ^= quint8(ch);
        // The term 0 - (c & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit. With c = 1 the step gives 0 ^ 0xEDB88320;
        // with c = 2 it gives just 1.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}
// Takes a real 64 x 64 PNG and overwrites only the size in its header. The picture data behind it
// remains that of the small page, so the file is tiny whatever size it claims.
QByteArray pngClaiming(QSize size)
{
    QByteArray png = encoded(ringPicture({64, 64}), "PNG");
    // Signature (8), length (4), "IHDR" (4), then width and height.
    auto put = [&](int at, quint32 v) {
        // PNG stores numbers with the highest byte first: 40000 is 0x9C40 and goes in as 00 00 9C
        // 40.
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put(16, quint32(size.width()));
    put(20, quint32(size.height()));
    // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes from offset 12, and is
    // stored right behind them at 12 + 17 = 29. It has to follow both size writes, since it is
    // computed over them; with a wrong checksum a reader could refuse the file for that and not
    // for its size.
    put(29, crc32(png.mid(12, 17)));
    return png;
}

// An SVG document whose drawing is a picture embedded in it.
QByteArray svgWithEmbeddedPicture()
{
    // The picture travels inside the document as a base64 data URI, so the SVG needs no second
    // file beside it.
    return "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='800'><image width='1000' "
           "height='800' href='data:image/png;base64," +
           TestSupport::pngOf(ringPicture()).toBase64() + "'/></svg>";
}

// The ring in white on transparency, as drawn for a dark background.
QByteArray whiteRingOnTransparency()
{
    // The format needs an alpha channel: with the paper fully transparent and the line white, only
    // alpha tells the two apart.
    QImage image(1000, 800, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 10));
    const qreal r = kRingRadius * 1000;
    p.drawEllipse(QPointF(kRingCentre.x() * 1000, kRingCentre.y() * 800), r, r);
    p.end();
    return TestSupport::pngOf(image);
}

// A photographed page saved as a PDF: the photo fills its one page.
QByteArray scannedPagePdf()
{
    const QImage photo = QImage::fromData(ScannedPage::jpeg(QColor(236, 226, 200), 0.65));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one writer unit is one point, and the page size below is given in points, so the
    // page measures as many units as the photo's nominal size has pixels.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    writer.setPageSize(QPageSize(QSizeF(ScannedPage::size), QPageSize::Point));
    QPainter p(&writer);
    p.drawImage(QRectF(0, 0, writer.width(), writer.height()), photo);
    p.end();
    return bytes;
}

QList<MyPage> storedPages(const QString &path)
{
    // A store of its own over the same file: what a restarted app reads.
    DraftImageProvider fresh(path);
    // Reads from a second provider on the same file, so the answer holds only what has really
    // reached the disk, not what the running app's provider may have in memory. Some tests poll
    // this, as a page is stored after it is shown.
    return TestSupport::await(fresh.myPages().list());
}

QByteArray storedThumbnail(const QString &path, qint64 id)
{
    DraftImageProvider fresh(path);
    const QList<MyPageThumbnail> found = TestSupport::await(fresh.myPages().thumbnails({id}));
    // No row for the id gives an empty array, the same answer as a row with an empty thumbnail;
    // callers only ask whether there is one.
    return found.isEmpty() ? QByteArray() : found.first().png;
}
} // namespace

// Each test runs in a fresh AppFrame made by init, over the one shared DraftImageProvider::db(),
// which init empties first. Tests bring a page in through openBy or the PageOpener directly, then
// judge the outcome by the router's current page, by sampled pixels, and by what a separate
// provider reads from the database file.
class TestMyPages : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFrame> m_frame;
    // Folder for the files of the current test, set again by init, so it has no useful value while
    // a _data function runs.
    QString m_dir;

    Router *router() { return m_frame->screens()->router(); }
    PageOpener *opener() { return m_frame->pageOpener(); }
    // Null whenever the page on top isn't a coloring screen, also when a question lies over one.
    // Tests use that null to see that a screen has been left.
    PaintWidget *screen() { return qobject_cast<PaintWidget *>(router()->currentPage()); }

    // Turns a fraction of the page into a pixel of the document's rendered picture. The size is
    // read anew for each call because the document takes its size from the painting area, not from
    // the file.
    static QPointF documentAt(PaintWidget *s, QPointF fraction)
    {
        const QSize size = s->document().renderPicture().size();
        return QPointF(fraction.x() * size.width(), fraction.y() * size.height());
    }
    // Goes from page fraction to document pixel to painter view position, so a click meets the
    // same spot of the page whatever scaling the view applies.
    static QPoint viewAt(PaintWidget *s, QPointF fraction)
    {
        return s->painterView()->toViewCoordinates(documentAt(s, fraction)).toPoint();
    }
    static QColor shownAt(PaintWidget *s, QPointF fraction)
    {
        // The whole screen: the page's lines lie over the painting view.
        const QImage shot = s->grab().toImage();
        // The sample point is in the painter view's coordinates while the shot is of the whole
        // screen, so it is mapped up first. The shot has device pixels: at a ratio of 2 the point
        // (100, 50) is read at (200, 100).
        const QPoint at = s->painterView()->mapTo(s, viewAt(s, fraction));
        return shot.pixelColor((QPointF(at) * shot.devicePixelRatio()).toPoint());
    }
    // Reads the document's own picture, not the widget, so an exact colour can be compared without
    // scaling or anything lying over the view.
    static QColor renderedAt(PaintWidget *s, QPointF fraction)
    {
        return s->document().renderPicture().pixelColor(documentAt(s, fraction).toPoint());
    }

    // Opens `path` the way `way` names and waits for the coloring screen.
    PaintWidget *openBy(const QString &way, const QString &path, const QByteArray &bytes)
    {
        // Both spies are set up before the file is handed over, since a signal sent before
        // openFiles returns would otherwise be lost.
        QSignalSpy opened(opener(), &PageOpener::pageOpened);
        QSignalSpy book(opener(), &PageOpener::bookOpened);
        if (way == QLatin1String("openFiles")) {
            opener()->openFiles({path});
        } else if (way == QLatin1String("drop")) {
            QMimeData data;
            // The data may live on the stack here: sendEvent delivers each event before it
            // returns, and both are sent inside this block.
            data.setUrls({QUrl::fromLocalFile(path)});
            const QPoint at(m_frame->width() / 2, m_frame->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_frame.get(), &enter);
            // A drop follows only where the drag was accepted. A window that refuses gives null
            // here, and the test fails on it.
            if (!enter.isAccepted())
                return nullptr;
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(m_frame.get(), &drop);
        } else {
            // Made on the heap because the clipboard takes ownership in setMimeData. The plain
            // picture goes in as image/png bytes with no path, so that way has no file name to
            // keep.
            auto *data = new QMimeData;
            if (way == QLatin1String("paste file"))
                data->setUrls({QUrl::fromLocalFile(path)});
            else
                data->setData(QStringLiteral("image/png"), bytes);
            QGuiApplication::clipboard()->setMimeData(data);
            QTest::keyClick(m_frame.get(), Qt::Key_V, Qt::ControlModifier);
        }
        // A PDF opens as a book of its pages: its first tile opens the first.
        if (!QTest::qWaitFor([&] { return !opened.isEmpty() || !book.isEmpty(); }, 60000))
            return nullptr;
        // Only bookOpened came, so the current page must be the book's screen. It has to be
        // exposed before the click, as its tiles need a laid-out grid to be hit.
        if (opened.isEmpty()) {
            auto *books = qobject_cast<PdfBookScreen *>(router()->currentPage());
            if (!books || !QTest::qWaitForWindowExposed(books->window()))
                return nullptr;
            QTest::mouseClick(books->grid()->viewport(), Qt::LeftButton, {}, books->grid()->tileRect(0).center());
            // The list is looked at before waiting: QSignalSpy::wait counts only signals that
            // arrive during the wait, so one sent by the click itself would otherwise cost the
            // full minute and end as a failure.
            if (opened.isEmpty() && !opened.wait(60000))
                return nullptr;
        }
        PaintWidget *s = screen();
        // Ready and laid out: the document takes the painting area's size.
        if (s && !QTest::qWaitFor(
                     [s] { return s->isContentReady() && s->isVisible() && !s->document().isNull(); }, 60000))
            return nullptr;
        return s;
    }

    // The tab's tiles, once listed with `count` rows and the thumbnails in
    // view read.
    MyPagesView *openTab(int count)
    {
        // Goes to the tab through its route, as the app does, so its binding runs too. Null is
        // returned when the page isn't the tab, the row count never becomes `count`, or the
        // thumbnails don't get ready in time.
        router()->toNamed(QStringLiteral("/my-pages"));
        auto *tab = qobject_cast<MyPagesView *>(router()->currentPage());
        if (!tab || !QTest::qWaitFor([&] { return tab->tiles()->rowCount() == count; }, 60000))
            return nullptr;
        if (!QTest::qWaitFor([&] { return tab->shownTilesReady(); }, 60000))
            return nullptr;
        return tab;
    }
    // The darker pixels in the part of tile `row` above its name, and in its name.
    static std::pair<int, int> inkOfTile(TileGridView *grid, int row)
    {
        const QImage shot = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect tile = grid->tileRect(row);
        // The name's band is counted up from the tile's bottom: 12 px of margin, one line of text
        // and 6 px of slack. With the bottom at 200 and a font 16 px high, the name starts at 166
        // and darker pixels above that count for the picture.
        const int nameTop = tile.bottom() - 12 - QFontMetrics(grid->font()).height() - 6;
        int picture = 0, name = 0;
        for (int y = tile.top(); y <= tile.bottom(); ++y)
            for (int x = tile.left(); x <= tile.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 110)
                    ++(y < nameTop ? picture : name);
        return {picture, name};
    }
    // The click goes to the viewport, which receives a scroll area's mouse events and whose
    // coordinates tileRect is used in throughout these tests.
    void rightClick(TileGridView *grid, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->tileRect(row).center());
    }
    // The print preview that opened, Blank chosen, with the page's lines in
    // it and none of `colour`; closed again.
    void checkBlankPreview(const QColor &colour)
    {
        PagePrintDialog *print = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((print = m_frame->findChild<PagePrintDialog *>()), 60000);
        QVERIFY(print->dialog()->isVisible());
        QCOMPARE(print->content(), PagePrintDialog::Content::Blank);
        auto *preview = print->dialog()->findChild<QPrintPreviewWidget *>();
        QVERIFY(preview);
        // Counts dark pixels, the page's lines, and pixels near `colour`, where the three channel
        // differences add up to less than 60. For the red (229, 57, 53), a slightly blended (220,
        // 60, 60) is 9 + 3 + 7 = 19 away and counts; white is 426 away and doesn't.
        auto counts = [&] {
            const QImage shot = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int dark = 0, coloured = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    dark += qGray(c.rgb()) < 80;
                    coloured += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                                    qAbs(c.blue() - colour.blue()) < 60;
                }
            return std::pair{dark, coloured};
        };
        // The preview fills in after the dialog shows, so the lines are waited for first. Only
        // then does the zero below mean anything: a preview still empty has none of the colour
        // either.
        QTRY_VERIFY_WITH_TIMEOUT(counts().first > 50, 20000);
        QCOMPARE(counts().second, 0);
        print->dialog()->close();
        // Waits until the dialog object is gone, not just hidden, since a later findChild would
        // find the old one again. The main window is then made active so that following clicks and
        // keys go to it.
        QTRY_VERIFY(!m_frame->findChild<PagePrintDialog *>());
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }

private slots:
    // Menu entries and dialog titles are compared as English text, such as "Remove page", so the
    // language is fixed before any window exists.
    void initTestCase() { TestSupport::useAppTextsInEnglish(); }

    void init()
    {
        m_dir = TestSupport::freshDir(QStringLiteral("my-pages"));
        // All tests share this database, so pages and drafts of the test before are removed and
        // each removal waited for. This comes before the frame is made, so that the app starts on
        // an empty store.
        DraftImageProvider &db = DraftImageProvider::db();
        for (const MyPage &p : TestSupport::await(db.myPages().list()))
            db.myPages().remove(p.id).waitForFinished();
        for (const DraftImage &d : TestSupport::await(db.getDraftList()))
            db.deleteDraftImage(d.id).waitForFinished();
        AppFrame::Settings settings;
        // Only the routes these tests visit by name, each with what builds its page and its
        // binding; the home page is a plain label and needs none.
        settings.routes = {{"/home", [] { return new QLabel("home"); }, nullptr},
                           {"/my-pages", [] { return new MyPagesView; }, std::make_shared<MyPagesBinding>()},
                           {"/draft-image", [] { return new DraftImageView; }, std::make_shared<DraftImageBinding>()}};
        m_frame = std::make_unique<AppFrame>(settings);
        m_frame->resize(900, 800);
        m_frame->start();
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->activateWindow();
        // The paste and print tests send key presses, which need an active window, so being
        // exposed alone isn't enough.
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
    }
    void cleanup() { m_frame.reset(); }

    void pageOpensColorsSavesAndComesBack_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isBook");
        // Where the page's lines print from.
        QTest::addColumn<int>("lines");
        const QByteArray png = encoded(ringPicture(), "PNG");
        // The kinds are carried as int, so the data table and QCOMPARE handle them without a
        // registered type. Pictures have no line source; an SVG and a PDF page keep theirs.
        const int picture = int(PageLineSource::Kind::None), svg = int(PageLineSource::Kind::Svg),
                  pdf = int(PageLineSource::Kind::Pdf);
        QTest::newRow("PNG, openFiles") << "openFiles" << "ring.png" << png << false << picture;
        QTest::newRow("JPEG, dropped") << "drop" << "ring.jpg" << encoded(ringPicture(), "JPEG", 92) << false
                                       << picture;
        QTest::newRow("SVG, file pasted") << "paste file" << "ring.svg" << ringSvg() << false << svg;
        QTest::newRow("PNG, picture pasted") << "paste picture" << "ring.png" << png << false << picture;
        QTest::newRow("PDF, openFiles") << "openFiles" << "rings.pdf" << ringPdf() << true << pdf;
        QTest::newRow("PDF, dropped") << "drop" << "rings.pdf" << ringPdf() << true << pdf;
    }
    void pageOpensColorsSavesAndComesBack()
    {
        QFETCH(QString, way);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isBook);
        QFETCH(int, lines);
        const QString path = write(m_dir, fileName, bytes);
        QVERIFY(!path.isEmpty());
        const QByteArray digest = PageId::fileDigest(bytes);
        // Ids come from the file's bytes, not its path, so every way in leads to the same page. In
        // a book the page drawn on and the entry in My pages differ: the first is made of the
        // digest and page index 0, the second of the digest alone. For a picture both are the
        // same.
        const qint64 pageId = isBook ? PageOpener::pdfPageId(digest, 0) : PageId::fromDigest(digest);
        const qint64 entryId = isBook ? PageOpener::bookId(digest) : pageId;

        PaintWidget *s = openBy(way, path, bytes);
        QVERIFY(s);
        QCOMPARE(s->imageId(), pageId);
        QCOMPARE(int(s->session()->lineSource().kind()), lines);
        // The page's lines on screen, its paper light.
        QVERIFY2(qGray(shownAt(s, kOnLine).rgb()) < 110, qPrintable(shownAt(s, kOnLine).name()));
        QVERIFY(qGray(shownAt(s, kRingCentre).rgb()) > 200);

        // A fill inside the ring colors it, and not outside.
        const QColor colour(0xE5, 0x39, 0x35);
        s->controller()->setFreeStyleColor(colour);
        s->fillButton()->click();
        // Choosing the tool starts an analysis of the page that isn't there at once; the click
        // waits for it so that the fill has the page's areas to work with.
        QTRY_VERIFY(s->painterView()->fillTool()->analysis());
        QTest::mouseClick(s->painterView(), Qt::LeftButton, {}, viewAt(s, kRingCentre));
        // An exact match is fair here: the centre is a full radius from the line, so no smoothed
        // edge pixel can mix into it.
        QCOMPARE(renderedAt(s, kRingCentre), colour);
        QCOMPARE(renderedAt(s, kOutside), QColor(Qt::white));

        // Saving finishes on this thread's loop: waited for, not blocked on.
        QFuture<void> saved = s->saveImageToDraft();
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 60000);
        QTRY_VERIFY(!s->hasChanges());
        router()->leave(s);
        // The old screen must be gone before the file is opened again, or openBy could hand back
        // the one still showing and prove nothing about the draft.
        QTRY_VERIFY(!screen());

        // Again, by the same way: the same page with its draft.
        s = openBy(way, path, bytes);
        QVERIFY(s);
        QCOMPARE(s->imageId(), pageId);
        // Nothing has been painted on this new screen, so the colour can only have come from the
        // saved draft.
        QCOMPARE(renderedAt(s, kRingCentre), colour);
        QVERIFY(qGray(shownAt(s, kOnLine).rgb()) < 110);
        QCOMPARE(int(s->session()->lineSource().kind()), lines);

        // One entry and one draft, found again after a restart.
        QList<qint64> drafts;
        for (const DraftImage &d : TestSupport::await(DraftImageProvider::db().getDraftList()))
            drafts.append(d.id);
        // The draft goes by the page's id, also for a book, whose entry has another id. Opening
        // the file twice must not have made a second draft.
        QCOMPARE(drafts, QList<qint64>{pageId});
        // Polled, since the entry is written apart from the page being shown. Two openings of the
        // same bytes must end as one row.
        QTRY_COMPARE(storedPages(DraftImageProvider::db().path()).size(), 1);
        const MyPage entry = storedPages(DraftImageProvider::db().path()).constFirst();
        QCOMPARE(entry.id, entryId);
        QCOMPARE(entry.isBook, isBook);
        QVERIFY(!storedThumbnail(DraftImageProvider::db().path(), entryId).isEmpty());
        if (way != QLatin1String("paste picture"))
            QCOMPARE(entry.name, fileName);

        // The stored bytes reopen it once the file is gone.
        router()->leave(s);
        QTRY_VERIFY(!screen());
        // With the file gone, openStored below can work only from the bytes kept in the database.
        QVERIFY(QFile::remove(path));
        QSignalSpy opened(opener(), &PageOpener::pageOpened);
        QSignalSpy book(opener(), &PageOpener::bookOpened);
        opener()->openStored(entryId, entry.name);
        if (isBook) {
            // A stored book opens as its book screen; its first tile, the page.
            QVERIFY(!book.isEmpty() || book.wait(60000));
            auto *books = qobject_cast<PdfBookScreen *>(router()->currentPage());
            QVERIFY(books);
            QTest::mouseClick(books->grid()->viewport(), Qt::LeftButton, {}, books->grid()->tileRect(0).center());
        }
        QVERIFY(!opened.isEmpty() || opened.wait(60000));
        // The first signal's first argument is the page id. A page reopened from the store must
        // get the id it had when opened from the file, or its draft would not be found.
        QCOMPARE(opened.constFirst().constFirst().toLongLong(), pageId);
    }

    // A picture dropped on the coloring screen: the same page stays; another
    // takes its place, once the drawing showing is saved, discarded or
    // left unchanged; cancelling the question stays on the drawing.
    void dropOnTheColoringScreen_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("drawn");
        // Empty where no question is expected: nothing is drawn, or the dropped file is the page
        // already showing, even though that one has unsaved changes.
        QTest::addColumn<QString>("answer");
        QTest::newRow("same file") << "same" << true << "";
        QTest::newRow("another, nothing drawn") << "other" << false << "";
        QTest::newRow("another, saved") << "other" << true << "save";
        QTest::newRow("another, discarded") << "other" << true << "discard";
        QTest::newRow("another, cancelled") << "other" << true << "cancel";
    }
    void dropOnTheColoringScreen()
    {
        QFETCH(QString, second);
        QFETCH(bool, drawn);
        QFETCH(QString, answer);
        const QByteArray first = encoded(ringPicture(), "PNG");
        QImage otherImage = ringPicture();
        // One changed pixel is enough for another digest and so another page, while the ring stays
        // where the sample points expect it.
        otherImage.setPixel(0, 0, qRgb(1, 2, 3));
        const QByteArray other = encoded(otherImage, "PNG");
        const QString firstPath = write(m_dir, QStringLiteral("first.png"), first);
        const QString otherPath = write(m_dir, QStringLiteral("other.png"), other);
        const qint64 firstId = PageId::fromDigest(PageId::fileDigest(first));
        const qint64 otherId = PageId::fromDigest(PageId::fileDigest(other));

        PaintWidget *s = openBy(QStringLiteral("drop"), firstPath, first);
        QVERIFY(s);
        // Turns null once the screen is deleted. A raw pointer would keep the old address, which
        // the next screen might be given, and the check that the two differ could then fail by
        // chance.
        QPointer<PaintWidget> showing(s);
        const QColor colour(0x43, 0xA0, 0x47);
        if (drawn) {
            s->controller()->setFreeStyleColor(colour);
            s->fillButton()->click();
            QTRY_VERIFY(s->painterView()->fillTool()->analysis());
            QTest::mouseClick(s->painterView(), Qt::LeftButton, {}, viewAt(s, kRingCentre));
            QVERIFY(s->hasChanges());
        }
        // The number of pages under the coloring screen. With a stack of 2 this is 1, and the
        // check below + 1 = 2 later shows that the new screen replaced the old one; had it been
        // pushed on top, the stack would be 3.
        const int below = router()->stackSize() - 1;

        // Made only after the first page has opened, so whatever it holds comes from the second
        // drop.
        QSignalSpy opened(opener(), &PageOpener::pageOpened);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(second == QLatin1String("same") ? firstPath : otherPath)});
        const QPoint at(m_frame->width() / 2, m_frame->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_frame.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_frame.get(), &drop);

        if (second == QLatin1String("same")) {
            // The opener reports the page even when it is the one showing, which gives the test a
            // moment to look: the same widget is still there and its unsaved fill is intact.
            QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), 60000);
            QCOMPARE(screen(), showing.data());
            QVERIFY(s->hasChanges());
            return;
        }
        if (drawn) {
            LeaveDialog *question = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((question = qobject_cast<LeaveDialog *>(router()->currentPage())), 60000);
            // The new page must wait for the answer; opening it before that would already have put
            // the drawing at risk.
            QVERIFY(opened.isEmpty());
            if (answer == QLatin1String("cancel")) {
                auto *cancel = question->findChild<QPushButton *>(QStringLiteral("cancel"));
                QVERIFY(cancel);
                QTest::mouseClick(cancel, Qt::LeftButton);
                QTRY_VERIFY(!router()->isDialogOpen());
                QCOMPARE(screen(), showing.data());
                // Cancelling is waited out by the dialog closing. Then the same screen must be on
                // top with its changes, and the dropped page must not have been opened at all.
                QVERIFY(s->hasChanges());
                QVERIFY(opened.isEmpty());
                return;
            }
            QTest::mouseClick(answer == QLatin1String("save") ? question->saveButton() : question->discardButton(),
                              Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty(), 60000);
        QCOMPARE(opened.constFirst().constFirst().toLongLong(), otherId);
        PaintWidget *next = screen();
        QVERIFY(next);
        QVERIFY(next != showing.data());
        QCOMPARE(next->imageId(), otherId);
        // In the place of the one before, not over it.
        QCOMPARE(router()->stackSize(), below + 1);
        QTRY_VERIFY(!router()->isDialogOpen());
        QTRY_VERIFY(next->isVisible());
        // What the window shows there is the new page.
        QWidget *atCentre = m_frame->childAt(m_frame->rect().center());
        // childAt gives the deepest widget at the point, usually something inside the screen, so a
        // descendant counts as well as the screen itself. It gives null where no child lies.
        QVERIFY(atCentre && (atCentre == next || next->isAncestorOf(atCentre)));
        // The first page's drawing was kept only when saved.
        QTRY_COMPARE(TestSupport::await(DraftImageProvider::db().getDraftList()).size(),
                     answer == QLatin1String("save") ? 1 : 0);
        if (answer == QLatin1String("save"))
            QCOMPARE(TestSupport::await(DraftImageProvider::db().getDraftList()).constFirst().id, firstId);
    }

    // The tab lists what was opened, newest first, with thumbnails and
    // names; a tap opens the page or the book; the tile menu prints a
    // picture blank and removes either; with nothing left, it says how
    // pages come in.
    void myPagesTabListsOpensPrintsAndRemoves()
    {
        const QByteArray png = encoded(ringPicture(), "PNG");
        const QByteArray pdf = ringPdf();
        const qint64 pictureId = PageId::fromDigest(PageId::fileDigest(png));
        const qint64 bookId = PageOpener::bookId(PageId::fileDigest(pdf));
        {
            QSignalSpy kept(opener(), &PageOpener::pageKept);
            QVERIFY(openBy(QStringLiteral("openFiles"), write(m_dir, QStringLiteral("ring.png"), png), png));
            // Waits until the picture is stored before the book is opened. The tab sorts by time,
            // so the order of the two entries must be settled.
            QTRY_COMPARE_WITH_TIMEOUT(kept.size(), 1, 60000);
            router()->leave(screen());
        }
        {
            QSignalSpy kept(opener(), &PageOpener::pageKept);
            QSignalSpy book(opener(), &PageOpener::bookOpened);
            opener()->openFiles({write(m_dir, QStringLiteral("rings.pdf"), pdf)});
            QTRY_VERIFY_WITH_TIMEOUT(!book.isEmpty() && !kept.isEmpty(), 60000);
            router()->leave(router()->currentPage());
        }

        MyPagesView *tab = openTab(2);
        QVERIFY(tab);
        QVERIFY(tab->grid()->isVisible());
        QCOMPARE(tab->tiles()->pageAt(0).id, bookId);
        QCOMPARE(tab->tiles()->pageAt(1).id, pictureId);
        QCOMPARE(tab->tiles()->index(0).data(MyPageTileModel::NameRole).toString(), QStringLiteral("rings.pdf"));
        // Both parts of each tile must have dark pixels. The limits are low on purpose: they tell
        // a drawn thumbnail and name from an empty tile, not how well they are drawn.
        for (int row = 0; row < 2; ++row) {
            const auto [picture, name] = inkOfTile(tab->grid(), row);
            QVERIFY2(picture > 30, qPrintable(QStringLiteral("tile %1: %2").arg(row).arg(picture)));
            QVERIFY2(name > 10, qPrintable(QStringLiteral("tile %1: %2").arg(row).arg(name)));
        }

        // A tap: the picture on the coloring screen, the book as its pages.
        QSignalSpy opened(opener(), &PageOpener::pageOpened);
        QTest::mouseClick(tab->grid()->viewport(), Qt::LeftButton, {}, tab->grid()->tileRect(1).center());
        QTRY_VERIFY_WITH_TIMEOUT(screen() && !opened.isEmpty(), 60000);
        QCOMPARE(screen()->imageId(), pictureId);
        router()->leave(screen());
        // The cast gives both sides the same type, which QCOMPARE needs.
        QTRY_COMPARE(router()->currentPage(), static_cast<QWidget *>(tab));
        // Opened last, so first now.
        QTRY_COMPARE(tab->tiles()->pageAt(0).id, pictureId);
        // The reopened picture has moved to row 0, so the book is now row 1. The tiles are left to
        // settle before the next tap, which aims at row 1 again but means the other entry.
        QTRY_VERIFY(tab->shownTilesReady());
        QSignalSpy book(opener(), &PageOpener::bookOpened);
        QTest::mouseClick(tab->grid()->viewport(), Qt::LeftButton, {}, tab->grid()->tileRect(1).center());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<PdfBookScreen *>(router()->currentPage()), 60000);
        router()->leave(router()->currentPage());
        QTRY_COMPARE(router()->currentPage(), static_cast<QWidget *>(tab));
        // Opening the book has swapped the rows once more: book 0, picture 1. The menu checks
        // below rely on this order.
        QTRY_COMPARE(tab->tiles()->pageAt(0).id, bookId);

        // The picture's menu prints it blank; the book's only removes it.
        rightClick(tab->grid(), 1);
        QCOMPARE(TestSupport::tileMenuItems(), QStringList({"Print blank page", "Remove page"}));
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Print blank page")));
        // Nothing was ever colored in this test, so any colour would do; the call mainly shows
        // that the lines are in the preview and that Blank is chosen.
        checkBlankPreview(QColor(0xE5, 0x39, 0x35));
        rightClick(tab->grid(), 0);
        QCOMPARE(TestSupport::tileMenuItems(), QStringList({"Remove page"}));
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Remove page")));
        DeleteQuestionDialog *question = nullptr;
        QTRY_VERIFY((question = qobject_cast<DeleteQuestionDialog *>(router()->currentPage())));
        QCOMPARE(question->findChild<QLabel *>()->text(), QStringLiteral("Remove page"));
        QTest::mouseClick(question->yesButton(), Qt::LeftButton);
        QTRY_COMPARE(tab->tiles()->rowCount(), 1);
        QCOMPARE(tab->tiles()->pageAt(0).id, pictureId);
        // The row count above is the tab's own; this reads the file to see that the page was
        // removed there as well.
        QCOMPARE(storedPages(DraftImageProvider::db().path()).size(), 1);

        // "No" keeps it; "yes" leaves the tab empty, saying how pages come in.
        rightClick(tab->grid(), 0);
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Remove page")));
        QTRY_VERIFY((question = qobject_cast<DeleteQuestionDialog *>(router()->currentPage())));
        QTest::mouseClick(question->noButton(), Qt::LeftButton);
        QTRY_VERIFY(!router()->isDialogOpen());
        // After "No" the dialog closes and the row must still be there, before the same question
        // is asked again and answered with yes.
        QCOMPARE(tab->tiles()->rowCount(), 1);
        rightClick(tab->grid(), 0);
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Remove page")));
        QTRY_VERIFY((question = qobject_cast<DeleteQuestionDialog *>(router()->currentPage())));
        QTest::mouseClick(question->yesButton(), Qt::LeftButton);
        QTRY_VERIFY(tab->emptyNote()->isVisible());
        QVERIFY(!tab->grid()->isVisible());
        QVERIFY(tab->openButton()->isVisible());
        QVERIFY(storedPages(DraftImageProvider::db().path()).isEmpty());
    }

    // A page of one's own, colored and saved, then printed blank from the
    // Drafts tab: its lines without the colour.
    void draftOfAnOwnPagePrintsBlank()
    {
        const QByteArray png = encoded(ringPicture(), "PNG");
        PaintWidget *s = openBy(QStringLiteral("openFiles"), write(m_dir, QStringLiteral("ring.png"), png), png);
        QVERIFY(s);
        const QColor colour(0xE5, 0x39, 0x35);
        s->controller()->setFreeStyleColor(colour);
        s->fillButton()->click();
        QTRY_VERIFY(s->painterView()->fillTool()->analysis());
        QTest::mouseClick(s->painterView(), Qt::LeftButton, {}, viewAt(s, kRingCentre));
        QFuture<void> saved = s->saveImageToDraft();
        // The draft must be written before the screen is left, as the Drafts tab lists only what
        // is stored and leaving with changes would raise a question.
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 60000);
        router()->leave(s);

        router()->toNamed(QStringLiteral("/draft-image"));
        auto *drafts = qobject_cast<DraftImageView *>(router()->currentPage());
        QVERIFY(drafts);
        QTRY_VERIFY_WITH_TIMEOUT(drafts->tiles()->rowCount() == 1 && drafts->shownTilesReady(), 60000);
        QTest::mouseClick(drafts->grid()->viewport(), Qt::RightButton, {}, drafts->grid()->tileRect(0).center());
        QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Print blank page")));
        // Looks for the very colour just filled in, so a preview printed from the draft's painting
        // instead of the bare page would be caught.
        checkBlankPreview(colour);
    }

    // Printed at 600 dpi from the coloring screen (Ctrl+P, the print of
    // ColoringPrint) or blank from My pages, or saved as a PDF read back at
    // twice its size: the lines come from the page's SVG document or PDF
    // page, so their edges are about a pixel (the page's picture scaled up
    // takes two or more).
    void ownPagePrintsCrispLines_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("way");
        QTest::newRow("SVG, Ctrl+P") << "lines.svg" << TestSupport::linesPageSvg() << "Ctrl+P";
        QTest::newRow("PDF page, print") << "lines.pdf" << TestSupport::linesPagePdf() << "print";
        QTest::newRow("SVG, blank from My pages") << "lines.svg" << TestSupport::linesPageSvg() << "blank";
        QTest::newRow("SVG, saved as PDF") << "lines.svg" << TestSupport::linesPageSvg() << "save";
        QTest::newRow("PDF page, blank from its book's tile")
            << "lines.pdf" << TestSupport::linesPagePdf() << "book tile";
    }
    void ownPagePrintsCrispLines()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, way);
        const QString path = write(m_dir, fileName, bytes);
        QVERIFY(!path.isEmpty());
        // Listens from before the opening, because the "blank" way prints from the store and needs
        // to know that the page has been kept there, and under which id.
        QSignalSpy kept(opener(), &PageOpener::pageKept);
        PaintWidget *s = openBy(QStringLiteral("openFiles"), path, bytes);
        QVERIFY(s);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sheet.pdf"));
        // The resolution the finished sheet is rendered at for measuring. It matches the 600 dpi
        // set on the printer below, so an edge of one printed dot measures about one pixel.
        qreal dpi = 600;
        PagePrintDialog *print = nullptr;
        if (way == QLatin1String("Ctrl+P")) {
            s->setFocus();
            // keyClick delivers the key before it returns, and the dialog is looked for straight
            // after it; a missing one is caught by the check on `print` below.
            QTest::keyClick(s, Qt::Key_P, Qt::ControlModifier);
            print = s->findChild<PagePrintDialog *>();
        } else if (way == QLatin1String("print")) {
            print = s->printing()->print();
        } else if (way == QLatin1String("save")) {
            QFuture<PageExporter::Result> saved = s->printing()->saveTo(file);
            QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 60000);
            QVERIFY2(saved.result().written, qPrintable(saved.result().error));
            // The document is written at 150 dpi.
            dpi = 300;
        } else if (way == QLatin1String("book tile")) {
            // The page was opened from its book, so leaving it brings the book's screen back on
            // top.
            router()->leave(s);
            auto *book = qobject_cast<PdfBookScreen *>(router()->currentPage());
            QVERIFY(book);
            QTest::mouseClick(book->grid()->viewport(), Qt::RightButton, {}, book->grid()->tileRect(0).center());
            // A page inside a book can be printed blank but not removed by itself; removing is
            // offered for the whole book in My pages.
            QCOMPARE(TestSupport::tileMenuItems(), QStringList{QStringLiteral("Print blank page")});
            QVERIFY(TestSupport::chooseFromTileMenu(QStringLiteral("Print blank page")));
            QVERIFY(QTest::qWaitFor([&] { return (print = m_frame->findChild<PagePrintDialog *>()); }, 60000));
            QCOMPARE(print->content(), PagePrintDialog::Content::Blank);
        } else {
            // openStored reads from the database, so the page must have been kept first. The id is
            // the first argument of that signal.
            QVERIFY(!kept.isEmpty() || kept.wait(60000));
            PrintBlankPage::openStored(m_frame.get(), kept.constFirst().constFirst().toLongLong(), fileName);
            QVERIFY(QTest::qWaitFor([&] { return (print = m_frame->findChild<PagePrintDialog *>()); }, 60000));
        }
        if (way != QLatin1String("save")) {
            QVERIFY(print);
            // The printer is turned to a PDF file before anything is printed, so no real device is
            // needed and the sheet can be read back. Resolution and paper size are fixed too,
            // since the machine's defaults would change the measured edges.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(file);
            print->printer()->setResolution(600);
            print->printer()->setPageSize(QPageSize(QPageSize::A4));
            QSignalSpy finished(print, &PagePrintDialog::finished);
            // Calls the preview widget's own print, which paints the sheet without a system print
            // dialog that would wait for a person.
            print->dialog()->findChild<QPrintPreviewWidget *>()->print();
            QVERIFY(!finished.isEmpty() || finished.wait(60000));
            QCOMPARE(finished.constFirst().constFirst().value<PagePrintJob::Outcome>(),
                     PagePrintJob::Outcome::Printed);
            print->dialog()->close();
        }

        const QImage sheet = TestSupport::renderPdfAt(file, dpi);
        QVERIFY(!sheet.isNull());
        const TestSupport::EdgeStats edges = TestSupport::edgeStats(sheet);
        qInfo("edge width %.2f px over %d edges", edges.meanWidth, edges.count);
        // A blank or almost empty sheet would have hardly any edges, and their mean width would
        // say nothing, so a good number of them is asked for first.
        QVERIFY(edges.count > 1000);
        // 1.5 lies between the pixel or so of an edge drawn from its source and the two or more of
        // a picture scaled up.
        QVERIFY2(edges.meanWidth <= 1.5, qPrintable(QString::number(edges.meanWidth)));
    }

    void scannedPageOpensCleanAndFillsWithoutLeaking()
    {
        const QString path =
            write(m_dir, QStringLiteral("scan.jpg"), ScannedPage::jpeg(QColor(236, 226, 200), 0.65));
        // The bytes stay empty because only the pasted picture uses them; here the file is opened
        // by its path.
        PaintWidget *s = openBy(QStringLiteral("openFiles"), path, {});
        QVERIFY(s);
        auto *view = s->findChild<MemoryImageWidget *>();
        QVERIFY(view);
        const QImage page = view->image();
        // The sums below rest on this size: the shapes' points are divided by 1024 and 768 to
        // become page fractions.
        QCOMPARE(page.size(), QSize(1024, 768));
        // Paper: more than a few pixels from any line.
        const QImage nearLines = ScannedPage::strokeMask(page.size(), ScannedPage::lineWidth + 8);
        qint64 paper = 0, clear = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qAlpha(nearLines.pixel(x, y)) == 0) {
                    ++paper;
                    clear += qAlpha(page.pixel(x, y)) == 0;
                }
        // One pixel in a hundred may stay, for specks and noise of the photo. With 600000 paper
        // pixels, at least 594000 must be fully transparent.
        QVERIFY2(clear >= paper * 99 / 100, qPrintable(QStringLiteral("%1 of %2").arg(clear).arg(paper)));

        const QColor colour(0x1E, 0x88, 0xE5);
        s->controller()->setFreeStyleColor(colour);
        s->fillButton()->click();
        QTRY_VERIFY(s->painterView()->fillTool()->analysis());
        // Two shapes side by side, each with a point known to lie inside it. The fill goes into
        // the first, and the second shows whether it ran through a line.
        const QPoint circle = ScannedPage::shapes().at(0).inside, star = ScannedPage::shapes().at(1).inside;
        const QPointF inCircle(qreal(circle.x()) / 1024, qreal(circle.y()) / 768);
        const QPointF inStar(qreal(star.x()) / 1024, qreal(star.y()) / 768);
        QTest::mouseClick(s->painterView(), Qt::LeftButton, {}, viewAt(s, inCircle));
        QCOMPARE(renderedAt(s, inCircle), colour);
        // The neighbouring shape and the paper around stay as they were.
        QVERIFY(renderedAt(s, inStar) != colour);
        // Just above the bottom edge, in the middle: paper outside the shapes, which a fill
        // leaking outwards would reach.
        QVERIFY(renderedAt(s, QPointF(0.5, 0.95)) != colour);
    }

    // The pages people bring: opened at their own size (within the page
    // limit), their lines shown and fillable around, a scan's paper made
    // clear whatever holds it.
    void filesPeopleHaveOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size"); // of the page picture; invalid: not checked
        QTest::addColumn<QPointF>("onLine");
        QTest::addColumn<QPointF>("paper");
        QTest::addColumn<bool>("clearPaper");
        // The frame of the large pages lies a twentieth in.
        const QPointF frame(0.05, 0.5), middle(0.5, 0.5);
        QTest::newRow("A4 scanned at 600 dpi")
            << LargePages::a4Scan600Dpi() << LargePages::a4Scan600DpiSize << frame << middle << true;
        QTest::newRow("48 MP photo") << LargePages::photo48Mp() << LargePages::photo48MpSize << frame << middle
                                     << true;
        QTest::newRow("8192 x 8192 PNG") << LargePages::png8192() << LargePages::png8192Size << frame << middle
                                         << false;
        // A folder apart from m_dir: this function runs once ahead of the rows, while init sets
        // m_dir up afresh before each of them.
        const QString dir = TestSupport::freshDir(QStringLiteral("files-people-have"));
        // The expected size isn't the document's 1000 x 800 but that shape at 2048 wide: 2048 x
        // 0.8 = 1638.4, so 1638 high.
        QTest::newRow("SVG with an embedded picture")
            << write(dir, QStringLiteral("embedded.svg"), svgWithEmbeddedPicture()) << QSize(2048, 1638) << kOnLine
            << kRingCentre << false;
        // The line is white in the file, yet the test asks for a dark one at that spot and clear
        // paper inside the ring, so this row holds only if the page is turned to dark lines.
        QTest::newRow("white lines on transparency")
            << write(dir, QStringLiteral("white.png"), whiteRingOnTransparency()) << QSize(1000, 800) << kOnLine
            << kRingCentre << true;
        QTest::newRow("WebP") << write(dir, QStringLiteral("ring.webp"), encoded(ringPicture(), "WEBP", 90))
                              << QSize(1000, 800) << kOnLine << kRingCentre << false;
        const QSizeF scan(ScannedPage::size);
        // The invalid QSize leaves the size unchecked for this row. The two points are pixel
        // positions in the photographed page, turned into fractions so that they hold at whatever
        // size the page is rendered.
        QTest::newRow("PDF of a photographed page")
            << write(dir, QStringLiteral("scan.pdf"), scannedPagePdf()) << QSize() << QPointF(70 / scan.width(), 260 / scan.height())
            << QPointF(380 / scan.width(), 600 / scan.height()) << true;
    }
    void filesPeopleHaveOpen()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(QPointF, onLine);
        QFETCH(QPointF, paper);
        QFETCH(bool, clearPaper);
        QVERIFY(!path.isEmpty());
        PaintWidget *s = openBy(QStringLiteral("openFiles"), path, {});
        QVERIFY(s);
        auto *view = s->findChild<MemoryImageWidget *>();
        QVERIFY(view);
        const QImage page = view->image();
        if (size.isValid())
            QCOMPARE(page.size(), size);
        // The sheet is the page's.
        const QSizeF document = s->session()->documentSize();
        // The document may be larger or smaller than the page but must have its shape, or fills
        // and lines would drift apart. For 2048 x 1638 the ratio is about 1.250, and the
        // document's may differ from it by less than 0.01.
        QVERIFY(qAbs(document.width() / document.height() - qreal(page.width()) / page.height()) < 0.01);
        QVERIFY2(qGray(renderedAt(s, onLine).rgb()) < 110, qPrintable(renderedAt(s, onLine).name()));
        QVERIFY2(qGray(renderedAt(s, paper).rgb()) > 200, qPrintable(renderedAt(s, paper).name()));
        if (clearPaper) {
            const QPoint at(int(paper.x() * page.width()), int(paper.y() * page.height()));
            // The rendered sheet shows light paper whether the page is white or clear there, so
            // the clearing is checked on the page picture's own alpha.
            QCOMPARE(qAlpha(page.pixel(at)), 0);
        }
    }

    void badFileIsRefusedByName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = encoded(ringPicture(), "PNG");
        QTest::newRow("not a picture") << "notes.png" << QByteArray("just some words, not a picture\n");
        QTest::newRow("empty") << "empty.jpg" << QByteArray();
        // Half the bytes: the header is whole and gives a sensible size, and only the picture data
        // runs out.
        QTest::newRow("truncated") << "cut.png" << png.left(png.size() / 2);
        QTest::newRow("40000 x 40000") << "huge.png" << pngClaiming({40000, 40000});
        // Deflate makes a page of one colour tiny: the header's claim is what counts.
        QImage bomb(12000, 12000, QImage::Format_Mono);
        // At one bit a pixel this is 12000 / 8 x 12000 = 18 million bytes of a single value, which
        // packs into a very small file. As a 32-bit picture it would take 576 million bytes.
        bomb.fill(1);
        QTest::newRow("PNG bomb") << "bomb.png" << encoded(bomb, "PNG");
        QTest::newRow("PDF with a password") << "locked.pdf" << TestSupport::encryptedPdf();
        QTest::newRow("broken PDF") << "broken.pdf" << QByteArray("%PDF-1.7\n1 0 obj << /Type /Catalog >>\n%%EOF");
        // It would open blank.
        QImage blank(600, 400, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        QTest::newRow("nothing drawn") << "blank.png" << encoded(blank, "PNG");
        // The bytes aren't used for this row: the test knows it by its name and makes a directory
        // instead of a file.
        QTest::newRow("a folder") << "folder.png" << QByteArray();
    }
    void badFileIsRefusedByName()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QString path;
        if (fileName == QLatin1String("folder.png")) {
            path = m_dir + QStringLiteral("/folder.png");
            QVERIFY(QDir().mkpath(path));
        } else {
            path = write(m_dir, fileName, bytes);
        }
        QVERIFY(!path.isEmpty());
        // All three are listening before the call: one must fire, and the other two must stay
        // empty.
        QSignalSpy failed(opener(), &PageOpener::failed);
        QSignalSpy opened(opener(), &PageOpener::pageOpened);
        QSignalSpy kept(opener(), &PageOpener::pageKept);
        opener()->openFiles({path});
        // (a file refused by its header may be told before openFiles returns)
        QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 60000);
        QVERIFY2(failed.constFirst().constFirst().toString().contains(fileName),
                 qPrintable(failed.constFirst().constFirst().toString()));
        QVERIFY(opened.isEmpty());
        // Being refused means leaving no trace: no entry kept, no screen opened, and no page or
        // draft in the database.
        QVERIFY(kept.isEmpty());
        QVERIFY(!screen());
        QVERIFY(storedPages(DraftImageProvider::db().path()).isEmpty());
        QVERIFY(TestSupport::await(DraftImageProvider::db().getDraftList()).isEmpty());
    }

    void manyFilesOpenTheFirstAndSayHowManyWereSkipped()
    {
        QStringList paths;
        for (int i = 0; i < 100; ++i) {
            QImage image = ringPicture({200, 160});
            // The column i stays inside the 200 px width for all hundred files. A different pixel
            // in each gives each its own digest; with equal bytes they would share one id and one
            // entry.
            image.setPixel(i, 0, qRgb(0, 0, i)); // each file its own bytes
            paths.append(write(m_dir, QStringLiteral("page%1.png").arg(i), encoded(image, "PNG")));
        }
        QSignalSpy failed(opener(), &PageOpener::failed);
        QSignalSpy kept(opener(), &PageOpener::pageKept);
        QSignalSpy opened(opener(), &PageOpener::pageOpened);
        opener()->openFiles(paths);
        QVERIFY(!opened.isEmpty() || opened.wait(60000));
        // One notice for all the skipped files together, not one for each.
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.constFirst().constFirst().toString().contains(
            QString::number(100 - PageOpener::maxFilesAtOnce)));
        // Every file within the limit is stored, though only the first is opened. Storing goes on
        // after the first page shows, so the count is polled.
        QTRY_COMPARE_WITH_TIMEOUT(kept.size(), PageOpener::maxFilesAtOnce, 60000);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(storedPages(DraftImageProvider::db().path()).size(), PageOpener::maxFilesAtOnce);
    }

    // A file of the previous version gains the My pages table; its drafts stay.
    void previousVersionFileUpgrades()
    {
        const QString path = TestSupport::freshDir(QStringLiteral("upgrade")) + QStringLiteral("/drafts");
        {
            // The database is handled under a connection name of its own and inside a block,
            // because the handle and the query must be gone before removeDatabase is called; Qt
            // warns of a connection still in use otherwise.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v3"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE draft_images (id INTEGER PRIMARY KEY, image TEXT, createTime TEXT, "
                           "updateTime TEXT)"));
            QVERIFY(q.exec("CREATE TABLE draft_image_layers (id INTEGER PRIMARY KEY, thumbnail BLOB, "
                           "colourLayer BLOB, pagePicture BLOB)"));
            QVERIFY(q.exec("CREATE TABLE draft_journal (seq INTEGER PRIMARY KEY, pageId INTEGER NOT NULL, "
                           "journalKey INTEGER NOT NULL, kind INTEGER NOT NULL, record BLOB, pagePicture BLOB, "
                           "baseLayer BLOB)"));
            QVERIFY(q.exec("INSERT INTO draft_images VALUES (-42, 'picture', 'c', 'u')"));
            // The version number the provider finds on opening. The tables above are laid out as
            // that version had them, without one for My pages.
            QVERIFY(q.exec("PRAGMA user_version = 3"));
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("v3"));

        DraftImageProvider store(path);
        MyPage page;
        page.id = -42;
        page.name = QStringLiteral("kept.png");
        page.addedTime = 1;
        page.bytes = "bytes";
        // Works only if opening the store has added the missing table. The page takes the same id
        // as the old draft, -42, so it also shows that the two are kept side by side.
        store.myPages().add(page).waitForFinished();
        QCOMPARE(TestSupport::await(store.myPages().bytesOf(-42)), QByteArray("bytes"));
        const QList<DraftImage> drafts = TestSupport::await(DraftRows::getAllDraftImages(store));
        QCOMPARE(drafts.size(), 1);
        QCOMPARE(drafts.first().createTime, std::optional<QString>(QStringLiteral("c")));
        // The store is shut down before the second provider opens the file, so the last check
        // reads what was left on disk.
        store.shutdown();
        QCOMPARE(storedPages(path).size(), 1);
    }

    // A thousand pages: the list is read without pictures, and thumbnails
    // are read for the tiles in view and a screen around them only; while
    // the grid scrolls to the end, those far away are dropped again.
    void thousandPagesReadOnlyTheThumbnailsInView()
    {
        const int count = 1000;
        // Hues the tiles show apart.
        auto colourOf = [](int id) { return QColor::fromHsv(id * 7 % 360, 255, 255).toRgb(); };
        QList<MyPage> pages;
        for (int id = 1; id <= count; ++id) {
            QImage thumbnail(120, 150, QImage::Format_RGB32);
            // The hue is id x 7 modulo 360: page 1 has hue 7, page 1000 has 7000 - 19 x 360 = 160.
            // Neighbouring tiles are 7 degrees apart, so a tile showing another's thumbnail is
            // noticed.
            thumbnail.fill(colourOf(id));
            MyPage page;
            page.id = id;
            page.name = QStringLiteral("page %1.png").arg(id);
            page.addedTime = id; // the last first
            page.thumbnail = encoded(thumbnail, "PNG");
            page.bytes = "bytes";
            pages.append(page);
        }
        // The rows go straight into the database, since opening a thousand files through the app
        // would test something else and take far longer.
        DraftRows::addMyPages(DraftImageProvider::db(), pages).waitForFinished();
        for (const MyPage &listed : TestSupport::await(DraftImageProvider::db().myPages().list()))
            QVERIFY(listed.thumbnail.isEmpty() && listed.bytes.isEmpty());

        MyPagesView *tab = openTab(count);
        QVERIFY(tab);
        MyPageTileModel *tiles = tab->tiles();
        TileGridView *grid = tab->grid();
        auto [first, last] = grid->rowsInView();
        QCOMPARE(first, 0);
        const int screen = last - first + 1;
        // Keeps the checks below meaningful. With fewer than 60 rows in view, last + screen + 1 is
        // at most 58 + 59 + 1 = 118, far from the end of the thousand.
        QVERIFY2(screen >= 4 && screen < 60, qPrintable(QString::number(screen)));
        QCOMPARE(tiles->pageAt(0).id, qint64(count));
        // Samples the tile 12 px above its centre, to stay on the thumbnail and off the name below
        // it, and scales the point to the shot's device pixels.
        auto shownColour = [&](int row) {
            const QImage shot = grid->viewport()->grab().toImage();
            const QPoint centre = grid->tileRect(row).center() - QPoint(0, 12);
            return shot.pixel((QPointF(centre) * shot.devicePixelRatio()).toPoint());
        };
        QCOMPARE(shownColour(0), colourOf(count).rgb());
        // Past the rows in view and a screenful below them, nothing was read.
        QTRY_COMPARE(tiles->stateAt(last + screen), MyPageTileModel::Ready);
        // The first row past the extra screenful must be untouched. The check above waits for the
        // last row inside it, so reading has got that far by now.
        QCOMPARE(tiles->stateAt(last + screen + 1), MyPageTileModel::NotLoaded);
        QCOMPARE(tiles->stateAt(count - 1), MyPageTileModel::NotLoaded);

        QScrollBar *bar = grid->verticalScrollBar();
        int most = 0;
        while (bar->value() < bar->maximum()) {
            // Half a view at a time, so every row comes into view on the way down; a jump to the
            // end would pass over the rows that must be read and then dropped.
            bar->setValue(bar->value() + grid->viewport()->height() / 2);
            QTRY_VERIFY(tab->shownTilesReady());
            most = qMax(most, tiles->heldCount());
        }
        std::tie(first, last) = grid->rowsInView();
        QCOMPARE(last, count - 1);
        // The most thumbnails held at any stop: the kept screens above and below, the one in view
        // and one more for partly shown rows. If keptScreens were 2 with 10 tiles in view, the
        // limit would be (4 + 2) x 10 = 60, against a thousand pages.
        QVERIFY2(most <= (2 * MyPagesView::keptScreens + 2) * screen, qPrintable(QString::number(most)));
        QCOMPARE(tiles->stateAt(0), MyPageTileModel::NotLoaded);
        // The oldest page, id 1, is in the last row, and its colour shows that thumbnails are
        // still read at the far end after all the dropping.
        QCOMPARE(shownColour(count - 1), colourOf(1).rgb());
    }
};

// Makes the application object and runs the private slots as tests. The moc file is included after
// it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestMyPages)
#include "tst_my_pages.moc"
