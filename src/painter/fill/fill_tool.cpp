#include "painter/fill/fill_tool.h"

#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/region_fill.h"

#include <QtMath>

static_assert(FreeStyleSettings::kMaxGapClosing == LineAnalysis::kMaxGapClosing);
static_assert(FreeStyleSettings::kDefaultGapClosing == LineAnalysis::kDefaultGapClosing);

FillTool::FillTool(PainterController *controller, QObject *parent) : QObject(parent), m_controller(controller)
{
}

void FillTool::setAnalysis(LineAnalysisPtr analysis)
{
    m_analysis = std::move(analysis);
    m_pending = false;
    if (m_held.isEmpty())
        return;
    const QList<QPointF> held = std::exchange(m_held, {});
    if (m_analysis)
        for (const QPointF &point : held)
            fillNow(point);
    emit waitingChanged(false);
}

void FillTool::setPendingAnalysis(QFuture<LineAnalysisPtr> analysis)
{
    m_pending = true;
    analysis
        .then(this,
              [this](const LineAnalysisPtr &result) {
                  if (m_pending)
                      setAnalysis(result);
              })
        .onCanceled(this, [this] {
            if (m_pending)
                setAnalysis(nullptr);
        });
}

bool FillTool::fillAt(QPointF documentPoint)
{
    if (m_analysis)
        return fillNow(documentPoint);
    if (!m_pending)
        return false;
    m_held.append(documentPoint);
    if (m_held.size() == 1)
        emit waitingChanged(true);
    return true;
}

bool FillTool::fillNow(QPointF documentPoint)
{
    if (!m_controller || !m_analysis)
        return false;
    const QPoint pixel(qFloor(documentPoint.x()), qFloor(documentPoint.y()));
    const FreeStyleSettings &settings = m_controller->freeStyleSettings();
    const RegionFill fill = RegionFill::compute(*m_analysis, pixel, settings.gapClosing);
    if (fill.isEmpty())
        return false;
    m_controller->addDrawables({std::make_shared<const FillDrawable>(fill, settings.color)});
    emit filled(settings.color);
    return true;
}
