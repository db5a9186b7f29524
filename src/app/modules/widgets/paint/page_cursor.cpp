/*
 * Lays a transparent widget over the painter view and filters that view's events. Arrow keys and
 * Enter are handled here and go no further, while pointer presses, focus loss and resizes only
 * update the cursor and still reach the painter. The position is held in document units and goes
 * through the painter's coordinate conversions for moving, panning and painting, so zooming the
 * view leaves it on the same spot of the page.
 */
#include "app/modules/widgets/paint/page_cursor.h"

#include "painter/controllers/painter_controller.h"
#include "painter/fill/fill_tool.h"
#include "painter/views/widgets/quillo_painter.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr qreal kStep = 10;
constexpr qreal kLongStep = 50;
// How near the view's clear edges the cursor may come before the page pans.
constexpr qreal kSightMargin = 24;
constexpr qreal kRadius = 9;
} // namespace

PageCursor::PageCursor(QuilloPainter *painter) : QWidget(painter), m_painter(painter)
{
    setObjectName(QStringLiteral("pageCursor"));
    // The widget covers the whole view, so without this it would take the clicks meant for the
    // painter.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    painter->installEventFilter(this);
    // The position stays put in the document while its place on screen shifts, so a pan or zoom
    // needs a repaint.
    connect(painter, &QuilloPainter::viewChanged, this, [this] {
        setGeometry(m_painter->rect());
        update();
    });
}

bool PageCursor::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const qreal step = key->modifiers() & Qt::ShiftModifier ? kLongStep : kStep;
        switch (key->key()) {
        case Qt::Key_Left:
            moveBy({-step, 0});
            return true;
        case Qt::Key_Right:
            moveBy({step, 0});
            return true;
        case Qt::Key_Up:
            moveBy({0, -step});
            return true;
        case Qt::Key_Down:
            moveBy({0, step});
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Activating first gives a hidden cursor its position, so a first Enter shows it and
            // already acts there.
            if (!m_active)
                activate();
            act();
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
    case QEvent::FocusOut:
        // Only the active flag is cleared; the position and m_placed stay, so the next key brings
        // the cursor back to the same spot.
        m_active = false;
        hide();
        break;
    case QEvent::Resize:
        setGeometry(m_painter->rect());
        break;
    default:
        break;
    }
    return false;
}

void PageCursor::activate()
{
    // With an empty document m_placed stays false, so the middle is looked for again at the next
    // activation.
    if (!m_placed && !m_painter->documentSize().isEmpty()) {
        // First shown in the middle of what shows of the page.
        const QRectF shown =
            m_painter->currentTransform().shownDocumentRect() & m_painter->currentTransform().clearArea();
        m_position = m_painter->toPainterCoordinates(shown.center());
        m_placed = true;
    }
    m_active = true;
    setGeometry(m_painter->rect());
    show();
    raise();
    update();
}

void PageCursor::moveBy(QPointF viewDelta)
{
    // A press on a hidden cursor only shows it. Otherwise the step in view pixels is divided by
    // the scale: at a fit scale of 0.5 and a zoom of 4, 10 pixels are 5 document units.
    if (m_active) {
        const qreal perPixel = m_painter->fitScale() * m_painter->zoom();
        const QSizeF document = m_painter->documentSize();
        const QPointF moved = m_position + viewDelta / (perPixel > 0 ? perPixel : 1.0);
        // A document 800 wide allows 0 to 799. The inner qMax keeps the upper bound from falling
        // below 0 when the document is empty.
        m_position = QPointF(qBound(0.0, moved.x(), qMax(0.0, document.width() - 1)),
                             qBound(0.0, moved.y(), qMax(0.0, document.height() - 1)));
    }
    activate();
    keepInSight();
}

void PageCursor::keepInSight()
{
    const QRectF sight = m_painter->currentTransform().clearArea().adjusted(kSightMargin, kSightMargin,
                                                                            -kSightMargin, -kSightMargin);
    const QPointF at = m_painter->toViewCoordinates(m_position);
    QPointF delta;
    // The pan is just the shortfall: a cursor 14 pixels left of the sight area gives a delta of
    // +14 across.
    if (at.x() < sight.left())
        delta.rx() = sight.left() - at.x();
    else if (at.x() > sight.right())
        delta.rx() = sight.right() - at.x();
    if (at.y() < sight.top())
        delta.ry() = sight.top() - at.y();
    else if (at.y() > sight.bottom())
        delta.ry() = sight.bottom() - at.y();
    if (!delta.isNull())
        m_painter->panBy(delta);
    update();
}

void PageCursor::act()
{
    PainterController *controller = m_painter->controller();
    // Enter is used up by the filter even when this returns without filling.
    if (!controller || !m_painter->isEnabled() || controller->freeStyleMode() != FreeStyleMode::fill)
        return;
    m_painter->fillTool()->fillAt(m_position);
}

void PageCursor::paintEvent(QPaintEvent *)
{
    if (!m_active)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF at = m_painter->toViewCoordinates(m_position);
    const QColor ring = palette().color(QPalette::Highlight);
    // A dark ring in a white one, with a cross: seen on any colour.
    for (const auto &[colour, width] : {std::pair{QColor(Qt::white), 5.0}, std::pair{ring, 2.5}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(at, kRadius, kRadius);
        // With a radius of 9 the arms run from 15 to 6 pixels off the centre: they cross the ring
        // and leave the middle open, so the target point shows.
        p.drawLine(at - QPointF(kRadius + 6, 0), at - QPointF(kRadius - 3, 0));
        p.drawLine(at + QPointF(kRadius - 3, 0), at + QPointF(kRadius + 6, 0));
        p.drawLine(at - QPointF(0, kRadius + 6), at - QPointF(0, kRadius - 3));
        p.drawLine(at + QPointF(0, kRadius - 3), at + QPointF(0, kRadius + 6));
    }
}
