#pragma once
// The coloring screen's body and its layout: the painting region (shown once
// the background picture has given the painting area its proportions) filled
// by the painter view, which fits the white painting area into it clear of
// the stroke-width panel along the bottom edge; and the background's error
// with its retry button.
#include <QSize>
#include <QWidget>

class QuilloPainter;
class StrokeWidthPanel;
class QToolButton;

class PaintBody : public QWidget {
    Q_OBJECT
public:
    PaintBody(QuilloPainter *painter, StrokeWidthPanel *strokePanel, QWidget *parent = nullptr);

    // The background picture has arrived: the region is shown (the painter
    // view fits the page's document, of the background's proportions, into
    // it).
    void showPaintingArea();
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
    QWidget *m_error;
    QToolButton *m_retry;
};
