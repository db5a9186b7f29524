#pragma once
// The coloring screen's body and its layout: the painting region (shown once
// the background picture has given the painting area its proportions), the
// white box of the painting area's size centred in it holding the painter
// view, the background's error with its retry button, and the stroke-width
// panel along the bottom edge over the region.
#include <QSize>
#include <QWidget>

class QuilloPainter;
class StrokeWidthPanel;
class QToolButton;

class PaintBody : public QWidget {
    Q_OBJECT
public:
    PaintBody(QuilloPainter *painter, StrokeWidthPanel *strokePanel, QWidget *parent = nullptr);

    // The painting area takes the proportions of `area` (the background
    // picture's size) and the region is shown.
    void setAreaProportions(const QSize &area);
    void showBackgroundError(bool shown);

    QWidget *region() const { return m_region; }
    QToolButton *retryButton() const { return m_retry; }

    // Lays the parts out again (the stroke panel's height may have changed).
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QuilloPainter *m_painter;
    StrokeWidthPanel *m_strokePanel;
    QWidget *m_region;
    QWidget *m_whiteBox;
    QWidget *m_error;
    QToolButton *m_retry;
    QSize m_area;
};
