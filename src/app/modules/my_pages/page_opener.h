#pragma once
// Where every way of bringing one's own page ends (the open dialog, a drop
// on the window, a paste): the files are read and decoded off the UI thread,
// a scanned page is cleaned up, the page is kept in My pages with its bytes,
// and the first page opens on the coloring screen (with its draft, if it
// has one). What cannot be opened is told in a notice naming the file, and
// nothing of it is written.
#include "app/modules/print/page_line_source.h"
#include "platform/pages/page_file_error.h"
#include "platform/pages/page_file_reader.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class PaintWidget;
class PdfBook;
class QMimeData;
class QWidget;

class PageOpener : public QObject {
    Q_OBJECT
public:
    // Files opened at once; the others are skipped, and the notice says how
    // many and names the first of them.
    static constexpr int maxFilesAtOnce = 20;

    explicit PageOpener(QObject *parent = nullptr);
    ~PageOpener() override;

    // The application's opener (the frame's); made on first use otherwise.
    static PageOpener *instance();

    // Asks for files (a dialog over `parent`) and opens them.
    void chooseFiles(QWidget *parent);
    // Opens the first of `paths` and keeps every one that reads in My pages.
    void openFiles(const QStringList &paths);
    // A picture or PDF pasted or dropped as bytes; `name` is told in notices.
    void openBytes(const QByteArray &bytes, const QString &name);
    // What a paste or a drop holds: file URLs, or picture data. False when
    // it holds neither.
    bool openMimeData(const QMimeData *data);
    // A PDF book of `name` (its bytes' digest `digest`, PageId::fileDigest):
    // its book screen opens.
    void openPdf(std::shared_ptr<PdfBook> book, const QString &name, const QByteArray &digest);
    // Reopens a page of My pages from its stored bytes.
    void openStored(qint64 id, const QString &name);

    // The id of page `index` (from 0) of a PDF book, and of the book's own
    // entry in My pages.
    static qint64 pdfPageId(const QByteArray &digest, int index);
    static qint64 bookId(const QByteArray &digest);
    // The notice for `error`, in the current language.
    static QString noticeFor(const PageFileError &error);
    // Whether a paste or a drop would give something to open.
    static bool canOpen(const QMimeData *data);
    // The notice for files left out of one opening (paths), naming the first.
    static QString skippedNotice(const QStringList &skipped);

signals:
    // A PDF book's screen was laid over the current one.
    void bookOpened(QWidget *screen);
    // The coloring screen of `id` was pushed.
    void pageOpened(qint64 id);
    // A page was kept in My pages.
    void pageKept(qint64 id);
    // A notice was shown for something that did not open.
    void failed(const QString &notice);

private:
    void readPath(const QString &path, bool open);
    void handle(PageFileReader::Page page, const QString &name, bool open);
    // A PDF book opened: kept in My pages with its first page's thumbnail,
    // and shown when `open`.
    void keepBook(std::shared_ptr<PdfBook> book, const QString &name, const QByteArray &digest, bool open);
    // Lets go of a book being opened (held in m_openingBooks).
    std::shared_ptr<PdfBook> takeOpeningBook(PdfBook *book);
    // `lines`: where the page's lines print from (its SVG document, its PDF page).
    void openPicture(qint64 id, const QImage &picture, const PageLineSource &lines);
    // Page `index` of `book` at document resolution, handed to `use` (with
    // `context`) with where its lines print from; a notice when it does
    // not render.
    void withBookPage(const std::shared_ptr<PdfBook> &book, const QString &name, int index, QObject *context,
                      std::function<void(const QImage &, const PageLineSource &)> use);
    // Lays the coloring screen `build` makes over the current screen.
    void show(qint64 id, std::function<PaintWidget *()> build);
    void fail(const QString &notice);

    PageFileReader *m_reader;
    // The PDF books being opened, held on this thread (not by the
    // continuations, which may be let go on the book's own thread).
    QList<std::shared_ptr<PdfBook>> m_openingBooks;
};
