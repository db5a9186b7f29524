// Printing and "Save as" through the code the app uses: printed to PDF files
// with QPrinter, written as PNG, JPEG and PDF, and read back (PDFs rendered
// with Qt's PDF module) to compare with the page as drawn. Pages from an SVG
// document or a PDF page print their lines from that source, at the
// printer's resolution.
#include "app/modules/print/page_exporter.h"
#include "app/modules/print/page_line_source.h"
#include "app/modules/print/page_print_dialog.h"
#include "app/modules/print/page_print_job.h"
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "platform/pages/page_file_reader.h"
#include "platform/pages/pdf_book.h"
#include "support/line_sheets.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A page of a ring's lines on transparency, with a broad red stroke through
// the middle of the drawing.
PaintDocument ringPage(const QSize &size)
{
    PaintDocument document;
    document.size = size;
    QImage lines(size, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    QPainter p(&lines);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 12));
    const int r = std::min(size.width(), size.height()) / 3;
    p.drawEllipse(QRectF(0, 0, size.width(), size.height()).center(), r, r);
    p.end();
    document.pagePicture = lines;
    // Off-centre, so a page turned the wrong way or mirrored does not match.
    const QList<QPointF> stroke{{size.width() * 0.15, size.height() * 0.3},
                                {size.width() * 0.5, size.height() * 0.3}};
    document.drawables << DrawablePtr(
        std::make_shared<const FreeStyleDrawable>(stroke, 40.0, QColor(Qt::red)));
    return document;
}

QImage renderPdfPage(const QString &file, int width, QSizeF *pagePoints = nullptr)
{
    QPdfDocument pdf;
    if (pdf.load(file) != QPdfDocument::Error::None || pdf.pageCount() != 1)
        return {};
    const QSizeF points = pdf.pagePointSize(0);
    if (pagePoints)
        *pagePoints = points;
    const QSize pixels(width, qRound(width * points.height() / points.width()));
    QImage page = pdf.render(0, pixels);
    // The PDF's own paper is white where nothing was printed.
    QImage onWhite(page.size(), QImage::Format_ARGB32_Premultiplied);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, page);
    return onWhite;
}

// Whether the picture is uniform around `p` (the comparison skips the soft
// edges of lines and strokes, where a resampled picture differs by design).
bool uniformAround(const QImage &image, QPoint p, int radius)
{
    const QRgb centre = image.pixel(p);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!image.rect().contains(q))
                return false;
            const QRgb c = image.pixel(q);
            if (qAbs(qRed(c) - qRed(centre)) > 8 || qAbs(qGreen(c) - qGreen(centre)) > 8 ||
                qAbs(qBlue(c) - qBlue(centre)) > 8)
                return false;
        }
    return true;
}

struct Comparison {
    int compared = 0;
    int differing = 0;
    int red = 0;
    int dark = 0;
};

// Samples the page on a grid and compares it with where `toSheet` puts each
// sample on the rendered sheet.
Comparison compare(const QImage &expected, const QImage &sheet, const QTransform &toSheet)
{
    Comparison result;
    for (int y = 4; y < expected.height() - 4; y += 5)
        for (int x = 4; x < expected.width() - 4; x += 5) {
            if (!uniformAround(expected, {x, y}, 4))
                continue;
            const QPoint at = toSheet.map(QPointF(x + 0.5, y + 0.5)).toPoint();
            if (!sheet.rect().contains(at))
                continue;
            const QRgb want = expected.pixel(x, y);
            const QRgb got = sheet.pixel(at);
            ++result.compared;
            if (qRed(got) > 180 && qGreen(got) < 80 && qBlue(got) < 80)
                ++result.red;
            if (qGray(got) < 60)
                ++result.dark;
            if (qAbs(qRed(want) - qRed(got)) > 40 || qAbs(qGreen(want) - qGreen(got)) > 40 ||
                qAbs(qBlue(want) - qBlue(got)) > 40)
                ++result.differing;
        }
    return result;
}

// The lines page as the coloring screen has it: the picture it opens with,
// fitted (so centred, with margins) in a square document of `side`, a broad
// red stroke across its white box and its bar; and its source.
struct SourcedPage {
    PaintDocument document;
    PageLineSource lines;
};
SourcedPage linesPage(const QString &kind, int side)
{
    SourcedPage page;
    page.document.size = QSize(side, side);
    if (kind == QLatin1String("svg")) {
        const PageFileReader::Page read =
            PageFileReader::decode(TestSupport::linesPageSvg(), QStringLiteral("l.svg"));
        page.document.pagePicture = read.image;
        page.lines = PageLineSource::of(read);
    } else {
        PdfBook book;
        if (!TestSupport::await(book.open(TestSupport::linesPagePdf(), QStringLiteral("l.pdf"))).isError())
            page.document.pagePicture = PdfBook::paperToTransparent(TestSupport::await(book.renderPage(0)));
        page.lines = PageLineSource::pdfPage(book.bytes(), 0);
    }
    const QRectF r = page.document.pageRect();
    const QList<QPointF> stroke{{r.left() + r.width() * 0.1, r.center().y()},
                                {r.left() + r.width() * 0.9, r.center().y()}};
    page.document.drawables << DrawablePtr(
        std::make_shared<const FreeStyleDrawable>(stroke, side / 50.0, QColor(Qt::red)));
    return page;
}

// A point of the page (in fractions) in the document.
QPointF onPage(const PaintDocument &document, QPointF fraction)
{
    const QRectF r = document.pageRect();
    return r.topLeft() + QPointF(fraction.x() * r.width(), fraction.y() * r.height());
}

// `renderer` printed at 600 dpi on A4 through the print job, read back at
// 600 dpi (a pixel of the sheet per printed pixel); `toSheet` maps the
// document onto it.
QImage printedAt600(const PagePrintRenderer &renderer, const QString &file, QTransform *toSheet)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    if (PagePrintJob::print(printer, renderer) != PagePrintJob::Outcome::Printed)
        return {};
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF size(renderer.document().size);
    *toSheet = PrintLayout::fit(size, QRectF(QPointF(0, 0), paint.size())).pageToDevice(size) *
               QTransform::fromTranslate(paint.left(), paint.top());
    return TestSupport::renderPdfAt(file, 600);
}
} // namespace

class TestPagePrint : public QObject {
    Q_OBJECT

private slots:
    void printsThePageFittedToThePaper_data();
    void printsThePageFittedToThePaper();
    void exportsEachFormat_data();
    void exportsEachFormat();
    void failuresLeaveNothingBehind();
    void layoutTurnsOnlyWhenThePagePrintsLarger();
    void previewChoosesBlankAndPrintsOnAWorker();
    void printsLinesFromTheirSource_data();
    void printsLinesFromTheirSource();
    void savedPdfKeepsSvgLinesAsVectors();
    void sourceThatDoesNotDrawLeavesThePicture_data();
    void sourceThatDoesNotDrawLeavesThePicture();
    void bandsMatchOneRenderAndDrawOnlyWhatReachesThem();
};

void TestPagePrint::printsThePageFittedToThePaper_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<bool>("turned");
    for (auto paper : {QPageSize::A4, QPageSize::Letter}) {
        const QByteArray name = paper == QPageSize::A4 ? "A4" : "Letter";
        QTest::newRow(name + " portrait as colored") << paper << QSize(300, 400) << false << false;
        QTest::newRow(name + " portrait blank") << paper << QSize(300, 400) << true << false;
        QTest::newRow(name + " landscape as colored") << paper << QSize(420, 280) << false << true;
        QTest::newRow(name + " landscape blank") << paper << QSize(420, 280) << true << true;
    }
}

void TestPagePrint::printsThePageFittedToThePaper()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QSize, page);
    QFETCH(bool, blank);
    QFETCH(bool, turned);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheet.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(QPageLayout::Portrait);
    const PagePrintRenderer renderer(ringPage(page), blank ? PagePrintRenderer::Content::Blank
                                                           : PagePrintRenderer::Content::AsColored);
    QCOMPARE(PagePrintJob::print(printer, renderer), PagePrintJob::Outcome::Printed);

    QSizeF points;
    const QImage sheet = renderPdfPage(file, 850, &points);
    QVERIFY(!sheet.isNull());
    QVERIFY(qAbs(points.width() - QPageSize(paper).sizePoints().width()) <= 1);
    // Where the printer put the page: its printable area at 300 dpi, then
    // scaled to the rendered sheet.
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const PrintLayout layout = PrintLayout::fit(QSizeF(page), QRectF(QPointF(0, 0), paint.size()));
    QCOMPARE(layout.turned, turned);
    const qreal toRendered =
        sheet.width() / qreal(printer.pageLayout().fullRectPixels(printer.resolution()).width());
    QTransform toSheet = layout.pageToDevice(QSizeF(page));
    toSheet *= QTransform::fromTranslate(paint.left(), paint.top());
    toSheet *= QTransform::fromScale(toRendered, toRendered);
    // Fitted: the page's long side spans the printable area's matching side.
    const QRectF placed = toSheet.mapRect(QRectF(QPointF(0, 0), QSizeF(page)));
    QVERIFY(placed.width() >= paint.width() * toRendered * 0.98 ||
            placed.height() >= paint.height() * toRendered * 0.98);

    const QImage expected = renderer.render(page);
    const Comparison result = compare(expected, sheet, toSheet);
    QVERIFY2(result.compared > 500, qPrintable(QString::number(result.compared)));
    QVERIFY2(result.differing <= result.compared / 100,
             qPrintable(QStringLiteral("%1 of %2 differ").arg(result.differing).arg(result.compared)));
    QVERIFY(result.dark > 0);
    QCOMPARE(result.red > 0, !blank);
}

void TestPagePrint::exportsEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tolerance");
    QTest::newRow("png") << QStringLiteral("page.png") << 0;
    QTest::newRow("jpeg") << QStringLiteral("page.jpg") << 40;
    QTest::newRow("pdf") << QStringLiteral("page.pdf") << 40;
}

void TestPagePrint::exportsEachFormat()
{
    QFETCH(QString, name);
    QFETCH(int, tolerance);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    const QSize size(420, 280);
    const PagePrintRenderer renderer(ringPage(size), PagePrintRenderer::Content::AsColored);
    auto future = PageExporter::start(renderer, file, PageExporter::formatFor(file));
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
    QVERIFY2(future.result().written, qPrintable(future.result().error));
    const QImage expected = renderer.render(size);

    if (PageExporter::formatFor(file) == PageExporter::Format::Pdf) {
        const QImage sheet = renderPdfPage(file, size.width() * 2);
        QVERIFY(!sheet.isNull());
        const Comparison result = compare(expected, sheet, QTransform::fromScale(2, 2));
        QVERIFY(result.compared > 500);
        QVERIFY2(result.differing <= result.compared / 100,
                 qPrintable(QStringLiteral("%1 of %2 differ").arg(result.differing).arg(result.compared)));
        QVERIFY(result.red > 0 && result.dark > 0);
        return;
    }
    QImageReader reader(file);
    const QImage written = reader.read();
    QCOMPARE(written.size(), size);
    if (tolerance == 0) {
        QCOMPARE(written.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
        return;
    }
    const Comparison result = compare(expected, written.convertToFormat(QImage::Format_ARGB32), QTransform());
    QVERIFY(result.compared > 500);
    QVERIFY2(result.differing <= result.compared / 100,
             qPrintable(QStringLiteral("%1 of %2 differ").arg(result.differing).arg(result.compared)));
}

void TestPagePrint::failuresLeaveNothingBehind()
{
    QTemporaryDir dir;
    const PagePrintRenderer renderer(ringPage({300, 400}), PagePrintRenderer::Content::AsColored);
    // A folder that is not there: nothing written, nothing left.
    const QString missing = dir.filePath(QStringLiteral("gone/page.png"));
    const PageExporter::Result result = PageExporter::write(renderer, missing, PageExporter::Format::Png);
    QVERIFY(!result.written);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // A printer that cannot start (its output cannot be made) fails, and a
    // job cancelled between bands says so; neither touches the drawing.
    QPrinter gone(QPrinter::HighResolution);
    gone.setOutputFormat(QPrinter::PdfFormat);
    gone.setOutputFileName(missing);
    QCOMPARE(PagePrintJob::print(gone, renderer), PagePrintJob::Outcome::Failed);

    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("cancelled.pdf")));
    auto cancel = std::make_shared<std::atomic_bool>(true);
    auto job = PagePrintJob::start(printer, renderer, cancel);
    QTRY_VERIFY_WITH_TIMEOUT(job.isFinished(), 60000);
    QCOMPARE(job.result(), PagePrintJob::Outcome::Cancelled);
    QCOMPARE(renderer.document().drawables.size(), 1);
}

void TestPagePrint::layoutTurnsOnlyWhenThePagePrintsLarger()
{
    const QRectF portraitSheet(0, 0, 2000, 3000);
    QVERIFY(!PrintLayout::fit({300, 400}, portraitSheet).turned);
    QVERIFY(!PrintLayout::fit({400, 400}, portraitSheet).turned);
    QVERIFY(PrintLayout::fit({400, 300}, portraitSheet).turned);
    QVERIFY(!PrintLayout::fit({400, 300}, portraitSheet, false).turned);
    // Centred, proportions kept, and the page's corners land on the target's.
    const PrintLayout turned = PrintLayout::fit({400, 300}, portraitSheet);
    QCOMPARE(turned.target, QRectF(0, (3000 - 2000 * 400.0 / 300) / 2, 2000, 2000 * 400.0 / 300));
    const QTransform t = turned.pageToDevice({400, 300});
    QCOMPARE(t.mapRect(QRectF(0, 0, 400, 300)), turned.target);
    // The page's top-left goes to the sheet's top-right when turned clockwise.
    QCOMPARE(t.map(QPointF(0, 0)), turned.target.topRight());
}

void TestPagePrint::previewChoosesBlankAndPrintsOnAWorker()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    PagePrintDialog *print =
        PagePrintDialog::open(&window, ringPage({300, 400}), PagePrintDialog::Content::AsColored);
    QVERIFY(print->dialog()->isVisible());
    auto *preview = print->dialog()->findChild<QPrintPreviewWidget *>();
    QVERIFY(preview);
    QSignalSpy previewed(preview, &QPrintPreviewWidget::previewChanged);
    // The choice is offered in the preview's tool bar.
    auto *choice = print->dialog()->findChild<QComboBox *>(QStringLiteral("printContent"));
    QVERIFY(choice);
    QCOMPARE(choice->count(), 2);
    choice->setCurrentIndex(1);
    QCOMPARE(print->content(), PagePrintDialog::Content::Blank);
    QVERIFY(previewed.count() > 0 || previewed.wait(10000));

    // What the dialog's print button does once the printer is chosen.
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(file);
    QSignalSpy finished(print, &PagePrintDialog::finished);
    preview->print();
    QVERIFY(print->job().isStarted());
    QVERIFY(finished.wait(60000));
    QCOMPARE(finished.first().first().value<PagePrintJob::Outcome>(), PagePrintJob::Outcome::Printed);
    const QImage sheet = renderPdfPage(file, 600);
    QVERIFY(!sheet.isNull());
    int red = 0, dark = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QRgb c = sheet.pixel(x, y);
            red += qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80;
            dark += qGray(c) < 60;
        }
    QCOMPARE(red, 0);
    QVERIFY(dark > 100);
}

void TestPagePrint::printsLinesFromTheirSource_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("blank");
    QTest::newRow("SVG as colored") << QStringLiteral("svg") << false;
    QTest::newRow("SVG blank") << QStringLiteral("svg") << true;
    QTest::newRow("PDF page as colored") << QStringLiteral("pdf") << false;
}

// The same page printed from its source and from its picture (2048 px on
// its long side, scaled up about 2.3 times on the sheet).
void TestPagePrint::printsLinesFromTheirSource()
{
    QFETCH(QString, kind);
    QFETCH(bool, blank);
    const SourcedPage page = linesPage(kind, 2048);
    QVERIFY(!page.document.pagePicture.isNull());
    QVERIFY(!page.lines.isNull());
    const auto content = blank ? PagePrintRenderer::Content::Blank : PagePrintRenderer::Content::AsColored;
    QTemporaryDir dir;
    QTransform toSheet;
    const QImage fromSource = printedAt600(PagePrintRenderer(page.document, content, page.lines.painter()),
                                           dir.filePath(QStringLiteral("source.pdf")), &toSheet);
    const QImage fromPicture = printedAt600(PagePrintRenderer(page.document, content),
                                            dir.filePath(QStringLiteral("picture.pdf")), &toSheet);
    QVERIFY(!fromSource.isNull() && !fromPicture.isNull());

    // Crisp: the step from paper to line about a printed pixel, where the
    // scaled-up picture takes several.
    const TestSupport::EdgeStats sharp = TestSupport::edgeStats(fromSource);
    const TestSupport::EdgeStats soft = TestSupport::edgeStats(fromPicture);
    qInfo("edge width from the source %.2f px (%d edges), from the picture %.2f px (%d edges)",
          sharp.meanWidth, sharp.count, soft.meanWidth, soft.count);
    QVERIFY(sharp.count > 1000 && soft.count > 1000);
    QVERIFY2(sharp.meanWidth <= 1.5, qPrintable(QString::number(sharp.meanWidth)));
    QVERIFY2(soft.meanWidth >= sharp.meanWidth + 1, qPrintable(QString::number(soft.meanWidth)));

    // Where the picture's lines are, to a pixel or two.
    const TestSupport::EdgeShift shift = TestSupport::edgeShift(fromSource, fromPicture);
    qInfo("largest shift from the picture's lines %.2f px over %d edges", shift.largest, shift.compared);
    QVERIFY(shift.compared > 1000);
    QVERIFY2(shift.largest <= 2, qPrintable(QString::number(shift.largest)));

    // The colour shows through the lines' white box, and the bar lies dark
    // over it.
    auto sheetAt = [&](QPointF fraction) {
        return fromSource.pixelColor(toSheet.map(onPage(page.document, fraction)).toPoint());
    };
    const QColor inBox = sheetAt(TestSupport::kLinesPageBox), onBar = sheetAt(TestSupport::kLinesPageBar);
    QVERIFY2(qGray(onBar.rgb()) < 60, qPrintable(onBar.name()));
    if (blank) {
        QCOMPARE(inBox, QColor(Qt::white));
    } else {
        QVERIFY2(inBox.red() > 200 && inBox.green() < 60 && inBox.blue() < 60, qPrintable(inBox.name()));
    }
}

// Save as PDF: the lines of an SVG page stay vectors. Zoomed eight times
// they are still crisp and lie where the page drawn at that size has them;
// the page's picture (written at 300 dpi) comes back in its own coarse
// pixels, away from them.
void TestPagePrint::savedPdfKeepsSvgLinesAsVectors()
{
    // A small document, so that the file read back eight times as large
    // stays small too.
    const SourcedPage page = linesPage(QStringLiteral("svg"), 512);
    QVERIFY(!page.lines.isNull());
    QTemporaryDir dir;
    const QString vectors = dir.filePath(QStringLiteral("vectors.pdf"));
    const QString picture = dir.filePath(QStringLiteral("picture.pdf"));
    const auto content = PagePrintRenderer::Content::AsColored;
    QVERIFY(PageExporter::write(PagePrintRenderer(page.document, content, page.lines.painter()), vectors,
                                PageExporter::Format::Pdf)
                .written);
    QVERIFY(PageExporter::write(PagePrintRenderer(page.document, content), picture, PageExporter::Format::Pdf)
                .written);
    // The document's own resolution, and eight times that.
    for (const int zoom : {1, 8}) {
        const QImage sharpSheet = TestSupport::renderPdfAt(vectors, 150.0 * zoom);
        const QImage softSheet = TestSupport::renderPdfAt(picture, 150.0 * zoom);
        QVERIFY(!sharpSheet.isNull() && !softSheet.isNull());
        const TestSupport::EdgeStats sharp = TestSupport::edgeStats(sharpSheet, 3);
        QVERIFY(sharp.count > 100);
        QVERIFY2(sharp.meanWidth <= 1.5, qPrintable(QString::number(sharp.meanWidth)));
        // The colour is there beside them (between the bar and the box).
        const QColor red = sharpSheet.pixelColor((onPage(page.document, {0.2, 0.5}) * zoom).toPoint());
        QVERIFY2(red.red() > 200 && red.green() < 60, qPrintable(red.name()));
        if (zoom == 1)
            continue;
        // The page's lines drawn where the file puts the page (its size in
        // whole points leaves a sliver of margin).
        QImage drawn(sharpSheet.size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            PagePrintRenderer(page.document, PagePrintRenderer::Content::Blank, page.lines.painter())
                .paint(p, PrintLayout::fit(QSizeF(page.document.size), QRectF(drawn.rect()), false));
        }
        const TestSupport::EdgeShift onVectors = TestSupport::edgeShift(sharpSheet, drawn, 3);
        const TestSupport::EdgeShift onPicture = TestSupport::edgeShift(softSheet, drawn, 3);
        qInfo("zoomed %d times: edge width of the vectors %.2f px (%d edges); away from the page drawn at "
              "that size: vectors %.2f px on average (largest %.2f, %d edges), picture %.2f px (largest "
              "%.2f, %d edges)",
              zoom, sharp.meanWidth, sharp.count, onVectors.mean, onVectors.largest, onVectors.compared,
              onPicture.mean, onPicture.largest, onPicture.compared);
        QVERIFY(onVectors.compared > 1000 && onPicture.compared > 1000);
        QVERIFY2(onVectors.largest <= 0.5, qPrintable(QString::number(onVectors.largest)));
        QVERIFY2(onPicture.mean >= onVectors.mean + 0.5, qPrintable(QString::number(onPicture.mean)));
    }
}

void TestPagePrint::sourceThatDoesNotDrawLeavesThePicture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("damaged PDF") << QStringLiteral("pdf") << QByteArray("%PDF-1.4\n1 0 obj << >>\n%%EOF");
    QTest::newRow("page past the end") << QStringLiteral("pdf") << TestSupport::linesPagePdf();
    QTest::newRow("not SVG") << QStringLiteral("svg") << QByteArray("<html/>");
}

// A source that cannot draw (damaged, or no memory for the page at print
// size) prints the page's picture rather than no lines at all.
void TestPagePrint::sourceThatDoesNotDrawLeavesThePicture()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    const PaintDocument document = ringPage({300, 400});
    const PageLineSource lines =
        kind == QLatin1String("svg") ? PageLineSource::svg(bytes) : PageLineSource::pdfPage(bytes, 1);
    QVERIFY(!lines.isNull());
    const QImage printed = PagePrintRenderer(document, PagePrintRenderer::Content::AsColored, lines.painter())
                               .render(document.size * 2);
    QCOMPARE(printed,
             PagePrintRenderer(document, PagePrintRenderer::Content::AsColored).render(document.size * 2));
}

// A square of colour that counts how often it is drawn (from any thread).
class CountedSquare : public Drawable {
public:
    explicit CountedSquare(QRectF square) : m_square(square) {}
    void draw(QPainter &canvas, const QSizeF &) const override
    {
        ++draws;
        canvas.fillRect(m_square, QColor(20, 160, 60));
    }
    std::optional<QRectF> paintBounds() const override { return m_square; }
    mutable std::atomic_int draws{0};

private:
    const QRectF m_square;
};

void TestPagePrint::bandsMatchOneRenderAndDrawOnlyWhatReachesThem()
{
    // A tall page printed a pixel for a page pixel: many bands, drawn at
    // once. Strokes, an erase, a fill and a picture lie across the seams
    // between them, and one stroke lies partly off the page; columns of
    // dots apart reach across every seam by a little and by a lot.
    PaintDocument document = ringPage({1000, 6000});
    for (int column = 0; column < 8; ++column)
        for (qreal y = 3 + 1.3 * column; y < 6000; y += 10.4)
            document.drawables << DrawablePtr(std::make_shared<const FreeStyleDrawable>(
                QList<QPointF>{{880.0 + 15 * column, y}}, 9.0, QColor(10, 10, 200)));
    QImage mask(300, 500, QImage::Format_Grayscale8);
    mask.fill(255);
    QImage picture(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(40 * x, 50 * y, 200, 255));
    for (int i = 0; i < 12; ++i) {
        const qreal y = 500.0 * i + 37.5 * (i % 3);
        document.drawables << DrawablePtr(std::make_shared<const FreeStyleDrawable>(
            QList<QPointF>{{-40, y - 90}, {500, y + 110}, {1060, y - 30}}, 25.0 + 3 * i,
            QColor::fromHsv(30 * i, 220, 230, 170)));
    }
    document.drawables
        << DrawablePtr(std::make_shared<const FillDrawable>(RegionFill::fromMask(mask, QPoint(600, 900)),
                                                            QColor(250, 200, 0, 200)))
        << DrawablePtr(std::make_shared<const ImageDrawable>(picture, QRectF(80.4, 2000.7, 300.2, 222.9)))
        << DrawablePtr(std::make_shared<const EraseDrawable>(QList<QPointF>{{100, 1000}, {900, 3100}}, 30.0));
    const auto counted = std::make_shared<const CountedSquare>(QRectF(700, 4400, 60, 60));
    document.drawables << DrawablePtr(counted);
    const PagePrintRenderer renderer(document, PagePrintRenderer::Content::AsColored);

    const QImage whole = renderer.render(document.size);
    QCOMPARE(counted->draws.load(), 1);
    QImage banded(document.size, QImage::Format_ARGB32_Premultiplied);
    banded.fill(Qt::transparent);
    {
        QPainter device(&banded);
        PrintLayout layout;
        layout.target = QRectF(QPointF(0, 0), QSizeF(document.size));
        QVERIFY(renderer.paint(device, layout));
    }
    QCOMPARE(banded, whole);
    // Drawn by the one band it lies in, not by every band.
    QCOMPARE(counted->draws.load(), 2);
}

QTEST_MAIN(TestPagePrint)
#include "tst_page_print.moc"
