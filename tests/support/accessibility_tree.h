#pragma once
// What a screen reader can reach of a screen, walked through QAccessible as
// the platform's bridge walks it: from an interface down through its
// children, leaving out what is not showing (invisible) and all beneath it.
#include <QList>
#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QObject;

namespace AccessibilityTree {
// Every interface a reader reaches below `root` (root included).
QList<QAccessibleInterface *> reachable(QAccessibleInterface *root);
// The controls among them (focusable, acting when pressed, or of a
// control's role) without a name, each as describe() gives it.
QStringList unnamedControls(QAccessibleInterface *root);
// Whether `object` (a widget) is among what a reader reaches below `root`.
bool reaches(QAccessibleInterface *root, const QObject *object);
// "Button QToolButton 'objectName'", for messages.
QString describe(QAccessibleInterface *iface);
} // namespace AccessibilityTree
