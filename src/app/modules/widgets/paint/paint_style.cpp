/*
 * Builds a flat tool button owned by its parent; with tab-only focus, a click leaves the keyboard
 * focus alone.
 */
#include "app/modules/widgets/paint/paint_style.h"

#include <QToolButton>

namespace PaintStyle {

QToolButton *iconButton(QWidget *parent, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace PaintStyle
