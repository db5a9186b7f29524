// Recovery journal benchmark: what recording a finished stroke costs, and
// what playing a long journal back holds.
//
// Recording: a drawing of 0, 1000, 10 000 and 100 000 strokes gets 200 more,
// drawn as the painter view draws them (every tenth an erase), and a fill at
// the end of the 10 000; each is recorded as the coloring screen records it.
// Measured per record: the time on the UI thread (working out the change
// and handing it to the store), and the time until it is written (encoding
// on the store's thread and a synchronous transaction).
//
// Playback: a journal of 100 000 change records (strokes of 400 points,
// every twentieth record an undo) is written into a store's file, then a new
// process reads it as the next start does (StartupRecovery::check) and tells
// its peak resident memory; another holds every record and drawable at once
// (the journal read whole and played back in memory), for comparison.
//
// The last line is "summary: record_ui_median_us_100000=A
// record_ui_p95_us_100000=B record_ui_max_us=C restore_records=D
// restore_peak_rss_mb=E restore_ms=F journal_mb=G held_whole_peak_rss_mb=H".
// "bench_recovery_journal record" measures the recording alone;
// "bench_recovery_journal restore FILE" is the playback process.
#include "app/modules/recovery/recovery_journal.h"
#include "app/modules/recovery/startup_recovery.h"
#include "app/modules/widgets/paint/paint_document.h"
#include "app/providers/draft_image_provider.h"
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/widgets/stroke_builder.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRestoreRecords = 100'000;

// A hand's stroke: 3 px a move, turning a little at each.
QList<QPointF> walk(QRandomGenerator &random, int points)
{
    QList<QPointF> out;
    QPointF p(random.bounded(1400), random.bounded(2000));
    double heading = random.bounded(6.283);
    for (int i = 0; i < points; ++i) {
        heading += random.bounded(0.6) - 0.3;
        p += QPointF(3 * std::cos(heading), 3 * std::sin(heading));
        // Pointer positions: whole multiples of 1/1024.
        out << QPointF(std::round(p.x() * 1024) / 1024, std::round(p.y() * 1024) / 1024);
    }
    return out;
}

DrawablePtr stroke(QRandomGenerator &random, bool erase, int points)
{
    const QList<QPointF> p = walk(random, points);
    if (erase)
        return std::make_shared<const EraseDrawable>(p, 20.0);
    return std::make_shared<const FreeStyleDrawable>(p, 12.0, QColor::fromRgb(random.generate()));
}

// Drags a stroke of 200 points as the painter view does.
void drag(StrokeBuilder &input, PainterController &controller, QRandomGenerator &random, bool erase)
{
    controller.setFreeStyleMode(erase ? FreeStyleMode::erase : FreeStyleMode::draw);
    const QList<QPointF> points = walk(random, 200);
    input.handleDragDown(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        input.handleDragUpdate(points.at(i));
    input.handleDragUp();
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

struct Recording {
    double median100k = 0;
    double p95100k = 0;
    double worstMax = 0;
};

Recording measureRecording(DraftImageProvider &store)
{
    QRandomGenerator random(7);
    Recording out;
    for (int existing : {0, 1000, 10'000, 100'000}) {
        // The drawing there already, as one restored entry (small strokes:
        // only their number matters to the recording).
        DrawableList drawing;
        drawing.reserve(existing);
        for (int i = 0; i < existing; ++i)
            drawing.append(stroke(random, i % 10 == 9, 8));
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        StrokeBuilder input(
            &controller, [](QPointF p) { return p; }, nullptr);
        RecoveryJournal journal(&controller, existing + 1, nullptr, &store);
        journal.setPagePicture(QByteArray(200'000, 'p'));
        controller.addDrawables(drawing);
        drawing.clear();
        const Sample first = record(journal);
        QList<qint64> ui, written;
        for (int i = 0; i < 200; ++i) {
            drag(input, controller, random, i % 10 == 9);
            const Sample s = record(journal);
            ui << s.uiNs;
            written << s.writtenNs;
        }
        std::printf("%6d strokes before: first record (all of them) %.1f us UI, %.1f ms written; "
                    "then per stroke UI median %.1f us, p95 %.1f us, max %.1f us; written median %.2f ms, "
                    "p95 %.2f ms\n",
                    existing, first.uiNs / 1e3, first.writtenNs / 1e6, percentile(ui, 0.5),
                    percentile(ui, 0.95), percentile(ui, 1.0), percentile(written, 0.5) / 1e3,
                    percentile(written, 0.95) / 1e3);
        std::fflush(stdout);
        out.worstMax = std::max(out.worstMax, percentile(ui, 1.0));
        if (existing == 100'000) {
            out.median100k = percentile(ui, 0.5);
            out.p95100k = percentile(ui, 0.95);
        }

        if (existing == 10'000) {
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
            out.worstMax = std::max(out.worstMax, fill.uiNs / 1e3);
        }
        // Left with the drawing: nothing more to record.
        journal.discard();
        while (!journal.written().isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return out;
}

// A journal of kRestoreRecords change records written straight into the
// file (one transaction), as a long afternoon leaves it.
bool writeLongJournal(const QString &path)
{
    {
        DraftImageProvider store(path);
        store.database().waitForFinished();
        store.shutdown();
    }
    const QSize document = PaintDocument::workingSize(QSize(1448, 2048));
    QImage page(document, QImage::Format_ARGB32);
    page.fill(Qt::transparent);
    QPainter(&page).fillRect(100, 100, 400, 8, Qt::black);
    QByteArray pagePng;
    QBuffer buffer(&pagePng);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");

    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("long"));
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery q(db);
        ok = ok && q.prepare(QStringLiteral("INSERT INTO draft_journal (pageId, journalKey, kind, record, "
                                            "pagePicture) VALUES (1, 5, ?, ?, ?)"));
        DrawingJournal::Header header;
        header.documentSize = document;
        q.bindValue(0, 0);
        q.bindValue(1, DrawingJournal::encodeHeader(header));
        q.bindValue(2, pagePng);
        ok = ok && q.exec();
        QRandomGenerator random(11);
        qsizetype leaves = 0;
        for (int i = 0; i < kRestoreRecords && ok; ++i) {
            DrawingJournal::Change change;
            if (i % 20 == 19 && leaves > 0) {
                change.keep = --leaves;
            } else {
                change.keep = leaves++;
                change.appended = {stroke(random, i % 10 == 9, 400)};
            }
            q.bindValue(0, 1);
            q.bindValue(1, DrawingJournal::encode(change));
            q.bindValue(2, QVariant(QMetaType::fromType<QByteArray>()));
            ok = q.exec();
        }
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("long"));
    return ok;
}

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The playback process: reads the journals of `path` as the next start
// does (or, `whole`, every record at once, played back in memory) and
// prints "records=N peak_rss_mb=P ms=T".
int restore(QApplication &app, const QString &path, bool whole)
{
    DraftImageProvider store(path);
    store.database().waitForFinished();
    QElapsedTimer timer;
    timer.start();
    if (whole) {
        const QList<DraftJournal> journals = store.getJournals().result();
        qsizetype drawables = 0;
        for (const DraftJournal &journal : journals)
            drawables += DrawingJournal::playBack({}, journal.records).drawables.size();
        std::printf("records=%d drawables=%lld peak_rss_mb=%.1f ms=%lld\n", kRestoreRecords,
                    static_cast<long long>(drawables), statusKb("VmHWM:") / 1024.0,
                    static_cast<long long>(timer.elapsed()));
        store.shutdown();
        return 0;
    }
    // Without a router no dialog opens: finished follows the playback.
    StartupRecovery recovery(nullptr, &store);
    QObject::connect(&recovery, &StartupRecovery::finished, &app, &QCoreApplication::quit);
    recovery.check();
    app.exec();
    std::printf("records=%d peak_rss_mb=%.1f ms=%lld\n", kRestoreRecords, statusKb("VmHWM:") / 1024.0,
                static_cast<long long>(timer.elapsed()));
    store.shutdown();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "restore") == 0)
        return restore(app, QString::fromLocal8Bit(argv[2]), false);
    if (argc > 2 && qstrcmp(argv[1], "restore-whole") == 0)
        return restore(app, QString::fromLocal8Bit(argv[2]), true);

    QTemporaryDir dir;
    Recording recording;
    {
        DraftImageProvider store(dir.filePath("draft-image-db"));
        store.database().waitForFinished();
        recording = measureRecording(store);
        store.shutdown();
    }
    if (argc > 1 && qstrcmp(argv[1], "record") == 0)
        return 0;

    const QString longFile = dir.filePath("long-journal-db");
    if (!writeLongJournal(longFile)) {
        std::fprintf(stderr, "the long journal could not be written\n");
        return 1;
    }
    // Each playback in a process of its own: its peak is its own.
    auto play = [&](const char *mode, double *peak, long long *ms) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), longFile});
        child.waitForFinished(-1);
        const QByteArray line = child.readAllStandardOutput().trimmed();
        std::printf("%s of %d records: %s\n", mode, kRestoreRecords, line.constData());
        std::fflush(stdout);
        for (const QByteArray &field : line.split(' ')) {
            if (field.startsWith("peak_rss_mb="))
                *peak = field.mid(12).toDouble();
            else if (field.startsWith("ms="))
                *ms = field.mid(3).toLongLong();
        }
    };
    double peak = -1, wholePeak = -1;
    long long ms = -1, wholeMs = -1;
    play("restore", &peak, &ms);
    play("restore-whole", &wholePeak, &wholeMs);
    std::printf("summary: record_ui_median_us_100000=%.1f record_ui_p95_us_100000=%.1f record_ui_max_us=%.1f "
                "restore_records=%d restore_peak_rss_mb=%.1f restore_ms=%lld journal_mb=%.1f "
                "held_whole_peak_rss_mb=%.1f\n",
                recording.median100k, recording.p95100k, recording.worstMax, kRestoreRecords, peak, ms,
                QFileInfo(longFile).size() / 1048576.0, wholePeak);
    return 0;
}
