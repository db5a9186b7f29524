/*
 * Fills the region under a click using a line analysis of the page. A click is filled at once when
 * the analysis is in place, held while one is pending, and refused when there is neither. When the
 * pending analysis finishes, setAnalysis installs it and replays the held clicks in order.
 */
#include "painter/fill/fill_tool.h"

#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/region_fill.h"

#include <QFutureWatcher>
#include <QtMath>

// The settings and the analysis each define these limits, so the build stops if they drift apart.
static_assert(FreeStyleSettings::kMaxGapClosing == LineAnalysis::kMaxGapClosing);
static_assert(FreeStyleSettings::kDefaultGapClosing == LineAnalysis::kDefaultGapClosing);

FillTool::FillTool(PainterController *controller, QObject *parent) : QObject(parent), m_controller(controller)
{
    if (controller)
        connect(controller, &PainterController::valueChanged, this, [this] {
            // Clicks held for a fill are no longer wanted once another tool is.
            if (!m_held.isEmpty() && m_controller && m_controller->freeStyleMode() != FreeStyleMode::fill)
                dropHeld();
        });
}

FillTool::~FillTool() = default;

void FillTool::setAnalysis(LineAnalysisPtr analysis)
{
    if (m_pending) {
        // Disconnected first so that a late finished signal is not acted on. Deletion is deferred
        // because this can run inside the watcher's own finished signal, by way of
        // onPendingFinished.
        m_pending->disconnect(this);
        m_pending->deleteLater();
        m_pending = nullptr;
    }
    m_analysis = std::move(analysis);
    emit analysisChanged();
    if (m_held.isEmpty())
        return;
    // The list is emptied before filling: each fill changes the controller's value, and the
    // constructor's listener must not find held clicks to drop. Without an analysis the clicks are
    // discarded.
    const QList<Click> held = std::exchange(m_held, {});
    if (m_analysis)
        for (const Click &click : held)
            fillNow(click);
    emit waitingChanged(false);
}

void FillTool::setPendingAnalysis(const QFuture<LineAnalysisPtr> &analysis)
{
    // The latest analysis wins: an earlier one still on its way is no longer
    // listened to, and the one in place (of another page size) goes.
    if (m_pending) {
        m_pending->disconnect(this);
        m_pending->deleteLater();
    }
    m_analysis.reset();
    m_pending = new QFutureWatcher<LineAnalysisPtr>(this);
    // Connected before setFuture, so that a future which has already finished is not missed.
    connect(m_pending, &QFutureWatcherBase::finished, this, &FillTool::onPendingFinished);
    m_pending->setFuture(analysis);
    emit analysisChanged();
}

void FillTool::onPendingFinished()
{
    if (!m_pending)
        return;
    QFuture<LineAnalysisPtr> future = m_pending->future();
    LineAnalysisPtr result;
    if (!future.isCanceled() && future.resultCount() > 0) {
        try {
            result = future.result();
        } catch (...) {
            // Failed analysis (out of memory, say): no fill on this page.
        }
    }
    setAnalysis(std::move(result));
}

bool FillTool::fillAt(QPointF documentPoint)
{
    if (!m_controller)
        return false;
    // Colour and gap width are taken at the time of the click, so a held click keeps them if the
    // user changes the settings while waiting.
    const Click click{documentPoint, m_controller->freeStyleColor(), m_controller->fillGapClosing()};
    if (m_analysis)
        return fillNow(click);
    if (!m_pending)
        return false;
    m_held.append(click);
    // Announced for the first held click only; later ones join the same wait. True then means the
    // click was accepted, not yet painted.
    if (m_held.size() == 1)
        emit waitingChanged(true);
    return true;
}

void FillTool::dropHeld()
{
    m_held.clear();
    emit waitingChanged(false);
}

bool FillTool::fillNow(const Click &click)
{
    if (!m_controller || !m_analysis)
        return false;
    // Rounds down rather than towards zero: 12.7 gives 12, but -0.2 gives -1, so a point just left
    // of the page is not taken for column 0.
    const QPoint pixel(qFloor(click.point.x()), qFloor(click.point.y()));
    const RegionFill fill = RegionFill::compute(*m_analysis, pixel, click.gapClosing);
    if (fill.isEmpty())
        return false;
    // Added as a new action, so each fill is its own undo step.
    m_controller->addDrawables({std::make_shared<const FillDrawable>(fill, click.colour)});
    emit filled(click.colour);
    return true;
}
