#include "app/modules/my_pages/page_opener.h"

#include "app/common/util/app_logger.h"
#include "app/common/util/app_snackbar_util.h"
#include "app/data/models/draft_image_layers.h"
#include "app/modules/pdf_book/views/pdf_book_screen.h"
#include "app/modules/print/print_blank_page.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/leave_guard.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "framework/router.h"
#include "framework/translation_service.h"
#include "logging/log_categories.h"
#include "painter/pages/scan_cleanup.h"
#include "platform/pages/page_id.h"
#include "platform/pages/page_ink.h"
#include "platform/pages/page_tile.h"
#include "platform/pages/pdf_book.h"
#include "runtime/worker_pools.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

namespace {
// Becomes null by itself when the opener is destroyed, so instance() does not hand out a dangling
// pointer.
QPointer<PageOpener> s_instance;

// A tile on a 2x screen shows all of a stored thumbnail.
static_assert(PageTile::side == DraftImageLayers::thumbnailSide);

struct Cleaned {
    QImage page;
    PageLineSource lines;
};

// A picture read from a file made ready, and what its tile in My pages is
// made from (as read: light lines made dark when the page's were).
struct ReadyPicture {
    Cleaned cleaned;
    QImage tileSource;
    bool inverted = false;
};

// A picture (or an SVG document drawn) made ready to color: light lines
// on transparency made dark, a photographed or scanned page made into
// lines on transparency; its lines print from its SVG document only when
// it is shown as drawn. A null page when nothing of it would show. The
// picture is handed on: its memory becomes the page's.
ReadyPicture readyToColor(PageFileReader::Page read)
{
    const PageLineSource lines = PageLineSource::of(read);
    PageInk::Ready ready = PageInk::readyWithTile(std::exchange(read.image, QImage()));
    ReadyPicture out{{std::move(ready.page), {}}, std::move(ready.tileSource), ready.inverted};
    if (!out.cleaned.page.isNull() && !out.inverted)
        out.cleaned.lines = lines;
    return out;
}
} // namespace

PageOpener::PageOpener(QObject *parent) : QObject(parent), m_reader(new PageFileReader(this))
{
    s_instance = this;
}

PageOpener::~PageOpener() = default;

PageOpener *PageOpener::instance()
{
    // The result need not be assigned: the constructor sets s_instance, and the application object
    // owns the opener.
    if (!s_instance)
        new PageOpener(QCoreApplication::instance());
    return s_instance;
}

void PageOpener::chooseFiles(QWidget *parent)
{
    openFiles(QFileDialog::getOpenFileNames(
        parent, tr_("openPages"), QString(),
        tr_("pageFiles") + QStringLiteral(" (*.png *.jpg *.jpeg *.webp *.bmp *.tif *.tiff *.svg *.pdf)")));
}

void PageOpener::openFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const int taken = int(qMin<qsizetype>(paths.size(), maxFilesAtOnce));
    for (int i = 0; i < taken; ++i)
        readPath(paths.at(i), i == 0);
    if (paths.size() > taken)
        fail(skippedNotice(paths.mid(taken)));
}

QString PageOpener::skippedNotice(const QStringList &skipped)
{
    // The first few by name: enough to find where the rest begins.
    constexpr int named = 3;
    QStringList names;
    for (const QString &path : skipped.first(qMin<qsizetype>(named, skipped.size())))
        names.append(QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName()));
    QString list = names.join(QStringLiteral(", "));
    if (skipped.size() > named)
        list += QStringLiteral(", …");
    return tr_("pagesSkipped").arg(skipped.size()).arg(list);
}

void PageOpener::readPath(const QString &path, bool open)
{
    const QString name = QFileInfo(path).fileName();
    // Taken out of the future: the picture is then held once, and its
    // cleanup can have it to itself.
    m_reader->read(path).then(this, [this, name, open](QFuture<PageFileReader::Page> read) {
        handle(read.takeResult(), name, open);
    });
}

void PageOpener::openBytes(const QByteArray &bytes, const QString &name)
{
    m_reader->read(bytes, name).then(this, [this, name](QFuture<PageFileReader::Page> read) {
        handle(read.takeResult(), name, true);
    });
}

bool PageOpener::canOpen(const QMimeData *data)
{
    // Only a first test: it does not check that a URL is local, so openMimeData() can still return
    // false after a yes here.
    return data && (data->hasUrls() || data->hasImage());
}

bool PageOpener::openMimeData(const QMimeData *data)
{
    if (!data)
        return false;
    if (data->hasUrls()) {
        QStringList paths;
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        if (!paths.isEmpty()) {
            openFiles(paths);
            return true;
        }
    }
    // Picture data comes decoded by the platform: it is written back as PNG
    // and read as a file would be, under the same limits.
    for (const QString &format : data->formats()) {
        if (format == QLatin1String("image/png") || format == QLatin1String("image/jpeg") ||
            format == QLatin1String("image/svg+xml")) {
            openBytes(data->data(format), tr_("pastedPage"));
            return true;
        }
    }
    if (data->hasImage()) {
        // Encoded on a worker: a pasted screenshot can be large.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        const QString name = tr_("pastedPage");
        QtConcurrent::run(m_reader->pool(), [image] {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return png;
        }).then(this, [this, name](const QByteArray &png) { openBytes(png, name); });
        return true;
    }
    return false;
}

QString PageOpener::noticeFor(const PageFileError &error)
{
    using Kind = PageFileError::Kind;
    static const QHash<Kind, const char *> keys{
        {Kind::Folder, "pageIsFolder"},
        {Kind::NotAFile, "pageNotAFile"},
        {Kind::Unreadable, "pageUnreadable"},
        {Kind::Empty, "pageEmpty"},
        {Kind::NotAPage, "pageNotAPage"},
        {Kind::Truncated, "pageTruncated"},
        {Kind::TooLarge, "pageTooLarge"},
        {Kind::Broken, "pageBroken"},
        {Kind::NeedsPassword, "pageNeedsPassword"},
        {Kind::TimedOut, "pageTimedOut"},
        {Kind::NoLines, "pageNoLines"},
    };
    const char *key = keys.value(error.kind());
    return key ? tr_(key).arg(error.fileName()) : QString();
}

// The common end of failures: the same notice goes to the log, the snack bar and the failed
// signal.
void PageOpener::fail(const QString &notice)
{
    qCInfo(lcPageFiles).noquote() << AppLogger::infoLine(this, QStringLiteral("not opened: ") + notice);
    AppSnackBarUtil::errorSnackBar(notice);
    emit failed(notice);
}

void PageOpener::handle(PageFileReader::Page page, const QString &name, bool open)
{
    if (page.error.isError()) {
        qCInfo(lcPageFiles).noquote() << AppLogger::infoLine(this, page.error.message());
        fail(noticeFor(page.error));
        return;
    }
    if (page.type == PageFileReader::Type::Pdf) {
        // Loaded off this thread, within its bound: a file the PDF library
        // cannot get through is refused with a notice.
        // Held here while it opens, never by the continuations: a book is
        // let go on this thread, whatever becomes of them.
        auto book = std::make_shared<PdfBook>();
        m_openingBooks.append(book);
        PdfBook *opening = book.get();
        opening->open(page.bytes, name)
            .then(this, [this, opening, name, digest = page.digest, open](const PageFileError &error) {
                std::shared_ptr<PdfBook> book = takeOpeningBook(opening);
                if (error.isError())
                    fail(noticeFor(error));
                else if (book)
                    keepBook(std::move(book), name, digest, open);
            });
        return;
    }
    // A photographed page becomes lines on transparency before anyone sees
    // it; an SVG document's lines are kept to print from. Its tile is made
    // after, from a small copy taken first, on a render worker: the
    // page opens without waiting for it.
    const QByteArray bytes = page.bytes;
    const QByteArray digest = page.digest;
    QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Render), [read = std::move(page)]() mutable {
        return readyToColor(std::move(read));
    }).then(this, [this, bytes, digest, name, open](const ReadyPicture &ready) {
        const Cleaned &cleaned = ready.cleaned;
        if (cleaned.page.isNull()) {
            fail(noticeFor(PageFileError(PageFileError::Kind::NoLines, name)));
            return;
        }
        MyPage entry;
        entry.id = PageId::fromDigest(digest);
        entry.name = name;
        entry.addedTime = QDateTime::currentMSecsSinceEpoch();
        entry.bytes = bytes;
        QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Render), [source = ready.tileSource, inverted = ready.inverted] {
            return PageTile::of(source, inverted);
        }).then(this, [this, entry](const QByteArray &thumbnail) mutable {
            entry.thumbnail = thumbnail;
            DraftImageProvider::db().myPages().add(entry).then(this,
                                                               [this, id = entry.id] { emit pageKept(id); });
        });
        if (open)
            openPicture(entry.id, cleaned.page, cleaned.lines);
    });
}

std::shared_ptr<PdfBook> PageOpener::takeOpeningBook(PdfBook *book)
{
    for (qsizetype i = 0; i < m_openingBooks.size(); ++i)
        if (m_openingBooks.at(i).get() == book)
            return m_openingBooks.takeAt(i);
    return {};
}

void PageOpener::keepBook(std::shared_ptr<PdfBook> book, const QString &name, const QByteArray &digest,
                          bool open)
{
    const QSize size = book->documentPixelSize(0).scaled(PageTile::side, PageTile::side, Qt::KeepAspectRatio);
    // Held by this continuation only while the thumbnail renders; the book
    // screen holds it after.
    m_openingBooks.append(book);
    PdfBook *rendering = book.get();
    rendering->render(0, size).then(this, [this, rendering, name, digest, open](const QImage &first) {
        const std::shared_ptr<PdfBook> book = takeOpeningBook(rendering);
        if (!book)
            return;
        MyPage entry;
        entry.id = bookId(digest);
        entry.name = name;
        entry.isBook = true;
        entry.addedTime = QDateTime::currentMSecsSinceEpoch();
        entry.thumbnail = PageTile::of(first);
        entry.bytes = book->bytes();
        DraftImageProvider::db().myPages().add(entry).then(this,
                                                           [this, id = entry.id] { emit pageKept(id); });
        if (open)
            openPdf(book, name, digest);
    });
}

// Index 0 gives number 1 and index 9 number 10. Drafts are looked up by this id, so another
// numbering would part existing drafts from their pages.
qint64 PageOpener::pdfPageId(const QByteArray &digest, int index)
{
    // Page numbers count from 1: 0 is the book's own entry.
    return PageId::fromDigest(digest, index + 1);
}

qint64 PageOpener::bookId(const QByteArray &digest)
{
    return PageId::fromDigest(digest, 0);
}

void PageOpener::openPdf(std::shared_ptr<PdfBook> book, const QString &name, const QByteArray &digest)
{
    if (!book || !book->isOpen())
        return;
    Router *router = Router::instance();
    if (!router)
        return;
    // The book's pages as tiles; a tap opens that page at document resolution.
    auto build = [this, book, name, digest] {
        auto *screen = new PdfBookScreen(book, name);
        screen->setProperty("bookDigest", digest);
        connect(screen, &PdfBookScreen::pageChosen, this, [this, book, name, digest](int index) {
            withBookPage(book, name, index, this, [this, digest, index](const QImage &page, const PageLineSource &lines) {
                openPicture(pdfPageId(digest, index), page, lines);
            });
        });
        connect(screen, &PdfBookScreen::blankPrintRequested, screen, [this, screen, book, name](int index) {
            withBookPage(book, name, index, screen, [screen](const QImage &page, const PageLineSource &lines) {
                PrintBlankPage::open(screen->window(), page, lines);
            });
        });
        emit bookOpened(screen);
        return screen;
    };
    // A book screen already showing: the same book stays, another takes its place.
    if (auto *showing = qobject_cast<PdfBookScreen *>(router->currentPage())) {
        if (showing->property("bookDigest").toByteArray() == digest)
            emit bookOpened(showing);
        else
            router->off<PdfBookScreen>(build);
        return;
    }
    router->to<PdfBookScreen>(build);
}

void PageOpener::withBookPage(const std::shared_ptr<PdfBook> &book, const QString &name, int index, QObject *context,
                              std::function<void(const QImage &, const PageLineSource &)> use)
{
    const QByteArray bytes = book->bytes();
    book->renderPage(index)
        .then(m_reader->pool(),
              [bytes, index](const QImage &onPaper) {
                  // Line art keeps its page to print from; a scanned or
                  // photographed page is cleaned up as a picture file is,
                  // and prints from its cleaned picture.
                  if (onPaper.isNull())
                      return std::pair{Cleaned{}, PageFileError::Kind::Broken};
                  Cleaned page = ScanCleanup::isCleanLineArt(onPaper)
                                     ? Cleaned{PdfBook::paperToTransparent(onPaper),
                                               PageLineSource::pdfPage(bytes, index)}
                                     : Cleaned{ScanCleanup::clean(onPaper), {}};
                  if (!PageInk::showsLines(page.page))
                      return std::pair{Cleaned{}, PageFileError::Kind::NoLines};
                  return std::pair{page, PageFileError::Kind::None};
              })
        .then(context, [this, name, use](const std::pair<Cleaned, PageFileError::Kind> &result) {
            const auto &[page, error] = result;
            if (error != PageFileError::Kind::None) {
                fail(noticeFor(PageFileError(error, name)));
                return;
            }
            use(page.page, page.lines);
        });
}

// Sends the stored bytes down the same path as a newly pasted file, so handle() adds the entry
// again with a new addedTime. Empty bytes count as unreadable.
void PageOpener::openStored(qint64 id, const QString &name)
{
    DraftImageProvider::db().myPages().bytesOf(id).then(this, [this, name](const QByteArray &bytes) {
        if (bytes.isEmpty()) {
            fail(noticeFor(PageFileError(PageFileError::Kind::Unreadable, name)));
            return;
        }
        openBytes(bytes, name);
    });
}

void PageOpener::openPicture(qint64 id, const QImage &picture, const PageLineSource &lines)
{
    // Only a recipe for the widget without a draft; it runs if no draft is found or reading one
    // fails, so a draft error does not keep the page from opening.
    auto fresh = [picture, id, lines] { return new PaintWidget(new MemoryImageWidget(picture), id, lines); };
    // The same page opens with its draft, as a catalog page does.
    PaintContentLoader::readDraft(id)
        .then(this,
              [this, id, lines, fresh](const std::optional<DraftOpening> &draft) {
                  if (draft)
                      show(id, [draft = *draft, lines] { return new PaintWidget(draft, lines); });
                  else
                      show(id, fresh);
              })
        .onFailed(this, [this, id, fresh](const std::exception &e) {
            qCWarning(lcPageFiles).noquote()
                << AppLogger::errorLine(this, QStringLiteral("openPicture - error: ") + QString::fromStdString(e.what()));
            show(id, fresh);
        });
}

void PageOpener::show(qint64 id, std::function<PaintWidget *()> build)
{
    Router *router = Router::instance();
    if (!router)
        return;
    // Over a coloring screen (a drop or a paste there): the same page stays;
    // another takes its place once the one showing may go (its changes saved
    // or discarded as the user answers; staying opens nothing).
    if (auto *showing = qobject_cast<PaintWidget *>(router->currentPage())) {
        // Announced as opened although nothing is built, so the work on screen stays untouched.
        if (showing->imageId() == id) {
            emit pageOpened(id);
            return;
        }
        // The user's answer may come after the opener or the router is gone, so both are tested
        // again before use.
        QPointer<PageOpener> self(this);
        LeaveGuard::instance().requestLeave(showing, [self, id, build] {
            if (!self || !Router::instance())
                return;
            Router::instance()->to<PaintWidget>(build);
            emit self->pageOpened(id);
        });
        return;
    }
    router->to<PaintWidget>(build);
    emit pageOpened(id);
}
