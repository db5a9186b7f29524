#pragma once
#include "painter/controllers/drawables/drawable.h"
#include <QHash>
#include <QPen>
#include <QPointF>
#include <QSet>

enum class ObjectDrawableAssist { horizontal, vertical, rotation };

// "ObjectDrawableAssist.<name>"
QString toString(ObjectDrawableAssist assist);

// A movable, rotatable object with optional alignment guides. The engine keeps
// the type for its value record; no concrete kind is created by the app.
class ObjectDrawable : public Drawable {
public:
    ObjectDrawable(QPointF position, double rotationAngle = 0, double scale = 1,
                   QSet<ObjectDrawableAssist> assists = {},
                   QHash<ObjectDrawableAssist, QPen> assistPaints = {}, bool locked = false,
                   bool hidden = false);

    QPointF position() const { return m_position; }
    double rotationAngle() const { return m_rotationAngle; }
    double scale() const { return m_scale; }
    const QSet<ObjectDrawableAssist> &assists() const { return m_assists; }
    const QHash<ObjectDrawableAssist, QPen> &assistPaints() const { return m_assistPaints; }
    bool locked() const { return m_locked; }

    // Assists first, then the object rotated about its position.
    void draw(QPainter &canvas, const QSizeF &size) const override;

    static const QPen &defaultAssistPaint();
    static const QPen &defaultRotationAssistPaint();

protected:
    virtual void drawObject(QPainter &canvas, const QSizeF &size) const = 0;
    void drawAssists(QPainter &canvas, const QSizeF &size) const;

private:
    const QPointF m_position;
    const double m_rotationAngle;
    const double m_scale;
    const QSet<ObjectDrawableAssist> m_assists;
    const QHash<ObjectDrawableAssist, QPen> m_assistPaints;
    const bool m_locked;
};

using ObjectDrawablePtr = std::shared_ptr<const ObjectDrawable>;
