/*
 * Fetches the drawing through a callback whenever it is needed, so a print or a save starts from
 * its state at that moment. Saving goes from the choice of a file to an export on a worker, whose
 * end comes back through a future watcher to show a notice.
 */
#include "app/modules/print/coloring_print.h"

#include "app/common/util/app_snackbar_util.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/print/page_print_dialog.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>

ColoringPrint::ColoringPrint(QWidget *screen, DocumentSource document, PageLineSource lines)
    : QObject(screen), m_screen(screen), m_document(std::move(document)), m_lines(std::move(lines))
{
}

PagePrintDialog *ColoringPrint::print()
{
    PaintDocument document = m_document();
    if (document.isNull())
        return nullptr;
    return PagePrintDialog::open(m_screen, std::move(document), PagePrintDialog::Content::AsColored, m_lines);
}

void ColoringPrint::saveAs()
{
    if (m_document().isNull())
        return;
    const QString fileName = chooseFile();
    if (!fileName.isEmpty())
        saveTo(fileName);
}

QString ColoringPrint::chooseFile() const
{
    QString folder = SharedPreference::value(folderKey).toString();
    // The remembered folder may be gone by now, in which case the dialog starts in the pictures
    // folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString filters = QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg);;PDF (*.pdf)");
    return QFileDialog::getSaveFileName(m_screen, tr_("saveAs"),
                                        QDir(folder).filePath(QStringLiteral("page.png")), filters);
}

QFuture<PageExporter::Result> ColoringPrint::saveTo(const QString &fileName)
{
    const PageExporter::Format format = PageExporter::formatFor(fileName);
    // A name typed without a suffix is written as what it will hold.
    QString file = fileName;
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + PageExporter::suffix(format);
    const QString path = QDir::toNativeSeparators(file);
    // The drawing and the line painter are fetched here, before the worker starts; it gets the
    // renderer by value.
    auto future = PageExporter::start(
        PagePrintRenderer(m_document(), PagePrintRenderer::Content::AsColored, m_lines.painter()), file,
        format);
    // A child of this object, which is a child of the screen: if the screen goes first, the write
    // still runs on but no notice follows.
    auto *watcher = new QFutureWatcher<PageExporter::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, file, path] {
        const PageExporter::Result result = watcher->result();
        watcher->deleteLater();
        if (result.written) {
            // Remembered only after a successful write, so a folder that refused the file is not
            // offered next time.
            SharedPreference::setValue(folderKey, QFileInfo(file).absolutePath());
            AppSnackBarUtil::successSnackBar(tr_("exportSaved").arg(path));
        } else {
            qCWarning(lcPrint) << "could not save" << path << result.error;
            AppSnackBarUtil::errorSnackBar(tr_("exportFailed").arg(path));
        }
    });
    // Set after the connection, so that a write that ends at once is still noticed.
    watcher->setFuture(future);
    return future;
}
