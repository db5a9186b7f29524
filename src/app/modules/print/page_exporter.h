#pragma once
// "Save as": the page written where the user chose, as a PNG at the
// document's resolution, a JPEG, or a one-page PDF (its lines as vectors when
// the page has them). Written through QSaveFile, so a full disk or a refused
// folder leaves no partial file behind. Runs on a worker.
#include "app/modules/print/page_print_renderer.h"

#include <QFuture>
#include <QString>

class PageExporter {
public:
    enum class Format { Png, Jpeg, Pdf };

    struct Result {
        bool written = false;
        QString error; // what went wrong, for the log
    };

    // The format a file name asks for (by its suffix), PNG when it has none.
    static Format formatFor(const QString &fileName);
    static QString suffix(Format format);

    static QFuture<Result> start(PagePrintRenderer renderer, QString fileName, Format format);
    // The same, on the calling thread.
    static Result write(const PagePrintRenderer &renderer, const QString &fileName, Format format);
};
