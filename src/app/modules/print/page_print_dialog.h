#pragma once
// The print preview for a page, with the choice of "As colored" or "Blank
// page". The preview draws a picture of the page at screen resolution; the
// real job runs on a worker at the printer's resolution, with the busy
// pointer, and a notice tells when it failed or was cancelled.
#include "app/modules/print/page_line_source.h"
#include "app/modules/print/page_print_job.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <memory>

class QComboBox;

class QPrinter;
class QWidget;

class PagePrintDialog : public QObject {
    Q_OBJECT
public:
    using Content = PagePrintRenderer::Content;

    // Opens the preview over `parent` (window-modal, deleted when closed).
    // The sheet's lines print from `lines`; the preview shows the page
    // picture, enough on screen.
    static PagePrintDialog *open(QWidget *parent, PaintDocument document, Content content,
                                 PageLineSource lines = {});
    ~PagePrintDialog() override;

    QPrintPreviewDialog *dialog() const { return m_dialog; }
    QPrinter *printer() const { return m_printer.get(); }
    Content content() const { return m_content; }
    // Where the sheet's lines print from (none: the page picture).
    const PageLineSource &lines() const { return m_lines; }
    void setContent(Content content);
    // The running job, when one was started (for tests and the busy pointer).
    QFuture<PagePrintJob::Outcome> job() const { return m_job; }
    // Stops a running job between bands.
    void cancel();

signals:
    void finished(PagePrintJob::Outcome outcome);

private:
    PagePrintDialog(QWidget *parent, PaintDocument document, Content content, PageLineSource lines);
    void paintRequested(QPrinter *printer);
    void drawPreview(QPrinter *printer);
    void startJob();
    PagePrintRenderer renderer() const;

    PaintDocument m_document;
    Content m_content;
    PageLineSource m_lines;
    std::shared_ptr<QPrinter> m_printer;
    std::shared_ptr<std::atomic_bool> m_cancel;
    QPointer<QPrintPreviewDialog> m_dialog;
    QComboBox *m_choice = nullptr;
    QFuture<PagePrintJob::Outcome> m_job;
};
