// Scrolling a catalog grid of many records: time per repaint while the grid
// scrolls from top to bottom, 4 columns in a 1000 x 700 window.
//   bench_catalog_grid [ORIGIN] [RECORDS]
// ORIGIN: a running local catalog (kelvory_catalog_server), whose thumbnails
// the tiles then show; without it every tile shows the error icon.
#include "app/modules/widgets/book_item_widget.h"
#include "app/modules/widgets/catalog_grid_model.h"
#include "app/modules/widgets/catalog_grid_view.h"
#include "app/modules/widgets/image_item_widget.h"
#include "platform/network_image_loader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScrollBar>
#include <QTextStream>
#include <algorithm>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString origin = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5000;

    RxList<ColoringImage> list;
    QList<ColoringImage> records;
    for (int i = 0; i < count; ++i) {
        const QString thumb = origin.isEmpty()
                                  ? QStringLiteral("file:///nowhere/%1.png").arg(i)
                                  : QStringLiteral("%1/static/thumbnails/%2.png").arg(origin).arg(i % 8 + 1);
        records.append(
            ColoringImage::fromJson(QJsonObject{{QStringLiteral("id"), i + 1},
                                                {QStringLiteral("name"), QStringLiteral("Page %1").arg(i)},
                                                {QStringLiteral("image_url"), thumb},
                                                {QStringLiteral("coloring_url"), thumb},
                                                {QStringLiteral("created_at"), QStringLiteral("x")},
                                                {QStringLiteral("updated_at"), QStringLiteral("x")}}));
    }

    CatalogGridView grid;
    CatalogGridModel model(&list);
    grid.setItemDelegate(new ImageItemWidget(&grid));
    grid.setModel(&model);
    grid.resize(1000, 700);
    grid.show();

    QElapsedTimer appendTimer;
    appendTimer.start();
    for (const auto &r : records)
        list.append(r); // one notification per record, as the controllers do
    const qint64 appendMs = appendTimer.elapsed();

    // Let the first pictures arrive.
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1500)
        app.processEvents(QEventLoop::AllEvents, 50);

    QScrollBar *bar = grid.verticalScrollBar();
    const int steps = 400;
    QList<qint64> frames;
    for (int s = 0; s <= steps; ++s) {
        bar->setValue(bar->maximum() * s / steps);
        QElapsedTimer t;
        t.start();
        grid.viewport()->repaint();
        frames.append(t.nsecsElapsed());
        app.processEvents();
    }
    std::sort(frames.begin(), frames.end());
    QTextStream out(stdout);
    out << count << " records appended one by one in " << appendMs << " ms\n";
    out << "repaint while scrolling (" << frames.size() << " frames): median "
        << frames[frames.size() / 2] / 1000 << " us, 95th percentile "
        << frames[frames.size() * 95 / 100] / 1000 << " us, worst " << frames.last() / 1000 << " us\n";
    return 0;
}
