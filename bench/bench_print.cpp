// Printing an A4 page at 600 dpi to a PDF file through the print job (on its
// worker) while the UI thread runs a 5 ms timer: how long the page takes, and
// the longest gap between the timer's ticks while it prints (what the user
// would feel as a stall). Printed three ways: the lines from the page
// picture, from the page's PDF page (rendered at 600 dpi on the worker) and
// from its SVG document.
// The yardstick: the same page composited beforehand and printed the same
// way with one drawImage; "print_over_one_image" is the page's time over it
// (the page from its picture and the yardstick are each the middle of three
// runs).
// The last line is "summary: print_600dpi_ms=X ui_stall_max_ms=Y
// pdf_lines_print_600dpi_ms=.. pdf_lines_ui_stall_max_ms=..
// svg_lines_print_600dpi_ms=.. svg_lines_ui_stall_max_ms=.. one_image_ms=..
// print_over_one_image=..".
#include "app/modules/print/page_line_source.h"
#include "app/modules/print/page_print_job.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
struct Ellipse {
    QPointF centre;
    qreal rx, ry;
};

// A page of circles in black lines, coloured with a few hundred broad
// strokes; its lines as a picture on transparency, a PDF page and an SVG
// document.
struct Page {
    PaintDocument document;
    QByteArray pdf;
    QByteArray svg;
};

Page generatePage()
{
    Page page;
    PaintDocument &document = page.document;
    document.size = PaintDocument::workingSize(QSize(1448, 2048));
    const QSizeF size(document.size);
    QRandomGenerator random(7);
    QList<Ellipse> ellipses;
    for (int i = 0; i < 120; ++i)
        ellipses.append({QPointF(random.bounded(size.width()), random.bounded(size.height())),
                         20 + random.bounded(300.0), 20 + random.bounded(300.0)});
    auto draw = [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 4));
        for (const Ellipse &e : ellipses)
            p.drawEllipse(e.centre, e.rx, e.ry);
    };

    QImage lines(document.size, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    {
        QPainter p(&lines);
        draw(p);
    }
    document.pagePicture = lines;

    // The page at 150 dpi, as a book's page opens.
    QBuffer pdf(&page.pdf);
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(150);
        writer.setPageSize(QPageSize(size * 72 / 150, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        draw(p);
    }

    page.svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8();
    for (const Ellipse &e : ellipses)
        page.svg += QStringLiteral("<ellipse cx='%1' cy='%2' rx='%3' ry='%4' fill='none' stroke='black' "
                                   "stroke-width='4'/>")
                        .arg(e.centre.x())
                        .arg(e.centre.y())
                        .arg(e.rx)
                        .arg(e.ry)
                        .toUtf8();
    page.svg += "</svg>";

    for (int i = 0; i < 300; ++i) {
        QList<QPointF> stroke;
        QPointF at(random.bounded(size.width()), random.bounded(size.height()));
        for (int k = 0; k < 12; ++k) {
            stroke << at;
            at += QPointF(random.bounded(80.0) - 40, random.bounded(80.0) - 40);
        }
        document.drawables << DrawablePtr(std::make_shared<const FreeStyleDrawable>(
            stroke, 10 + random.bounded(50.0), QColor::fromHsv(random.bounded(360), 200, 230)));
    }
    return page;
}

struct Measured {
    qint64 printMs = 0;
    qint64 stallMax = 0;
    bool printed = false;
    qint64 bytes = 0;
};

std::shared_ptr<QPrinter> pdfPrinter(const QString &file)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

// The page composited at the size it prints at, then the time of printing it
// as one picture to a file like `measure`'s, in milliseconds.
qint64 oneImage(const QString &file, const PagePrintRenderer &renderer)
{
    auto printer = pdfPrinter(file);
    const QRectF printable(QPointF(0, 0),
                           printer->pageLayout().paintRectPixels(printer->resolution()).size());
    const PrintLayout layout = PrintLayout::fit(QSizeF(renderer.document().size), printable);
    const QSizeF exact = layout.pagePixels();
    const QImage page = renderer.render(QSize(qRound(exact.width()), qRound(exact.height())));
    QElapsedTimer timer;
    timer.start();
    QPainter painter(printer.get());
    painter.setTransform(layout.pageToDevice(QSizeF(page.size())), true);
    painter.drawImage(QPointF(0, 0), page);
    painter.end();
    return timer.elapsed();
}

Measured measure(QApplication &app, const QString &file, const PagePrintRenderer &renderer)
{
    auto printer = pdfPrinter(file);

    Measured measured;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(5);
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, &app,
                     [&] { measured.stallMax = std::max(measured.stallMax, sinceTick.restart()); });

    QElapsedTimer total;
    total.start();
    sinceTick.start();
    ticks.start();
    QFutureWatcher<PagePrintJob::Outcome> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &app, [&] {
        ticks.stop();
        measured.stallMax = std::max(measured.stallMax, sinceTick.elapsed());
        app.quit();
    });
    watcher.setFuture(PagePrintJob::start(printer, renderer));
    app.exec();
    measured.printMs = total.elapsed();
    measured.printed = watcher.result() == PagePrintJob::Outcome::Printed;
    measured.bytes = QFileInfo(file).size();
    return measured;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const Page page = generatePage();
    const auto content = PagePrintRenderer::Content::AsColored;
    // The page from its picture, and the yardstick, three times each: the
    // middle time of each (a busy machine shifts single runs).
    QList<Measured> pictures;
    QList<qint64> references;
    for (int run = 0; run < 3; ++run) {
        pictures << measure(app, dir.filePath(QStringLiteral("picture.pdf")),
                            PagePrintRenderer(page.document, content));
        references << oneImage(dir.filePath(QStringLiteral("one-image.pdf")),
                               PagePrintRenderer(page.document, content));
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const Measured &a, const Measured &b) { return a.printMs < b.printMs; });
    std::sort(references.begin(), references.end());
    const Measured picture = pictures.at(1);
    const qint64 reference = references.at(1);
    const Measured pdf =
        measure(app, dir.filePath(QStringLiteral("pdf.pdf")),
                PagePrintRenderer(page.document, content, PageLineSource::pdfPage(page.pdf, 0).painter()));
    const Measured svg =
        measure(app, dir.filePath(QStringLiteral("svg.pdf")),
                PagePrintRenderer(page.document, content, PageLineSource::svgFile(page.svg).painter()));
    const bool printed = picture.printed && pdf.printed && svg.printed;
    std::printf("printed=%s pdf_bytes=%lld pdf_lines_pdf_bytes=%lld svg_lines_pdf_bytes=%lld\n",
                printed ? "yes" : "no", static_cast<long long>(picture.bytes),
                static_cast<long long>(pdf.bytes), static_cast<long long>(svg.bytes));
    std::printf(
        "summary: print_600dpi_ms=%lld ui_stall_max_ms=%lld pdf_lines_print_600dpi_ms=%lld "
        "pdf_lines_ui_stall_max_ms=%lld svg_lines_print_600dpi_ms=%lld svg_lines_ui_stall_max_ms=%lld "
        "one_image_ms=%lld print_over_one_image=%.2f\n",
        static_cast<long long>(picture.printMs), static_cast<long long>(picture.stallMax),
        static_cast<long long>(pdf.printMs), static_cast<long long>(pdf.stallMax),
        static_cast<long long>(svg.printMs), static_cast<long long>(svg.stallMax),
        static_cast<long long>(reference), double(picture.printMs) / double(std::max<qint64>(reference, 1)));
    return printed ? 0 : 1;
}
