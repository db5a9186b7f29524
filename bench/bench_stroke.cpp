// Cost of one pointer move on the painter view (replace, merge, notify,
// repaint offscreen, the page's lines composited over the strokes):
// - on drawings of 10, 100 and 1000 strokes of 100 points, with the cached
//   stroke layer and with a full repaint, the stroke in progress 50 points long;
// - on a stroke in progress of 50 and of 5000 points (100 strokes drawn);
// - against a plain incremental painter on the same view and moves: a backing
//   image, the new segment drawn into it with the same pen, only its rectangle
//   repainted, the same page composited over it.
// Erase mode first, then draw mode. The last line is the draw-mode summary:
// "summary: full_over_cached_1000=A cached1000_over_cached10=B
//  cached_over_baseline=C long_over_short=D", where C compares the cached
// view on 1000 strokes with the baseline.
// Then, on 100 strokes with the cached layer, the crayon, the pencil and a
// pen whose pressure varies (tablet moves) against the baseline on the same
// drawing and moves; the summary gains "crayon_over_baseline=E
// pencil_over_baseline=F pressure_over_baseline=G".
// Then a stroke held inside the page's lines against a plain one (same
// moves, 100 strokes): "inside_over_pen=H".
// Then undo eight times in a row, and redo eight times, on drawings of 1000
// and 10 000 strokes (each stroke its own history entry), each step with its
// repaint: "undo: undo_max_ms_1000=I undo_max_ms_10000=J redo_max_ms_1000=K
// redo_max_ms_10000=L".
// "bench_stroke one [POINTS [STROKES]]" times 3000 draw-mode moves of one case
// (default 5000 points, 100 strokes), for a profiler; "bench_stroke undo"
// runs the undo figures alone.
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/line_analysis.h"
#include "painter/views/widgets/quillo_painter.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QRandomGenerator>
#include <QTabletEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr QSize kViewSize(800, 600);
constexpr double kStrokeWidth = 12;
constexpr QRgb kStrokeColor = 0xC00284C7;
constexpr int kTimedMoves = 301;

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

// The page: line art at view resolution, painted over the strokes.
class PageLines : public QWidget {
public:
    explicit PageLines(QWidget *parent = nullptr) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_lines = QImage(kViewSize, QImage::Format_ARGB32_Premultiplied);
        m_lines.fill(Qt::transparent);
        QPainter p(&m_lines);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 3));
        for (int i = 0; i < 12; ++i)
            p.drawEllipse(QPointF(400, 300), 30.0 + 25 * i, 20.0 + 22 * i);
        p.drawLine(0, 300, 800, 300);
    }

    // The lines on white: the page as its line analysis sees it.
    QImage page() const
    {
        QImage page(m_lines.size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter(&page).drawImage(0, 0, m_lines);
        return page;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(rect(), m_lines);
    }

private:
    QImage m_lines;
};

// The yardstick: a plain incremental painter.
class BaselinePainter : public QWidget {
public:
    BaselinePainter(FreeStyleMode mode, const DrawableList &drawing) : m_mode(mode)
    {
        m_backing = QImage(kViewSize, QImage::Format_ARGB32_Premultiplied);
        m_backing.fill(Qt::transparent);
        QPainter p(&m_backing);
        for (const DrawablePtr &drawable : drawing)
            drawable->draw(p, QSizeF());
        new PageLines(this);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        m_last = event->position();
        drawSegment(m_last);
    }
    void mouseMoveEvent(QMouseEvent *event) override { drawSegment(event->position()); }
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.drawImage(event->rect(), m_backing, event->rect());
    }

private:
    void drawSegment(QPointF to)
    {
        QPainter p(&m_backing);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_mode == FreeStyleMode::erase)
            p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(
            QPen(QColor::fromRgba(kStrokeColor), kStrokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(m_last, to);
        const qreal margin = kStrokeWidth / 2 + 2;
        update(QRectF(m_last, to).normalized().adjusted(-margin, -margin, margin, margin).toAlignedRect());
        m_last = to;
    }

    FreeStyleMode m_mode;
    QImage m_backing;
    QPointF m_last;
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

// A child coloring a region: rows back and forth, 3 px a move, the rows 10 px
// apart so that a wide stroke covers its previous row in part.
QPointF scribblePoint(int i)
{
    constexpr int perRow = 240;
    const int row = i / perRow, column = i % perRow;
    const qreal x = row % 2 == 0 ? 40 + 3 * column : 760 - 3 * column;
    const qreal y = 40 + 10 * (row % 50) + ((column / 4) % 2 ? 1.5 : -1.5);
    return QPointF(x, y);
}

void sendMouse(QWidget *widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

const QPointingDevice *stylus()
{
    static const QPointingDevice *const device = new QPointingDevice(
        "bench pen", 91, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    return device;
}

// A tablet's pen pressing harder and lighter along the stroke.
void sendPen(QWidget *widget, QEvent::Type type, QPointF pos, int i)
{
    const qreal pressure = 0.2 + 0.8 * std::abs(std::sin(i * 0.05));
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, stylus(), pos, widget->mapToGlobal(pos), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                       button, buttons);
    QCoreApplication::sendEvent(widget, &event);
}

bool g_tablet = false;

void send(QWidget *widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons, int i)
{
    if (!g_tablet) {
        sendMouse(widget, type, pos, buttons);
        return;
    }
    sendPen(widget,
            type == QEvent::MouseButtonPress ? QEvent::TabletPress
            : type == QEvent::MouseMove      ? QEvent::TabletMove
                                             : QEvent::TabletRelease,
            pos, i);
}

// Median cost in microseconds of `moves` moves on `view`, after a press and
// `strokePoints - 1` moves that are not timed.
double timeMoves(QWidget *view, int strokePoints, int moves)
{
    view->resize(kViewSize);
    view->show();
    PaintCounter counter;
    view->installEventFilter(&counter);
    QCoreApplication::processEvents();

    send(view, QEvent::MouseButtonPress, scribblePoint(0), Qt::LeftButton, 0);
    for (int i = 1; i < strokePoints; ++i)
        send(view, QEvent::MouseMove, scribblePoint(i), Qt::LeftButton, i);
    QCoreApplication::processEvents();

    std::vector<qint64> times;
    const int paintsBefore = counter.paints;
    QElapsedTimer timer;
    for (int i = 0; i < moves; ++i) {
        timer.start();
        send(view, QEvent::MouseMove, scribblePoint(strokePoints + i), Qt::LeftButton, strokePoints + i);
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed());
    }
    if (counter.paints - paintsBefore != moves)
        std::fprintf(stderr, "warning: %d repaints for %d moves\n", counter.paints - paintsBefore, moves);
    send(view, QEvent::MouseButtonRelease, scribblePoint(strokePoints + moves - 1), Qt::NoButton,
         strokePoints + moves);
    QCoreApplication::processEvents();
    view->removeEventFilter(&counter);
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2] / 1000.0;
}

double measurePainter(int strokes, FreeStyleMode mode, bool cached, int strokePoints, int moves,
                      FreeStyleBrush brush = FreeStyleBrush::pen)
{
    PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
    for (const DrawablePtr &drawable : makeDrawing(strokes))
        controller.addDrawables({drawable});
    controller.setFreeStyleMode(mode);
    controller.setFreeStyleStrokeWidth(kStrokeWidth);
    controller.setFreeStyleColor(QColor::fromRgba(kStrokeColor));
    controller.setFreeStyleBrush(brush);

    QuilloPainter view(&controller, new PageLines);
    view.setLayerCachingEnabled(cached);
    return timeMoves(&view, strokePoints, moves);
}

// A draw-mode stroke held inside the page's lines over the same stroke
// without: the clip's cost per move.
double insideOverPen()
{
    double times[2];
    for (bool inside : {false, true}) {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        for (const DrawablePtr &drawable : makeDrawing(100))
            controller.addDrawables({drawable});
        controller.setFreeStyleStrokeWidth(kStrokeWidth);
        controller.setFreeStyleColor(QColor::fromRgba(kStrokeColor));
        controller.setInsideLines(inside);
        auto *lines = new PageLines;
        QuilloPainter view(&controller, lines);
        view.setDocumentSize(QSizeF(kViewSize));
        view.fillTool()->setAnalysis(LineAnalysis::analyze(lines->page()));
        times[inside] = timeMoves(&view, 50, kTimedMoves);
    }
    std::printf("mode=draw strokes=100 pen_move_us=%.1f inside_move_us=%.1f\n", times[0], times[1]);
    std::fflush(stdout);
    return times[1] / times[0];
}

double measureBaseline(int strokes, FreeStyleMode mode)
{
    const bool tablet = std::exchange(g_tablet, false);
    BaselinePainter view(mode, makeDrawing(strokes));
    g_tablet = tablet;
    return timeMoves(&view, 50, kTimedMoves);
}

// The longest undo and the longest redo of eight in a row, with the repaint
// each one causes, on a drawing of `strokes` strokes, in milliseconds.
std::pair<double, double> undoRedoMax(int strokes)
{
    PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
    for (const DrawablePtr &drawable : makeDrawing(strokes))
        controller.addDrawables({drawable});
    QuilloPainter view(&controller, new PageLines);
    view.resize(kViewSize);
    view.show();
    PaintCounter counter;
    view.installEventFilter(&counter);
    QCoreApplication::processEvents();

    auto timeSteps = [&](void (PainterController::*step)()) {
        double worst = 0;
        QElapsedTimer timer;
        for (int i = 0; i < 8; ++i) {
            const int paints = counter.paints;
            timer.start();
            (controller.*step)();
            QCoreApplication::processEvents();
            worst = std::max(worst, timer.nsecsElapsed() / 1e6);
            if (counter.paints == paints)
                std::fprintf(stderr, "warning: a step without a repaint\n");
        }
        return worst;
    };
    const double undo = timeSteps(&PainterController::undo);
    const double redo = timeSteps(&PainterController::redo);
    view.removeEventFilter(&counter);
    std::printf("strokes=%d undo_x8_max_ms=%.2f redo_x8_max_ms=%.2f\n", strokes, undo, redo);
    std::fflush(stdout);
    return {undo, redo};
}

void printUndoFigures()
{
    const auto [undo1000, redo1000] = undoRedoMax(1000);
    const auto [undo10000, redo10000] = undoRedoMax(10000);
    std::printf("undo: undo_max_ms_1000=%.2f undo_max_ms_10000=%.2f redo_max_ms_1000=%.2f "
                "redo_max_ms_10000=%.2f\n",
                undo1000, undo10000, redo1000, redo10000);
}

struct Figures {
    double cached[3];
    double full[3];
    double baseline;
    double shortStroke;
    double longStroke;
};

Figures run(FreeStyleMode mode)
{
    const int counts[] = {10, 100, 1000};
    const char *name = mode == FreeStyleMode::draw ? "draw" : "erase";
    Figures f{};
    for (int i = 0; i < 3; ++i) {
        f.cached[i] = measurePainter(counts[i], mode, true, 50, kTimedMoves);
        f.full[i] = measurePainter(counts[i], mode, false, 50,
                                   counts[i] >= 1000  ? 5
                                   : counts[i] >= 100 ? 11
                                                      : 31);
        std::printf("mode=%s strokes=%d cached_move_us=%.1f full_move_us=%.1f\n", name, counts[i],
                    f.cached[i], f.full[i]);
        std::fflush(stdout);
    }
    f.baseline = measureBaseline(1000, mode);
    std::printf("mode=%s strokes=1000 baseline_move_us=%.1f\n", name, f.baseline);
    f.shortStroke = measurePainter(100, mode, true, 50, kTimedMoves);
    f.longStroke = measurePainter(100, mode, true, 5000, kTimedMoves);
    std::printf(
        "mode=%s strokes=100 stroke_points=50 cached_move_us=%.1f stroke_points=5000 cached_move_us=%.1f\n",
        name, f.shortStroke, f.longStroke);
    std::fflush(stdout);
    return f;
}

void printRatios(const char *label, const Figures &f)
{
    std::printf("%s: full_over_cached_1000=%.1f cached1000_over_cached10=%.2f cached_over_baseline=%.2f "
                "long_over_short=%.2f",
                label, f.full[2] / f.cached[2], f.cached[2] / f.cached[0], f.cached[2] / f.baseline,
                f.longStroke / f.shortStroke);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "one") == 0) {
        // One case, long enough to look at under a profiler.
        const int points = argc > 2 ? atoi(argv[2]) : 5000;
        const int strokes = argc > 3 ? atoi(argv[3]) : 100;
        std::printf("%.1f\n", measurePainter(strokes, FreeStyleMode::draw, true, points, 3000));
        return 0;
    }
    if (argc > 1 && qstrcmp(argv[1], "undo") == 0) {
        printUndoFigures();
        return 0;
    }

    const Figures erase = run(FreeStyleMode::erase);
    const Figures draw = run(FreeStyleMode::draw);

    // The brushes, on the same 100 strokes and moves as the baseline there.
    const double baseline100 = measureBaseline(100, FreeStyleMode::draw);
    const double crayon =
        measurePainter(100, FreeStyleMode::draw, true, 50, kTimedMoves, FreeStyleBrush::crayon);
    const double pencil =
        measurePainter(100, FreeStyleMode::draw, true, 50, kTimedMoves, FreeStyleBrush::pencil);
    g_tablet = true;
    const double pressure = measurePainter(100, FreeStyleMode::draw, true, 50, kTimedMoves);
    g_tablet = false;
    std::printf("mode=draw strokes=100 baseline_move_us=%.1f crayon_move_us=%.1f pencil_move_us=%.1f "
                "pressure_move_us=%.1f\n",
                baseline100, crayon, pencil, pressure);

    const double inside = insideOverPen();
    printUndoFigures();
    printRatios("erase", erase);
    std::printf("\n");
    std::printf("summary: full_over_cached_1000=%.1f cached1000_over_cached10=%.2f cached_over_baseline=%.2f "
                "long_over_short=%.2f crayon_over_baseline=%.2f pencil_over_baseline=%.2f "
                "pressure_over_baseline=%.2f inside_over_pen=%.2f\n",
                draw.full[2] / draw.cached[2], draw.cached[2] / draw.cached[0],
                draw.cached[2] / draw.baseline, draw.longStroke / draw.shortStroke, crayon / baseline100,
                pencil / baseline100, pressure / baseline100, inside);
    return 0;
}
