#pragma once
// Prints a page on a worker thread (QPainter may paint a QPrinter off the UI
// thread), so a sheet at 600 dpi never stalls the window. The printer is
// shared with the job and outlives it; cancelling stops between bands and
// aborts the printer's job.
#include "app/modules/print/page_print_renderer.h"

#include <QFuture>
#include <atomic>
#include <memory>

class QPrinter;

class PagePrintJob {
public:
    enum class Outcome { Printed, Cancelled, Failed };

    static QFuture<Outcome> start(std::shared_ptr<QPrinter> printer, PagePrintRenderer renderer,
                                  std::shared_ptr<std::atomic_bool> cancel = {});
    // The same, on the calling thread.
    static Outcome print(QPrinter &printer, const PagePrintRenderer &renderer,
                         const std::atomic_bool *cancel = nullptr);
};
