/*
 * Climbs the parent chain, the widget itself included, to the first QuilloPainter and returns its
 * controller; a null widget throws as well.
 */
#include "painter/views/widgets/painter_controller_widget.h"
#include "painter/views/widgets/quillo_painter.h"
#include <stdexcept>

PainterController *PainterControllerWidget::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto painter = qobject_cast<const QuilloPainter *>(w))
            return painter->controller();
    }
    throw std::logic_error("PainterControllerWidget::of() called outside of a QuilloPainter");
}
