#pragma once
#include "painter/fill/line_analysis.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

class PainterController;

// The fill of one drawing: a click fills the region of the page's lines under
// it with the current colour, as one history entry.
//
// The page's line analysis is worked out off the UI thread and handed over
// once (setAnalysis, or setPendingAnalysis for one still being worked out).
// Clicks that come while it is still being worked out are held, the tool
// reports that it is waiting, and they are filled in order when it arrives.
// Without any analysis a click fills nothing.
class FillTool : public QObject {
    Q_OBJECT
public:
    explicit FillTool(PainterController *controller, QObject *parent = nullptr);

    void setAnalysis(LineAnalysisPtr analysis);
    // The analysis on its way: held clicks are filled when it is finished.
    // A cancelled or null result drops them.
    void setPendingAnalysis(QFuture<LineAnalysisPtr> analysis);
    const LineAnalysisPtr &analysis() const { return m_analysis; }
    bool isWaiting() const { return !m_held.isEmpty(); }

    // Fills the region under `documentPoint` with the controller's colour and
    // gap-closing width. True when something was filled (or held to be).
    bool fillAt(QPointF documentPoint);

signals:
    // Clicks are held until the analysis arrives (true), or no longer (false).
    void waitingChanged(bool waiting);
    // A region was filled with `colour`.
    void filled(const QColor &colour);

private:
    bool fillNow(QPointF documentPoint);

    QPointer<PainterController> m_controller;
    LineAnalysisPtr m_analysis;
    bool m_pending = false;
    QList<QPointF> m_held;
};
