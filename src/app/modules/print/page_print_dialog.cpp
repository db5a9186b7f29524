/*
 * Carries one print from the preview to the end of its job. The dialog's paintRequested signal
 * serves both: for the preview a picture is drawn here on the UI thread, for the real sheet a job
 * is started on a worker. The printer and the cancel flag are held by shared pointers and handed
 * to that job. The object deletes itself when the dialog is gone and no job is running, whichever
 * comes last.
 */
#include "app/modules/print/page_print_dialog.h"

#include "app/common/util/app_snackbar_util.h"
#include "framework/translation_service.h"

#include <QApplication>
#include <QComboBox>
#include <QFutureWatcher>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

namespace {
// The preview's picture of the page: enough for a sheet on screen.
constexpr int previewLongSide = 1600;
} // namespace

PagePrintDialog *PagePrintDialog::open(QWidget *parent, PaintDocument document, Content content,
                                       PageLineSource lines)
{
    return new PagePrintDialog(parent, std::move(document), content, std::move(lines));
}

PagePrintDialog::PagePrintDialog(QWidget *parent, PaintDocument document, Content content,
                                 PageLineSource lines)
    : QObject(parent), m_document(std::move(document)), m_content(content), m_lines(std::move(lines)),
      m_printer(std::make_shared<QPrinter>(QPrinter::HighResolution)),
      m_cancel(std::make_shared<std::atomic_bool>(false))
{
    // Chosen before the dialog is made, so the first preview has it. A square page counts as
    // portrait.
    m_printer->setPageOrientation(m_document.size.width() > m_document.size.height() ? QPageLayout::Landscape
                                                                                     : QPageLayout::Portrait);
    m_dialog = new QPrintPreviewDialog(m_printer.get(), parent);
    // Closing destroys the dialog and turns m_dialog null, which the code below relies on to tell
    // that it is gone.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog->setWindowTitle(tr_("print"));
    m_choice = new QComboBox(m_dialog);
    m_choice->setObjectName(QStringLiteral("printContent"));
    m_choice->addItem(tr_("printAsColored"));
    m_choice->addItem(tr_("printBlank"));
    // Set before the signal is connected, so the initial choice does not ask for a new preview.
    m_choice->setCurrentIndex(content == Content::Blank ? 1 : 0);
    // The toolbar is the preview dialog's own, found by its type; without one the choice is simply
    // not added to a bar.
    if (auto *bar = m_dialog->findChild<QToolBar *>()) {
        bar->addSeparator();
        bar->addWidget(m_choice);
    }
    connect(m_choice, &QComboBox::currentIndexChanged, this,
            [this](int index) { setContent(index == 1 ? Content::Blank : Content::AsColored); });
    connect(m_dialog, &QPrintPreviewDialog::paintRequested, this, &PagePrintDialog::paintRequested);
    // The dialog goes when closed; this object stays until its job is done.
    connect(m_dialog, &QObject::destroyed, this, [this] {
        // With a job still running the deletion is left to the finished handler in startJob.
        if (!m_job.isRunning())
            deleteLater();
    });
    m_dialog->open();
}

PagePrintDialog::~PagePrintDialog()
{
    // Gone with its screen while printing: the job stops at its next band.
    if (m_job.isRunning()) {
        // The finished handler will not run once this object is gone, so the busy pointer set in
        // startJob is taken back here.
        m_cancel->store(true);
        QApplication::restoreOverrideCursor();
    }
}

void PagePrintDialog::setContent(Content content)
{
    if (m_content == content)
        return;
    // Stored before the box is changed: setCurrentIndex signals back into this method, which then
    // finds the content equal and returns.
    m_content = content;
    if (m_choice->currentIndex() != (content == Content::Blank ? 1 : 0))
        m_choice->setCurrentIndex(content == Content::Blank ? 1 : 0);
    // Makes the dialog emit paintRequested again, which redraws the preview with the new content.
    if (auto *preview = m_dialog ? m_dialog->findChild<QPrintPreviewWidget *>() : nullptr)
        preview->updatePreview();
}

PagePrintRenderer PagePrintDialog::renderer() const
{
    // A painter of its own for each job: what it keeps of a PDF page goes
    // with the job.
    return PagePrintRenderer(m_document, m_content, m_lines.painter());
}

void PagePrintDialog::paintRequested(QPrinter *printer)
{
    // The preview records into a picture; the real sheet goes to a worker.
    const bool preview = printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
    if (preview)
        drawPreview(printer);
    else
        startJob();
}

void PagePrintDialog::drawPreview(QPrinter *printer)
{
    QPainter painter(printer);
    // The painter's origin is the corner of the printable area, so only the area's size is taken
    // and the rectangle starts at 0, 0.
    const QRectF printable(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    const PrintLayout layout = PrintLayout::fit(QSizeF(m_document.size), printable);
    // The long side becomes 1600 whether the page is larger or smaller: 2000 x 1000 and 800 x 400
    // both give 1600 x 800.
    const QSize pixels = m_document.size.scaled(previewLongSide, previewLongSide, Qt::KeepAspectRatio);
    // From the page picture: a PDF page is never rendered on this thread.
    const QImage page = PagePrintRenderer(m_document, m_content).render(pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Mapped from the size of the preview picture, not of the document, since it is the picture's
    // pixels that are drawn.
    painter.setTransform(layout.pageToDevice(QSizeF(pixels)));
    painter.drawImage(QPointF(0, 0), page);
}

void PagePrintDialog::startJob()
{
    // A second request during a job is dropped; both would print to the same m_printer.
    if (m_job.isRunning())
        return;
    // Lowered before the start, or a job after a cancelled one would find the flag still raised.
    m_cancel->store(false);
    m_job = PagePrintJob::start(m_printer, renderer(), m_cancel);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    auto *watcher = new QFutureWatcher<PagePrintJob::Outcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Pairs with the setOverrideCursor above; override cursors stack, so each one set needs
        // one restore.
        QApplication::restoreOverrideCursor();
        const PagePrintJob::Outcome outcome = watcher->result();
        watcher->deleteLater();
        if (outcome == PagePrintJob::Outcome::Failed)
            AppSnackBarUtil::errorSnackBar(tr_("printFailed"));
        else if (outcome == PagePrintJob::Outcome::Cancelled)
            AppSnackBarUtil::errorSnackBar(tr_("printCancelled"));
        emit finished(outcome);
        // The dialog was closed during the job and its handler left this object alive; nothing
        // else needs it now.
        if (!m_dialog)
            deleteLater();
    });
    // Last, after the handler is connected, so the end of a short job is not missed.
    watcher->setFuture(m_job);
}

void PagePrintDialog::cancel()
{
    // Only raises the flag. The job ends later, at its next check, and the finished handler then
    // reports the outcome.
    m_cancel->store(true);
}
