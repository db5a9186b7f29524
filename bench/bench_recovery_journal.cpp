// Recovery journal benchmark: what recording a finished stroke costs.
//
// A drawing of 0, 500 and 2000 strokes (200 points each, every tenth an
// erase stroke, so erase groups nest 200 deep at most) gets 200 more
// strokes, and a fill at the end; each is recorded as the coloring screen
// records it. Measured per record: the time on the UI thread (working out
// the change and handing it to the store), and the time until it is
// written (encoding on the store's thread and a synchronous transaction).
// The last line is the summary.
#include "app/modules/recovery/recovery_journal.h"
#include "app/providers/draft_image_provider.h"
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

DrawablePtr stroke(QRandomGenerator &random, bool erase)
{
    QList<QPointF> points;
    QPointF p(random.bounded(2048), random.bounded(2048));
    for (int i = 0; i < 200; ++i) {
        p += QPointF(random.bounded(16.0) - 8.0, random.bounded(16.0) - 8.0);
        points << p;
    }
    if (erase)
        return std::make_shared<const EraseDrawable>(points, 20.0);
    return std::make_shared<const FreeStyleDrawable>(points, 12.0, QColor::fromRgb(random.generate()));
}

// Adds a stroke as the painter view does: an erase groups what is there first.
void draw(PainterController &controller, const DrawablePtr &d)
{
    if (dynamic_cast<const EraseDrawable *>(d.get())) {
        controller.groupDrawables();
        controller.addDrawables({d}, false);
    } else {
        controller.addDrawables({d});
    }
}

struct Sample {
    qint64 uiNs;
    qint64 writtenNs;
};

// Records one change and waits for it to be written.
Sample record(RecoveryJournal &journal)
{
    const qint64 before = journal.uiCost().totalNs;
    QElapsedTimer timer;
    timer.start();
    journal.recordNow();
    const qint64 ui = journal.uiCost().totalNs - before;
    while (!journal.written().isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return {ui, timer.nsecsElapsed()};
}

double percentile(QList<qint64> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size()))) / 1e3;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    DraftImageProvider store(dir.filePath("draft-image-db"));
    store.database().waitForFinished();
    QRandomGenerator random(7);
    double worstMedian = 0;
    double worstMax = 0;
    for (int existing : {0, 500, 2000}) {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        RecoveryJournal journal(&controller, existing + 1, nullptr, &store);
        journal.setPagePicture(QByteArray(200'000, 'p'));
        for (int i = 0; i < existing; ++i)
            draw(controller, stroke(random, i % 10 == 9));
        const Sample first = record(journal);
        QList<qint64> ui, written;
        for (int i = 0; i < 200; ++i) {
            draw(controller, stroke(random, i % 10 == 9));
            const Sample s = record(journal);
            ui << s.uiNs;
            written << s.writtenNs;
        }
        std::printf("%5d strokes before: first record (all of them) %.1f us UI, %.1f ms written; "
                    "then per stroke UI median %.1f us, p95 %.1f us, max %.1f us; written median %.2f ms, "
                    "p95 %.2f ms\n",
                    existing, first.uiNs / 1e3, first.writtenNs / 1e6, percentile(ui, 0.5),
                    percentile(ui, 0.95), percentile(ui, 1.0), percentile(written, 0.5) / 1e3,
                    percentile(written, 0.95) / 1e3);
        worstMedian = std::max(worstMedian, percentile(ui, 0.5));
        worstMax = std::max(worstMax, percentile(ui, 1.0));

        if (existing == 2000) {
            // A fill of most of a 2048 x 2048 page: its PNG is made on the
            // store's thread.
            QImage page(2048, 2048, QImage::Format_ARGB32);
            page.fill(Qt::white);
            QPainter(&page).fillRect(0, 1000, 2048, 8, Qt::black);
            const auto analysis = LineAnalysis::analyze(page);
            const RegionFill region = RegionFill::compute(*analysis, QPoint(100, 100), 10);
            controller.addDrawables({std::make_shared<const FillDrawable>(region, QColor(Qt::red))});
            const Sample fill = record(journal);
            std::printf("fill of %lld pixels: %.1f us UI, %.1f ms written\n", qlonglong(region.pixelCount()),
                        fill.uiNs / 1e3, fill.writtenNs / 1e6);
            worstMax = std::max(worstMax, fill.uiNs / 1e3);
        }
    }
    std::printf(
        "summary: UI thread per recorded stroke, median at most %.1f us, max %.1f us (budget 5000 us)\n",
        worstMedian, worstMax);
    store.shutdown();
    return 0;
}
