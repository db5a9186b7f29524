// Printing an A4 page at 600 dpi to a PDF file through the print job (on its
// worker) while the UI thread runs a 5 ms timer: how long the page takes, and
// the longest gap between the timer's ticks while it prints (what the user
// would feel as a stall).
// The last line is "summary: print_600dpi_ms=X ui_stall_max_ms=Y".
#include "app/modules/print/page_print_job.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
// A page of circles in black lines on transparency, coloured with a few
// hundred broad strokes.
PaintDocument generatePage()
{
    PaintDocument document;
    document.size = PaintDocument::workingSize(QSize(1448, 2048));
    QImage lines(document.size, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    QRandomGenerator random(7);
    QPainter p(&lines);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    for (int i = 0; i < 120; ++i)
        p.drawEllipse(QPointF(random.bounded(double(lines.width())), random.bounded(double(lines.height()))),
                      20 + random.bounded(300.0), 20 + random.bounded(300.0));
    p.end();
    document.pagePicture = lines;
    for (int i = 0; i < 300; ++i) {
        QList<QPointF> stroke;
        QPointF at(random.bounded(double(lines.width())), random.bounded(double(lines.height())));
        for (int k = 0; k < 12; ++k) {
            stroke << at;
            at += QPointF(random.bounded(80.0) - 40, random.bounded(80.0) - 40);
        }
        document.drawables << DrawablePtr(std::make_shared<const FreeStyleDrawable>(
            stroke, 10 + random.bounded(50.0), QColor::fromHsv(random.bounded(360), 200, 230)));
    }
    return document;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    printer->setResolution(600);
    printer->setPageSize(QPageSize(QPageSize::A4));
    const PagePrintRenderer renderer(generatePage(), PagePrintRenderer::Content::AsColored);

    QElapsedTimer sinceTick;
    qint64 stallMax = 0;
    QTimer ticks;
    ticks.setInterval(5);
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, &app,
                     [&] { stallMax = std::max(stallMax, sinceTick.restart()); });

    QElapsedTimer total;
    total.start();
    sinceTick.start();
    ticks.start();
    QFutureWatcher<PagePrintJob::Outcome> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &app, [&] {
        ticks.stop();
        stallMax = std::max(stallMax, sinceTick.elapsed());
        app.quit();
    });
    watcher.setFuture(PagePrintJob::start(printer, renderer));
    app.exec();
    const qint64 printMs = total.elapsed();
    const bool printed = watcher.result() == PagePrintJob::Outcome::Printed;
    const qint64 bytes = QFileInfo(printer->outputFileName()).size();
    std::printf("printed=%s pdf_bytes=%lld\n", printed ? "yes" : "no", static_cast<long long>(bytes));
    std::printf("summary: print_600dpi_ms=%lld ui_stall_max_ms=%lld\n", static_cast<long long>(printMs),
                static_cast<long long>(stallMax));
    return printed ? 0 : 1;
}
