/*
 * Prints one page in the calling thread or on the render pool and reduces what the renderer,
 * painter and printer report to a single outcome. The page is fitted to the printable area, then
 * painted in bands with the cancel flag read between them.
 */
#include "app/modules/print/page_print_job.h"

#include "logging/log_categories.h"
#include "runtime/worker_pools.h"

#include <QPainter>
#include <QPrinter>
#include <QtConcurrent>

PagePrintJob::Outcome PagePrintJob::print(QPrinter &printer, const PagePrintRenderer &renderer,
                                          const std::atomic_bool *cancel)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        qCWarning(lcPrint) << "the printer could not start a job:" << printer.printerName();
        return Outcome::Failed;
    }
    // The painter's origin is the printable area's corner.
    const QRectF printable(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const PrintLayout layout = PrintLayout::fit(QSizeF(renderer.document().size), printable);
    const bool finished = renderer.paint(painter, layout, [&] { return cancel && cancel->load(); });
    if (!finished) {
        // Aborted while the painter is still active: ending it first would close the job as a
        // complete one.
        printer.abort();
        painter.end();
        return Outcome::Cancelled;
    }
    // Ending the painter finishes the job, so a failure may show only here, after every band was
    // painted.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        qCWarning(lcPrint) << "the printer failed while printing:" << printer.printerName();
        return Outcome::Failed;
    }
    return printer.printerState() == QPrinter::Aborted ? Outcome::Cancelled : Outcome::Printed;
}

QFuture<PagePrintJob::Outcome> PagePrintJob::start(std::shared_ptr<QPrinter> printer, PagePrintRenderer renderer,
                                                   std::shared_ptr<std::atomic_bool> cancel)
{
    // The task holds its own shares of the printer and the flag, which keeps the bare reference
    // and pointer given to print valid until it returns.
    return QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Render),
                             [printer, renderer = std::move(renderer), cancel] {
        return print(*printer, renderer, cancel.get());
    });
}
