#pragma once
// Generated pages in the app: made off the UI thread at the drawing's
// working size, opened on the coloring screen like a catalog page (with
// its draft, when it has one), printed blank, and drawn small for tiles.
// Their lines print from their SVG document, made again from the spec.
#include "app/modules/print/page_line_source.h"
#include "painter/generator/page_generator.h"

#include <QCache>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QSet>

class QWidget;

namespace GeneratedPages {
// The page's SVG document and its picture at the drawing's working size,
// made on a worker.
QFuture<GeneratedPage> make(const PageSpec &spec);
// Where a generated page's lines print from.
PageLineSource linesOf(const GeneratedPage &page);
// The page of `id` when it is a generated page's id: its lines (made now,
// on the calling thread: a millisecond or two).
PageLineSource linesOfId(qint64 id);
// Opens the page on the coloring screen over the current one, with its
// draft when there is one; the draft is saved under the page's title in
// the current language. `context`: nothing is opened once it is gone.
void open(const PageSpec &spec, QObject *context);
// The print preview of the page's lines alone, over `parent`.
void printBlank(QWidget *parent, const PageSpec &spec);
} // namespace GeneratedPages

// Small pictures of generated pages for tiles, rendered on a worker and
// kept up to a bound. One process-wide object, on the UI thread.
class GeneratedThumbnails : public QObject {
    Q_OBJECT
public:
    static GeneratedThumbnails *instance();

    // The picture of `spec`, lines on white, `longSide` pixels on its longer
    // side; null until it is ready (ready() follows).
    QImage thumbnail(const PageSpec &spec, int longSide);
    // Renders waiting or running.
    int pendingCount() const { return int(m_pending.size()); }

    static constexpr int keptKilobytes = 16 * 1024;

signals:
    void ready(const PageSpec &spec);
    // No render waits any more.
    void settled();

private:
    explicit GeneratedThumbnails(QObject *parent = nullptr);
    static QString keyOf(const PageSpec &spec, int longSide);

    QCache<QString, QImage> m_kept{keptKilobytes};
    QSet<QString> m_pending;
};
