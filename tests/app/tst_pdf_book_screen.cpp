// The PDF book screen on real widgets, offscreen, over PDF files made in the
// test: its tiles, the thumbnails that come as tiles come into view, the tap
// that chooses a page and the keys that leave.
#include "app/modules/pdf_book/controllers/pdf_book_controller.h"
#include "app/modules/pdf_book/views/pdf_book_screen.h"
#include "app/modules/widgets/app_bar.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/image_item_widget.h"
#include "app/modules/widgets/shimmer_load_widget.h"
#include "config/translation/app_translation.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "platform/pages/pdf_book.h"
#include "support/pdf_files.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
// The size sets the page format of the test PDF and also the shape pictureRect() expects inside a
// tile, so both change together.
constexpr QSizeF pagePoints(300, 400);

// Three pages, each its own drawing: a horizontal band across the middle, a
// vertical band down the middle, a frame inset 40 points.
QByteArray threeDrawingsPdf()
{
    // The buffer writes straight into bytes, so bytes has to be declared first and outlive it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, and without margins the origin is the
    // corner of the paper. The drawing coordinates below can therefore be read as points on the
    // 300 x 400 page.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
    QPainter painter(&writer);
    const QRectF paper(QPointF(0, 0), pagePoints);
    for (int page = 0; page < 3; ++page) {
        // The writer starts out with its first page open, so a new one is begun only from the
        // second round on.
        if (page > 0)
            writer.newPage();
        painter.fillRect(paper, Qt::white);
        // The pen reaches 8 points to either side of its line: the horizontal band covers y 192 to
        // 208, and the left side of the frame covers x 32 to 48.
        painter.setPen(QPen(Qt::black, 16, Qt::SolidLine, Qt::FlatCap));
        painter.setBrush(Qt::NoBrush);
        if (page == 0)
            painter.drawLine(QPointF(0, paper.center().y()), QPointF(paper.width(), paper.center().y()));
        else if (page == 1)
            painter.drawLine(QPointF(paper.center().x(), 0), QPointF(paper.center().x(), paper.height()));
        else
            painter.drawRect(paper.adjusted(40, 40, -40, -40));
    }
    // Ending the painter makes the writer finish the PDF, so it has to happen before bytes is
    // returned.
    painter.end();
    return bytes;
}

// Waits for the book to open and gives null when that fails, which callers have to check before
// they build a screen on it.
std::shared_ptr<PdfBook> openBook(const QByteArray &bytes)
{
    auto book = std::make_shared<PdfBook>();
    if (TestSupport::await(book->open(bytes, QStringLiteral("book.pdf"))).isError())
        return {};
    return book;
}

// Where the page's picture lies in its tile: the page fitted to the card's
// inside, centred.
QRectF pictureRect(const QRect &tile, const QSizeF &page)
{
    // Margin and padding are taken off all four sides. In a box of 160 x 200 the 300 x 400 page
    // scales by the smaller factor, 0.5, to 150 x 200, and centring leaves 5 pixels free at the
    // left and right.
    const int inside = ImageItemWidget::margin + ImageItemWidget::padding;
    const QRectF box = QRectF(tile).adjusted(inside, inside, -inside, -inside);
    const QSizeF size = page.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(size.width(), size.height()) / 2, size);
}

// Turns a fraction of a rectangle into a pixel: (0.5, 0.25) in a rectangle at (10, 20) of size 150
// x 200 gives (85, 70). Test points given this way don't depend on the size of the tiles.
QPoint at(const QRectF &rect, const QPointF &fraction)
{
    return QPointF(rect.x() + fraction.x() * rect.width(), rect.y() + fraction.y() * rect.height()).toPoint();
}

// The limits of isInk() and isPaper() lie well apart, so scaling may soften a colour a little,
// while a grey from 100 to 220 counts as neither.
bool isInk(QColor c)
{
    return qGray(c.rgb()) < 100;
}

bool isPaper(QColor c)
{
    return qGray(c.rgb()) > 220;
}

// The shimmer moves between two greys, so any neutral grey from the base colour to the highlight
// is accepted, whatever moment the picture was taken at.
bool isPlaceholderGrey(QColor c)
{
    return c.red() == c.green() && c.green() == c.blue() && c.red() >= qRed(ShimmerLoadWidget::baseColor) &&
           c.red() <= qRed(ShimmerLoadWidget::highlightColor);
}

// Asks the screen about each page in turn, so the result is in ascending order.
QList<int> pagesInView(PdfBookScreen *screen)
{
    QList<int> pages;
    const int count = screen->controller()->pageCount();
    for (int page = 0; page < count; ++page)
        if (screen->isPageInView(page))
            pages.append(page);
    return pages;
}

// Reads the page number from the first argument of each recorded signal. Starting at from leaves
// out what was recorded earlier, and the set folds repeated signals into one, so tests that care
// about repeats compare counts as well.
QSet<int> pagesOf(const QSignalSpy &spy, qsizetype from = 0)
{
    QSet<int> pages;
    for (qsizetype i = from; i < spy.size(); ++i)
        pages.insert(spy.at(i).at(0).toInt());
    return pages;
}

// Every page in view has its thumbnail (a page arrives once per render).
bool allInViewArrived(PdfBookScreen *screen, const QSignalSpy &ready)
{
    // Arrivals stay recorded in the spy, so a page that came earlier still counts when it is
    // scrolled back into view.
    const QSet<int> arrived = pagesOf(ready);
    for (int page : pagesInView(screen))
        if (!arrived.contains(page))
            return false;
    return true;
}
} // namespace

// The drawing and tap tests share one small screen, kept in m_screen, while the tests with 5000
// pages build their own so that their counts start from nothing.
class TestPdfBookScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<PdfBookScreen> m_screen;
    std::unique_ptr<QSignalSpy> m_ready; // the thumbnails of m_screen that arrived

    // Returns null if the book can't be opened. It doesn't wait for the window after show(), which
    // lets the first test attach its spy and look at the placeholders before thumbnails are
    // delivered.
    std::unique_ptr<PdfBookScreen> shownScreen(const QByteArray &pdf)
    {
        std::shared_ptr<PdfBook> book = openBook(pdf);
        if (!book)
            return {};
        auto screen = std::make_unique<PdfBookScreen>(book, QStringLiteral("My book"));
        screen->resize(800, 600);
        screen->show();
        return screen;
    }

private slots:
    // A fixed language keeps the texts independent of the machine the test runs on.
    void initTestCase()
    {
        TranslationService::instance().setKeys(AppTranslation().keys());
        TranslationService::instance().setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The points are fractions of the page's picture. The first two rows swap their ink and paper
    // points, so showing one page in place of the other fails both checks.
    void tilesShowPlaceholdersThenEachPagesDrawing_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QPointF>("ink");
        QTest::addColumn<QPointF>("paper");
        QTest::newRow("horizontal band") << 0 << QPointF(0.25, 0.5) << QPointF(0.5, 0.25);
        QTest::newRow("vertical band") << 1 << QPointF(0.5, 0.25) << QPointF(0.25, 0.5);
        // 40 / 300 is the middle of the frame's left side. The blank centre tells this page from
        // the two with bands, which both have ink there.
        QTest::newRow("frame") << 2 << QPointF(40 / pagePoints.width(), 0.5) << QPointF(0.5, 0.5);
    }

    void tilesShowPlaceholdersThenEachPagesDrawing()
    {
        QFETCH(int, page);
        QFETCH(QPointF, ink);
        QFETCH(QPointF, paper);
        // Only the first row builds the screen and checks the placeholders; later rows find it
        // ready, with the arrivals recorded so far.
        if (!m_screen) {
            m_screen = shownScreen(threeDrawingsPdf());
            QVERIFY(m_screen);
            m_ready =
                std::make_unique<QSignalSpy>(m_screen->controller(), &PdfBookController::thumbnailReady);
            QCOMPARE(m_screen->appBar()->title(), QStringLiteral("My book"));
            QCOMPARE(m_screen->grid()->model()->rowCount(), 3);
            // Painted before any event is handled: no thumbnail can have
            // arrived, each tile shows its placeholder on a white card.
            const QImage first = m_screen->grid()->viewport()->grab().toImage();
            for (int i = 0; i < 3; ++i) {
                const QRect tile = m_screen->grid()->tileRect(i);
                QVERIFY2(isPlaceholderGrey(first.pixelColor(tile.center())),
                         qPrintable(first.pixelColor(tile.center()).name()));
                // Eight pixels below the top edge, halfway across, lies on the card outside the
                // placeholder.
                QVERIFY(isPaper(first.pixelColor(tile.topLeft() + QPoint(tile.width() / 2, 8))));
            }
        }
        PdfBookScreen *screen = m_screen.get();
        // Waiting runs the event loop, which delivers the thumbnails. For a later row the page may
        // have arrived already, and then this passes at once.
        QTRY_VERIFY_WITH_TIMEOUT(pagesOf(*m_ready).contains(page), 20000);
        // Painted again once it has come.
        const QImage shot = screen->grid()->viewport()->grab().toImage();
        const QRectF picture = pictureRect(screen->grid()->tileRect(page), pagePoints);
        QVERIFY2(isInk(shot.pixelColor(at(picture, ink))),
                 qPrintable(shot.pixelColor(at(picture, ink)).name()));
        QVERIFY2(isPaper(shot.pixelColor(at(picture, paper))),
                 qPrintable(shot.pixelColor(at(picture, paper)).name()));
    }

    void tapChoosesThePage_data()
    {
        // Tile 0 is left out, so a page number that merely stayed at zero can't pass.
        QTest::addColumn<int>("tile");
        QTest::newRow("second") << 1;
        QTest::newRow("third") << 2;
    }

    void tapChoosesThePage()
    {
        QFETCH(int, tile);
        // Makes the screen when this test is run without the one before it.
        if (!m_screen)
            m_screen = shownScreen(threeDrawingsPdf());
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        QSignalSpy chosen(m_screen.get(), &PdfBookScreen::pageChosen);
        CatalogGridView *grid = m_screen->grid();
        // The click goes to the viewport because tile rectangles are given in its coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(tile).center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), tile);
    }

    void aBookOfThousandsOfPagesRendersOnlyWhatIsInView()
    {
        // The PDF is made before the clock starts, so the limit covers only opening and showing
        // it.
        const QByteArray pdf = TestSupport::manyPagesPdf(5000);
        QElapsedTimer clock;
        clock.start();
        std::shared_ptr<PdfBook> book = openBook(pdf);
        QVERIFY(book);
        PdfBookScreen screen(book, QStringLiteral("Many"));
        // Both spies are attached before show(), so the very first renders are counted.
        QSignalSpy started(screen.controller(), &PdfBookController::renderStarted);
        QSignalSpy ready(screen.controller(), &PdfBookController::thumbnailReady);
        screen.resize(1000, 900); // four columns
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const qint64 shownMs = clock.elapsed();
        qInfo("5000 pages opened and shown in %lld ms", shownMs);
        // Generous for a busy machine; a walk over every page takes far longer.
        QVERIFY2(shownMs < 3000, qPrintable(QString::number(shownMs)));
        QCOMPARE(screen.grid()->model()->rowCount(), 5000);

        QTRY_VERIFY_WITH_TIMEOUT(allInViewArrived(&screen, ready), 20000);
        const QList<int> firstInView = pagesInView(&screen);
        QCOMPARE(firstInView.size(), 12); // three rows of four
        // The equal sets show that no page out of view was rendered. The render count below adds
        // that none of the 12 was rendered twice, which a set would hide.
        QCOMPARE(pagesOf(started), QSet<int>(firstInView.cbegin(), firstInView.cend()));
        QCOMPARE(screen.controller()->renderCount(), firstInView.size());
        const QImage top = screen.grid()->viewport()->grab().toImage();
        // The diagonal passes through the middle of every page.
        QVERIFY(isInk(top.pixelColor(screen.grid()->tileRect(0).center())));

        // Straight to the end: the tiles there, and only those, are rendered.
        const qsizetype before = started.size();
        // The number of signals so far is the index of the first one caused by the jump.
        QScrollBar *bar = screen.grid()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(allInViewArrived(&screen, ready), 20000);
        const QList<int> endInView = pagesInView(&screen);
        // Pages count from 0, so 4999 is the last of 5000.
        QVERIFY(endInView.contains(4999));
        QCOMPARE(pagesOf(started, before), QSet<int>(endInView.cbegin(), endInView.cend()));
        QCOMPARE(started.size() - before, endInView.size());
        const QImage end = screen.grid()->viewport()->grab().toImage();
        QVERIFY(isInk(end.pixelColor(screen.grid()->tileRect(4999).center())));
        QVERIFY(screen.controller()->cacheCostKb() <= screen.controller()->cacheBudgetKb());
    }

    void pagesScrolledPastBeforeTheirTurnAreNotRendered()
    {
        std::shared_ptr<PdfBook> book = openBook(TestSupport::manyPagesPdf(5000));
        QVERIFY(book);
        PdfBookScreen screen(book, QStringLiteral("Many"));
        screen.resize(1000, 900); // four columns
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QSignalSpy started(screen.controller(), &PdfBookController::renderStarted);
        QSignalSpy ready(screen.controller(), &PdfBookController::thumbnailReady);
        // A fling: the middle is painted (its tiles asked for) and left
        // before any thumbnail can arrive.
        QScrollBar *bar = screen.grid()->verticalScrollBar();
        // Both moves and repaints happen without returning to the event loop. repaint() paints at
        // once, where update() would wait and could skip the middle altogether.
        bar->setValue(bar->maximum() / 2);
        screen.grid()->viewport()->repaint();
        const QList<int> middle = pagesInView(&screen);
        // The halfway position need not line up with a row, so more than three rows of four may
        // show.
        QVERIFY(middle.size() >= 12);
        bar->setValue(bar->maximum());
        screen.grid()->viewport()->repaint();
        QTRY_VERIFY_WITH_TIMEOUT(allInViewArrived(&screen, ready), 20000);
        // At most the one already under way when the grid moved on.
        const QSet<int> renderedInMiddle = pagesOf(started) & QSet<int>(middle.cbegin(), middle.cend());
        QVERIFY2(renderedInMiddle.size() <= 1, qPrintable(QString::number(renderedInMiddle.size())));
    }

    // The budget comes to 24 x 168 x 216 x 4 / 1024 = 3402 KB, far less than 5000 pages would
    // need, so scrolling through the book forces old thumbnails out.
    void thumbnailCacheStaysWithinItsBudget()
    {
        std::shared_ptr<PdfBook> book = openBook(TestSupport::manyPagesPdf(5000));
        QVERIFY(book);
        PdfBookScreen screen(book, QStringLiteral("Many"));
        // Room for about two screens of tiles (168 x 216 each).
        screen.controller()->setCacheBudgetKb(24 * 168 * 216 * 4 / 1024);
        screen.resize(800, 600);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QSignalSpy ready(screen.controller(), &PdfBookController::thumbnailReady);
        QScrollBar *bar = screen.grid()->verticalScrollBar();
        for (int step = 0; step < 5; ++step) {
            // The five steps stop at the start, a quarter, half, three quarters and the end of the
            // book. Multiplying before dividing makes the last step land exactly on the maximum.
            bar->setValue(step * bar->maximum() / 4);
            QTRY_VERIFY_WITH_TIMEOUT(allInViewArrived(&screen, ready), 20000);
            QVERIFY2(screen.controller()->cacheCostKb() <= screen.controller()->cacheBudgetKb(),
                     qPrintable(QString::number(screen.controller()->cacheCostKb())));
        }
        // The tiles in view keep their thumbnails.
        const QImage shot = screen.grid()->viewport()->grab().toImage();
        // A tile cut by the edge can have its centre outside the grabbed picture, so only centres
        // inside the viewport are sampled.
        for (int page : pagesInView(&screen))
            if (screen.grid()->viewport()->rect().contains(screen.grid()->tileRect(page).center()))
                QVERIFY(isInk(shot.pixelColor(screen.grid()->tileRect(page).center())));
    }

    void keysLeaveTheScreen_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Alt+Left") << QKeySequence(Qt::ALT | Qt::Key_Left);
    }

    void keysLeaveTheScreen()
    {
        QFETCH(QKeySequence, keys);
        // The shared screen and its spy go first, leaving the frame as the window to be activated.
        m_ready.reset();
        m_screen.reset();
        ScreenFrame frame;
        // Gives the router a page to return to; the test ends when this route is current again.
        frame.router()->addRoute({QStringLiteral("/start"), [] { return new QWidget; }, nullptr});
        frame.resize(800, 600);
        frame.show();
        frame.activateWindow();
        // Keyboard shortcuts work only in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        frame.router()->toNamed(QStringLiteral("/start"));
        std::shared_ptr<PdfBook> book = openBook(threeDrawingsPdf());
        QVERIFY(book);
        // The lambda holds its own share of the book, so the book lives until the page is built.
        frame.router()->to<PdfBookScreen>(
            [book] { return new PdfBookScreen(book, QStringLiteral("My book")); });
        QCOMPARE(frame.router()->currentRouteName(), QStringLiteral("/PdfBookScreen"));
        auto *screen = qobject_cast<PdfBookScreen *>(frame.router()->currentPage());
        QVERIFY(screen);
        // The grid takes the focus so that the keys are tried where a reader would press them, and
        // must not be swallowed there.
        screen->grid()->setFocus();
        QTest::keySequence(screen->grid(), keys);
        // The back arrow's own key clicks it with its pressed look first.
        QTRY_COMPARE(frame.router()->currentRouteName(), QStringLiteral("/start"));
    }
};

// The test class is declared in a source file, so the moc output has to be included after it.
QTEST_MAIN(TestPdfBookScreen)
#include "tst_pdf_book_screen.moc"
