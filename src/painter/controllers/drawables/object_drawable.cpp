/*
 * Paints an object's guide lines and then the object itself, turned about its position. draw()
 * calls drawAssists() in the canvas's own coordinates and only afterwards sets up the rotation for
 * drawObject(), which a concrete kind supplies. The fields are const, so painting depends only on
 * what the constructor was given. The scale and the locked flag are stored but not applied here.
 */
#include "painter/controllers/drawables/object_drawable.h"
#include <QLineF>
#include <QPainter>
#include <QtMath>

QString toString(ObjectDrawableAssist assist)
{
    switch (assist) {
    case ObjectDrawableAssist::horizontal:
        return QStringLiteral("ObjectDrawableAssist.horizontal");
    case ObjectDrawableAssist::vertical:
        return QStringLiteral("ObjectDrawableAssist.vertical");
    case ObjectDrawableAssist::rotation:
        return QStringLiteral("ObjectDrawableAssist.rotation");
    }
    return {};
}

ObjectDrawable::ObjectDrawable(QPointF position, double rotationAngle, double scale,
                               QSet<ObjectDrawableAssist> assists,
                               QHash<ObjectDrawableAssist, QPen> assistPaints, bool locked, bool hidden)
    : Drawable(hidden), m_position(position), m_rotationAngle(rotationAngle), m_scale(scale),
      m_assists(std::move(assists)), m_assistPaints(std::move(assistPaints)), m_locked(locked)
{
}

const QPen &ObjectDrawable::defaultAssistPaint()
{
    static const QPen pen(QColor::fromRgba(0xFF2196F3), 1.5);
    return pen;
}

const QPen &ObjectDrawable::defaultRotationAssistPaint()
{
    static const QPen pen(QColor::fromRgba(0xFFE91E63), 1.5);
    return pen;
}

void ObjectDrawable::draw(QPainter &canvas, const QSizeF &size) const
{
    drawAssists(canvas, size);
    // Restored even when drawObject throws.
    struct Restore {
        QPainter &p;
        ~Restore() { p.restore(); }
    };
    canvas.save();
    Restore restore{canvas};
    // QPainter applies the latest transform to the coordinates first, so these three calls read
    // backwards: position to origin, turn, move back. With position (10, 0) and an angle of pi/2,
    // the point (12, 0) becomes (2, 0), then (0, 2), then (10, 2), while the position itself stays
    // put.
    canvas.translate(m_position);
    canvas.rotate(qRadiansToDegrees(m_rotationAngle));
    canvas.translate(-m_position);
    drawObject(canvas, size);
}

void ObjectDrawable::drawAssists(QPainter &canvas, const QSizeF &size) const
{
    auto penFor = [this](ObjectDrawableAssist assist, const QPen &fallback) {
        // Returned by value, so the pen outlives the lookup; an assist without its own entry gets
        // the fallback.
        return m_assistPaints.value(assist, fallback);
    };
    const qreal w = size.width(), h = size.height();
    const QPointF p = m_position;

    if (m_assists.contains(ObjectDrawableAssist::rotation)) {
        // Where the line through the position at the rotation angle crosses
        // the four borders of the area.
        const qreal slope = qTan(m_rotationAngle);
        QList<QPointF> crossings;
        // A level line never meets the top or bottom border at a single point, and the division
        // below would blow up; the left and right borders then give both crossings.
        if (!qFuzzyIsNull(slope)) {
            for (qreal y : {qreal(0), h}) {
                const qreal x = p.x() + (y - p.y()) / slope;
                if (x >= 0 && x <= w)
                    crossings.append(QPointF(x, y));
            }
        }
        for (qreal x : {qreal(0), w}) {
            const qreal y = p.y() + (x - p.x()) * slope;
            if (y >= 0 && y <= h)
                crossings.append(QPointF(x, y));
        }
        // In a 100 by 50 area with the position at (50, 25) and a slope of 1, the top and bottom
        // give x = 25 and x = 75, while the sides give y = -25 and y = 75, both outside, leaving
        // two ends.
        if (crossings.size() == 2) {
            canvas.setPen(penFor(ObjectDrawableAssist::rotation, defaultRotationAssistPaint()));
            canvas.drawLine(QLineF(crossings.at(0), crossings.at(1)));
        }
    }
    if (m_assists.contains(ObjectDrawableAssist::horizontal)) {
        canvas.setPen(penFor(ObjectDrawableAssist::horizontal, defaultAssistPaint()));
        canvas.drawLine(QLineF(0, p.y(), w, p.y()));
    }
    if (m_assists.contains(ObjectDrawableAssist::vertical)) {
        canvas.setPen(penFor(ObjectDrawableAssist::vertical, defaultAssistPaint()));
        canvas.drawLine(QLineF(p.x(), 0, p.x(), h));
    }
}
