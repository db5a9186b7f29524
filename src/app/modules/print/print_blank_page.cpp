/*
 * Finds a page's picture by address, draft or stored file and opens the print preview on it with
 * Blank chosen. The three lookups finish later, and each ends in open, which builds a document
 * holding only the picture and its size, with no drawables. A lookup that yields no usable picture
 * logs a warning and shows the same notice instead.
 */
#include "app/modules/print/print_blank_page.h"

#include "app/common/util/app_snackbar_util.h"
#include "app/modules/made_for_you/generated_pages.h"
#include "app/modules/print/page_print_dialog.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/providers/draft_image_provider.h"
#include "app/providers/my_pages_store.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "platform/network_image_loader.h"
#include "platform/pages/page_file_reader.h"
#include "platform/pages/page_ink.h"
#include "runtime/worker_pools.h"

#include <QPointer>
#include <QWidget>

namespace {
// A picture of My pages as it opens for coloring, and where its lines print from.
struct Stored {
    // Null when the file was empty or could not be decoded; the last step of openStored tells
    // failure by this alone.
    QImage picture;
    PageLineSource lines;
};
} // namespace

PagePrintDialog *PrintBlankPage::open(QWidget *parent, const QImage &pagePicture, const PageLineSource &lines)
{
    if (pagePicture.isNull())
        return nullptr;
    PaintDocument document;
    document.size = PaintDocument::workingSize(pagePicture.size());
    document.pagePicture = pagePicture;
    return PagePrintDialog::open(parent, std::move(document), PagePrintDialog::Content::Blank, lines);
}

void PrintBlankPage::openUrl(QWidget *parent, const QString &url)
{
    // The load may outlast the widget, so the callback holds a guarded pointer. Once the widget is
    // gone, neither a preview nor a notice appears.
    QPointer<QWidget> owner(parent);
    NetworkImageLoader::instance()->load(
        QUrl(url), parent, [owner, url](const QImage &image, const QString &error) {
            if (!owner)
                return;
            if (image.isNull()) {
                qCWarning(lcPrint) << "no page picture to print from" << url << error;
                AppSnackBarUtil::errorSnackBar(tr_("printFailed"));
                return;
            }
            open(owner, image);
        });
}

void PrintBlankPage::openDraft(QWidget *parent, qint64 id)
{
    // The widget is the context of the continuation, so this runs on its thread, and not at all
    // once it is destroyed; that is what lets the bare pointer be captured.
    PaintContentLoader::readDraft(id).then(parent, [parent, id](const std::optional<DraftOpening> &draft) {
        // Without layers the stored picture holds the colour: no blank page.
        if (!draft || !draft->hasLayers() || draft->picture.isNull()) {
            qCWarning(lcPrint) << "no page picture to print for draft" << id;
            AppSnackBarUtil::errorSnackBar(tr_("printFailed"));
            return;
        }
        // A generated page prints its lines from its document.
        open(parent, draft->picture, GeneratedPages::linesOfId(id));
    });
}

// Works in three steps: the store reads the bytes, the render pool decodes them and prepares the
// picture, and the parent's thread opens the preview. The heavy work thus stays off the UI thread,
// while widgets are touched only on it.
void PrintBlankPage::openStored(QWidget *parent, qint64 id, const QString &name)
{
    QPointer<QWidget> owner(parent);
    DraftImageProvider::db()
        .myPages()
        .bytesOf(id)
        .then(WorkerPools::pool(WorkerPools::Work::Render),
              [name](const QByteArray &bytes) {
                  Stored stored;
                  if (bytes.isEmpty())
                      return stored;
                  const PageFileReader::Page page = PageFileReader::decode(bytes, name);
                  if (page.image.isNull())
                      return stored;
                  bool inverted = false;
                  stored.picture = PageInk::readyToColor(page.image, &inverted);
                  // After an inversion the file's own lines no longer match the prepared picture.
                  // The source then stays none, and the sheet prints from the picture.
                  if (!inverted)
                      stored.lines = PageLineSource::of(page);
                  return stored;
              })
        .then(parent, [owner, id](const Stored &stored) {
            if (!owner)
                return;
            if (stored.picture.isNull()) {
                qCWarning(lcPrint) << "no page picture to print for my page" << id;
                AppSnackBarUtil::errorSnackBar(tr_("printFailed"));
                return;
            }
            open(owner, stored.picture, stored.lines);
        });
}
