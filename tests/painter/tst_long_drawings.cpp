// Long drawings: tens of thousands of erase strokes in a row, on the 1 MB
// stack a Windows program's main thread has, whether they lie flat in the
// drawing (as the input makes them) or each wraps the drawing before it in a
// group (as drawings were once made, and as groupDrawables still does); the
// two paint the same pixels, read back through the journal alike and undo
// back to the start.
#include "painter/controllers/drawables/grouped_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/journal/drawing_journal.h"
#include "painter/views/painters/painter.h"
#include "painter/views/widgets/stroke_builder.h"
#include <QPainter>
#include <QThread>
#include <QtTest>
#include <optional>

namespace {

constexpr int kErases = 50'000;
constexpr QSize kCanvas(200, 150);

QImage paint(const Painter &painter)
{
    QImage canvas(kCanvas, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    painter.paint(p, QSizeF(kCanvas));
    return canvas;
}

// Where erase stroke `i` starts: 81 places, each erased many times over,
// with colour left between them.
QPointF at(int i)
{
    return QPointF(10 + 20 * (i % 9), 10 + 15 * ((i / 9) % 9));
}

// What one drawing went through, checked on the main thread afterwards.
struct Outcome {
    QImage painted;
    DrawableList leaves;
    qsizetype topLevel = 0;
    // The leaves written as a journal record, read back and painted.
    QImage playedBack;
    bool undoneToStart = false;
    bool done = false;
};

// Coloured bands, then kErases short erase strokes, then undo of them all;
// `grouped`: each erase groups the drawing first.
Outcome eraseInARow(bool grouped)
{
    Outcome out;
    // The drawing with every erase, kept past the undo and the controller:
    // the last owner of a nesting of groups, if any.
    std::optional<PainterControllerValue> erased;
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        StrokeBuilder input(
            &controller, [](QPointF p) { return p; }, nullptr);
        controller.setFreeStyleStrokeWidth(14);
        for (int i = 0; i < 12; ++i) {
            controller.setFreeStyleColor(QColor::fromHsv(i * 30, 200, 220, 200));
            input.handleDragDown(QPointF(0, 6 + 12 * i));
            input.handleDragUpdate(QPointF(200, 12 * i));
            input.handleDragUp();
        }
        const DrawableList start = controller.drawables();
        controller.setFreeStyleMode(FreeStyleMode::erase);
        controller.setFreeStyleStrokeWidth(3);
        for (int i = 0; i < kErases; ++i) {
            if (grouped) {
                controller.groupDrawables();
                controller.addDrawables({std::make_shared<const EraseDrawable>(QList<QPointF>{at(i)}, 3.0)},
                                        false);
                auto last = std::dynamic_pointer_cast<const PathDrawable>(controller.value().lastDrawable());
                controller.replaceDrawable(last, last->extended(at(i) + QPointF(2, 1)), false);
            } else {
                input.handleDragDown(at(i));
                input.handleDragUpdate(at(i) + QPointF(2, 1));
                input.handleDragUp();
            }
        }
        const PainterControllerValue &value = controller.value();
        erased = value;
        out.painted = paint(Painter(value.settledDrawables(), value.lastDrawable(), nullptr));
        out.topLevel = value.drawableCount();
        out.leaves = DrawingJournal::leaves(controller.drawables());
        DrawingJournal::Change change;
        change.appended = out.leaves;
        out.playedBack = paint(Painter(DrawingJournal::replay({}, {DrawingJournal::encode(change)})));
        // One history entry per erase gesture, either way.
        for (int i = 0; i < kErases; ++i)
            controller.undo();
        out.undoneToStart = controller.drawables() == start;
    }
    erased.reset();
    // The controller, its history and the drawing are gone too.
    out.done = true;
    return out;
}

// Runs `work` on a thread with a stack of `bytes`, to its end.
template <class Work> void onStackOf(uint bytes, Work work)
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->setStackSize(bytes);
    thread->start();
    thread->wait();
}

} // namespace

class TestLongDrawings : public QObject {
    Q_OBJECT
private slots:
    void erasesInARowOnASmallStack()
    {
        Outcome flat, grouped;
        onStackOf(1024 * 1024, [&] {
            flat = eraseInARow(false);
            grouped = eraseInARow(true);
        });
        QVERIFY(flat.done);
        QVERIFY(grouped.done);
        // Flat: each erase is one more drawable; grouped: two at the top.
        QCOMPARE(flat.topLevel, 12 + kErases);
        QCOMPARE(grouped.topLevel, 2);
        QCOMPARE(flat.leaves.size(), 12 + kErases);
        QCOMPARE(grouped.leaves.size(), flat.leaves.size());
        // The erase strokes cleared colour, and left some: there is
        // something to compare.
        QCOMPARE(flat.painted.pixel(at(0).toPoint()), qRgb(255, 255, 255));
        QVERIFY(flat.painted.pixel(20, 10) != qRgb(255, 255, 255));
        QCOMPARE(grouped.painted, flat.painted);
        QCOMPARE(flat.playedBack, flat.painted);
        QCOMPARE(grouped.playedBack, flat.painted);
        QVERIFY(flat.undoneToStart);
        QVERIFY(grouped.undoneToStart);
    }
};

QTEST_MAIN(TestLongDrawings)
#include "tst_long_drawings.moc"
