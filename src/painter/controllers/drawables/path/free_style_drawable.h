#pragma once
#include "painter/controllers/drawables/path/path_drawable.h"
#include <QColor>

// A painted free-hand stroke.
class FreeStyleDrawable : public PathDrawable {
public:
    FreeStyleDrawable(QList<QPointF> points, double strokeWidth, QColor color, bool hidden = false);

    QColor color() const { return m_color; }

protected:
    QPen paint() const override;

private:
    const QColor m_color;
};
