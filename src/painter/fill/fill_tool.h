#pragma once
#include "painter/fill/line_analysis.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>

class PainterController;
template <typename T> class QFutureWatcher;

// The fill of one drawing: a click fills the region of the page's lines under
// it with the current colour, as one history entry.
//
// The page's line analysis is worked out off the UI thread and handed over
// (setAnalysis, or setPendingAnalysis for one still being worked out; the
// latest one given wins). Clicks that come while it is still being worked out
// are held with the colour and gap closing of their moment, the tool reports
// that it is waiting, and they are filled in order when it arrives; leaving
// fill mode drops them. An analysis that fails or is cancelled drops them too.
// Without any analysis a click fills nothing.
class FillTool : public QObject {
    Q_OBJECT
public:
    explicit FillTool(PainterController *controller, QObject *parent = nullptr);
    ~FillTool() override;

    void setAnalysis(LineAnalysisPtr analysis);
    void setPendingAnalysis(const QFuture<LineAnalysisPtr> &analysis);
    const LineAnalysisPtr &analysis() const { return m_analysis; }
    bool isWaiting() const { return !m_held.isEmpty(); }
    // An analysis is on its way (analysis() is null until it arrives).
    bool analysisPending() const { return m_pending != nullptr; }

    // Fills the region under `documentPoint` with the controller's colour and
    // gap-closing width. True when something was filled (or held to be).
    bool fillAt(QPointF documentPoint);

signals:
    // Clicks are held until the analysis arrives (true), or no longer (false).
    void waitingChanged(bool waiting);
    // A region was filled with `colour`.
    void filled(const QColor &colour);
    // analysis() was replaced (it arrived, or another is on its way).
    void analysisChanged();

private:
    struct Click {
        QPointF point;
        QColor colour;
        int gapClosing;
    };
    bool fillNow(const Click &click);
    void dropHeld();
    void onPendingFinished();

    QPointer<PainterController> m_controller;
    LineAnalysisPtr m_analysis;
    // Watches the analysis on its way (a child: nothing arrives after this
    // tool is gone).
    QFutureWatcher<LineAnalysisPtr> *m_pending = nullptr;
    QList<Click> m_held;
};
