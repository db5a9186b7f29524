/*
 * Runs page generation on worker pools and brings the results back to the UI side. A spec is
 * enough to make a page again, so lines, pictures and thumbnails are produced from it when asked
 * for. Opening has three stages: making the page, reading its draft, then routing to the coloring
 * screen; printing needs only the first. Thumbnails pass through a bounded cache and a set of
 * pending keys, while the workers get copies and touch neither.
 */
#include "app/modules/made_for_you/generated_pages.h"

#include "app/common/util/app_logger.h"
#include "app/modules/made_for_you/made_for_you_book.h"
#include "app/modules/print/print_blank_page.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint/paint_document.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/page_titles.h"
#include "framework/router.h"
#include "logging/log_categories.h"
#include "runtime/worker_pools.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace GeneratedPages {
QFuture<GeneratedPage> make(const PageSpec &spec)
{
    return QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Render),
                             [spec] { return GeneratedPage::make(spec, PaintDocument::workingLongSide); });
}

PageLineSource linesOf(const GeneratedPage &page)
{
    // The document is the generator's own: nothing in it refers outside.
    return PageLineSource::svg(page.svg);
}

PageLineSource linesOfId(qint64 id)
{
    const std::optional<PageSpec> spec = PageSpec::fromPageId(id);
    // An id that yields no spec gives a default source.
    if (!spec)
        return {};
    return linesOf(GeneratedPage::make(*spec, 0));
}

void open(const PageSpec &spec, QObject *context)
{
    // Carries the context into the nested continuations, which are tied to it again: a screen
    // closed while the draft is being read opens nothing.
    QPointer<QObject> owner(context);
    const qint64 id = spec.pageId();
    // Its draft is named in the Drafts tab by the generator's name for it.
    PageTitles::remember(id, MadeForYouBook::titleOf(spec));
    // With a context object, then() runs the continuation on that object's thread, where widgets
    // may be built, and drops it once the object is destroyed.
    make(spec).then(context, [owner, id](const GeneratedPage &page) {
        const PageLineSource lines = linesOf(page);
        // A factory, not a widget: nothing is built until it is called, and it serves both the
        // page without a draft and the one whose draft failed to load.
        auto fresh = [picture = page.picture, id, lines] {
            return new PaintWidget(new MemoryImageWidget(picture), id, lines);
        };
        // A page and its draft are one thing: a page colored before opens
        // with that drawing, as a catalog page does.
        PaintContentLoader::readDraft(id)
            .then(owner.data(),
                  [fresh, lines](const std::optional<DraftOpening> &draft) {
                      Router *router = Router::instance();
                      if (!router)
                          return;
                      if (draft)
                          router->to<PaintWidget>([draft = *draft, lines] { return new PaintWidget(draft, lines); });
                      else
                          router->to<PaintWidget>(fresh);
                  })
            .onFailed(owner.data(), [fresh](const std::exception &e) {
                qCWarning(lcDraftImage).noquote() << AppLogger::errorLine(
                    QStringLiteral("GeneratedPages"), QStringLiteral("GeneratedPages"),
                    QStringLiteral("open - error: ") + QString::fromStdString(e.what()));
                // A failed draft read must not block the page, so it opens uncolored.
                if (Router *router = Router::instance())
                    router->to<PaintWidget>(fresh);
            });
    });
}

void printBlank(QWidget *parent, const PageSpec &spec)
{
    // The parent is also the context: if it goes before the page is made, no preview opens.
    make(spec).then(parent, [parent](const GeneratedPage &page) {
        PrintBlankPage::open(parent, page.picture, linesOf(page));
    });
}
} // namespace GeneratedPages

GeneratedThumbnails::GeneratedThumbnails(QObject *parent) : QObject(parent) {}

GeneratedThumbnails *GeneratedThumbnails::instance()
{
    static QPointer<GeneratedThumbnails> thumbnails;
    // The guarded pointer turns null when the application object deletes its child, so no dangling
    // pointer is handed out.
    if (!thumbnails)
        thumbnails = new GeneratedThumbnails(QCoreApplication::instance());
    return thumbnails;
}

QString GeneratedThumbnails::keyOf(const PageSpec &spec, int longSide)
{
    // The size is part of the key, so the card's 180-pixel picture and the grid's 360-pixel one of
    // the same page are kept apart.
    return spec.idText() + QLatin1Char('@') + QString::number(longSide);
}

QImage GeneratedThumbnails::thumbnail(const PageSpec &spec, int longSide)
{
    const QString key = keyOf(spec, longSide);
    // QImage shares its pixels, so the returned copy is cheap and stays valid after the cache
    // evicts its own.
    if (const QImage *kept = m_kept.object(key))
        return *kept;
    // Repaints may ask again while a render is under way without starting a second one. A side of
    // zero or less starts nothing, so no ready() follows it.
    if (m_pending.contains(key) || longSide <= 0)
        return {};
    m_pending.insert(key);
    QtConcurrent::run(WorkerPools::pool(WorkerPools::Work::Decode),
                      [spec, longSide] {
                          const LineDrawing drawing = PageGenerator::draw(spec);
                          const QImage lines = drawing.render(drawing.pixelSize(longSide));
                          QImage onWhite(lines.size(), QImage::Format_RGB32);
                          // A new QImage has uninitialized pixels, so the white fill has to come
                          // before the lines.
                          onWhite.fill(Qt::white);
                          QPainter(&onWhite).drawImage(0, 0, lines);
                          return onWhite;
                      })
        .then(this, [this, key, spec](const QImage &image) {
            // The key is released and the picture stored before ready() goes out, so a listener
            // that asks at once gets the picture, not another render.
            m_pending.remove(key);
            // The cost is in kilobytes, like the cache's bound: a 360 by 257 picture takes 360 *
            // 257 * 4 = 370080 bytes, so it costs 361 and about 45 of them fit in 16384. The
            // minimum of 1 keeps tiny pictures from counting as free. The cache owns the new
            // image.
            m_kept.insert(key, new QImage(image), int(qMax<qsizetype>(1, image.sizeInBytes() / 1024)));
            emit ready(spec);
            if (m_pending.isEmpty())
                emit settled();
        });
    return {};
}
