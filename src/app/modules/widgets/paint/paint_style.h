#pragma once
// The coloring screen's icon buttons (flat, 24 px icons, reached by Tab).
#include <QString>

class QToolButton;
class QWidget;

namespace PaintStyle {
QToolButton *iconButton(QWidget *parent, const QString &tip);
} // namespace PaintStyle
