#pragma once
// A PDF document loaded and rendered in a worker process of its own
// (PdfWorker), through blocking calls with bounds: for a thread that may
// wait, never the UI thread. The PDF library never runs in the
// application: a document that sends it into a loop (a page tree that
// contains itself) costs the worker, which is ended when its bound passes
// or when the caller gives up, and the application goes on, and ends when
// its window closes.
//
// Use one from one thread only (its process belongs to that thread).
#include "platform/pages/page_file_error.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <atomic>
#include <memory>

class QProcess;

class PdfProcess {
public:
    // While loading, the worker tells its progress (the page count, then
    // sizes by the few hundred): a load silent for longer than this is
    // ended. A little more for a large file, which the library may scan
    // whole when its cross-reference table is damaged.
    static int loadBoundMs(qint64 fileBytes) { return 1200 + int(fileBytes / 100'000); }
    // A page renders within this, or its render is ended.
    static constexpr int renderBoundMs = 60'000;

    // `cancelled`, when set, ends any call in progress (within a tenth of
    // a second) as if its bound had passed.
    explicit PdfProcess(std::shared_ptr<const std::atomic_bool> cancelled = {});
    ~PdfProcess();
    PdfProcess(const PdfProcess &) = delete;
    PdfProcess &operator=(const PdfProcess &) = delete;

    struct Structure {
        PageFileError::Kind error = PageFileError::Kind::None;
        QString detail;
        // In points, one for each page.
        QList<QSizeF> pageSizes;
    };
    // Starts a worker on `pdf` and reads the document's structure.
    Structure open(const QByteArray &pdf, const QString &password = QString());
    // Page `page` drawn at `pixels` (ARGB32, transparent where nothing is
    // drawn); null when it does not render in time or at all. A worker
    // ended by a bound is started again for the next render.
    QImage render(int page, const QSize &pixels);

    // The worker's executable: $KELVORY_PDF_WORKER when set, else
    // kelvory_pdf_worker beside the application's.
    static QString program();

private:
    bool start();
    void end();
    // Reads `count` bytes into `to`; false when the worker ended, the
    // caller gave up, or no byte came for `idleMs` (with `idle`) or all did
    // not come within it (without).
    bool readExactly(char *to, qint64 count, int boundMs, bool idle);
    template <class T> bool readValue(T &value, int boundMs, bool idle);

    std::shared_ptr<const std::atomic_bool> m_cancelled;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_pdf;
    QString m_password;
    int m_pageCount = 0;
};
