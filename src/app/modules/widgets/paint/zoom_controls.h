#pragma once
// The coloring screen's zoom, always in sight: zoom out, the zoom as a
// percentage of the page's own pixels (100 %: one page pixel on one screen
// pixel), zoom in, fit the page, actual size. They act on the painter view
// and follow it (a wheel, a pinch or a resize shows at once); out and fit
// are off at the fit. A reader hears a group "Zoom" with the level.
#include "app/common/accessible_widgets.h"

class QLabel;
class QToolButton;
class QuilloPainter;

class ZoomControls : public AccessibleGroup {
    Q_OBJECT
public:
    explicit ZoomControls(QuilloPainter *painter, QWidget *parent = nullptr);

    QToolButton *zoomOutButton() const { return m_out; }
    QToolButton *zoomInButton() const { return m_in; }
    QToolButton *fitButton() const { return m_fit; }
    QToolButton *actualSizeButton() const { return m_actual; }
    QLabel *levelLabel() const { return m_level; }
    // The tab stops, in order.
    QList<QWidget *> controls() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void retranslate();

    QuilloPainter *m_painter;
    QToolButton *m_out;
    QLabel *m_level;
    QToolButton *m_in;
    QToolButton *m_fit;
    QToolButton *m_actual;
};
