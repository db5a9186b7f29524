// Cost of one pointer move on the painter view (replace, merge, notify,
// repaint offscreen) on drawings of 10, 100 and 1000 strokes of 100 points,
// in draw and erase mode, with the cached stroke layer and with a full
// repaint. Prints one line per case, then the ratios; the last line is the
// draw-mode summary.
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr QSize kViewSize(800, 600);

// Counts the repaints so a timed move is known to have been painted.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

DrawableList makeDrawing(int strokes)
{
    QRandomGenerator random(42);
    DrawableList drawables;
    for (int s = 0; s < strokes; ++s) {
        QPointF p(random.bounded(kViewSize.width()), random.bounded(kViewSize.height()));
        QList<QPointF> points;
        for (int i = 0; i < 100; ++i) {
            p += QPointF(random.bounded(-8, 9), random.bounded(-8, 9));
            points.append(p);
        }
        const QColor color = QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256),
                                             128 + random.bounded(128));
        drawables.append(std::make_shared<const FreeStyleDrawable>(points, 4 + random.bounded(16), color));
    }
    return drawables;
}

void sendMouse(QWidget *widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Median cost of one move in microseconds.
double measure(int strokes, FreeStyleMode mode, bool cached, int moves)
{
    PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
    for (const DrawablePtr &drawable : makeDrawing(strokes))
        controller.addDrawables({drawable});
    controller.setFreeStyleMode(mode);
    controller.setFreeStyleStrokeWidth(12);

    QuilloPainter view(&controller);
    view.setLayerCachingEnabled(cached);
    view.resize(kViewSize);
    view.show();
    PaintCounter counter;
    view.installEventFilter(&counter);
    QCoreApplication::processEvents();

    // A stroke in progress of 50 points, painted, before the timing starts.
    QPointF pos(100, 300);
    sendMouse(&view, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    auto move = [&](int i) {
        pos += QPointF(3, (i % 20) < 10 ? 2 : -2);
        sendMouse(&view, QEvent::MouseMove, pos, Qt::LeftButton);
    };
    for (int i = 0; i < 50; ++i)
        move(i);
    QCoreApplication::processEvents();

    std::vector<qint64> times;
    const int paintsBefore = counter.paints;
    QElapsedTimer timer;
    for (int i = 0; i < moves; ++i) {
        timer.start();
        move(50 + i);
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed());
    }
    if (counter.paints - paintsBefore != moves)
        std::fprintf(stderr, "warning: %d repaints for %d moves\n", counter.paints - paintsBefore, moves);
    sendMouse(&view, QEvent::MouseButtonRelease, pos, Qt::NoButton);
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2] / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const int counts[] = {10, 100, 1000};
    struct Figures {
        double cached[3];
        double full[3];
    };
    auto run = [&](FreeStyleMode mode) {
        Figures f{};
        const char *name = mode == FreeStyleMode::draw ? "draw" : "erase";
        for (int i = 0; i < 3; ++i) {
            f.cached[i] = measure(counts[i], mode, true, 301);
            f.full[i] = measure(counts[i], mode, false, counts[i] >= 1000 ? 5 : counts[i] >= 100 ? 11 : 31);
            std::printf("mode=%s strokes=%d cached_move_us=%.1f full_move_us=%.1f\n", name, counts[i],
                        f.cached[i], f.full[i]);
            std::fflush(stdout);
        }
        return f;
    };

    const Figures erase = run(FreeStyleMode::erase);
    const Figures draw = run(FreeStyleMode::draw);
    std::printf("erase: full_over_cached_1000=%.1f cached1000_over_cached10=%.2f\n", erase.full[2] / erase.cached[2],
                erase.cached[2] / erase.cached[0]);
    std::printf("summary: full_over_cached_1000=%.1f cached1000_over_cached10=%.2f\n", draw.full[2] / draw.cached[2],
                draw.cached[2] / draw.cached[0]);
    return 0;
}
