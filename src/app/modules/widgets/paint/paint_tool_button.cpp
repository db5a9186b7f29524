/*
 * Paints a flat icon button by hand from its checked, pressed, hovered and enabled states, without
 * the style's own button drawing. The enter and leave handlers keep the hover flag and ask for a
 * repaint, and paintEvent() layers the active square, then the tint, then the icon.
 */
#include "app/modules/widgets/paint/paint_tool_button.h"

#include "app/common/ui_kit.h"

#include <QPainter>

namespace {
constexpr int kSide = 40;
constexpr qreal kRadius = 10;
} // namespace

PaintToolButton::PaintToolButton(Kind kind, QWidget *parent) : QToolButton(parent), m_kind(kind)
{
    AccessibleWidgets::install();
    // An action is not checkable, so it can never be painted as active.
    setCheckable(kind != Kind::Action);
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    // Tab reaches the button, but a click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize PaintToolButton::sizeHint() const
{
    // A 24 px icon gives 24 + 16 = 40; a 28 px one gives 44, while the painted square stays at 40.
    return {qMax(kSide, iconSize().width() + 16), qMax(kSide, iconSize().height() + 16)};
}

QColor PaintToolButton::activeFill()
{
    QColor fill = UiKit::colours().darkFill;
    fill.setAlpha(0x2E);
    return fill;
}

QColor PaintToolButton::activeOutline()
{
    return UiKit::colours().darkFill;
}

void PaintToolButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QToolButton::enterEvent(event);
}

void PaintToolButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QToolButton::leaveEvent(event);
}

void PaintToolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF square(QPointF(0, 0), QSizeF(kSide, kSide));
    square.moveCenter(QRectF(rect()).center());
    // The 1.5 px outline reaches 0.75 px outside the square, so a 1 px inset keeps it from being
    // clipped.
    square.adjust(1, 1, -1, -1);
    const bool active = isCheckable() && isChecked();
    QColor tint = UiKit::colours().ink;
    // Pressed wins over hovered. Alpha 0 means no tint, as for a disabled button under the
    // pointer.
    tint.setAlpha(isDown() ? 0x24 : m_hovered && isEnabled() ? 0x0F : 0);
    if (active) {
        p.setPen(QPen(activeOutline(), 1.5));
        p.setBrush(activeFill());
        p.drawRoundedRect(square, kRadius, kRadius);
    }
    if (tint.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(square, kRadius, kRadius);
    }
    QRect iconRect(QPoint(0, 0), iconSize());
    iconRect.moveCenter(rect().center());
    icon().paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                 active ? QIcon::On : QIcon::Off);
}
