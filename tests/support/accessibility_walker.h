#pragma once
// Walks the accessibility tree as a screen reader sees it, through
// QAccessible alone: from a root (a window) down by child(), leaving out
// what a reader is told is not showing (an invisible node and all below it).
// For tests of any screen: every control has a name, a control's role and
// state, what a modal dialog leaves behind it.
#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace AccessibilityWalker {

struct Node {
    QAccessibleInterface *node;
    QString path; // "Dialog 'Pick Color' / Slider 'Hue'", for messages
};

// Every showing node under `root` (itself first), depth first.
QList<Node> showing(QAccessibleInterface *root);
QList<Node> showing(QObject *root);

// A node a user acts on: it takes the focus, or its role is that of a
// control (buttons of any kind, sliders, tabs, list items, menu items...).
bool isInteractive(QAccessibleInterface *node);

// The paths of the showing controls under `root` that have no name: what a
// test of a screen expects to be empty.
QStringList unnamedControls(QObject *root);

// The showing nodes under `root` that `match` accepts.
QList<QAccessibleInterface *> find(QObject *root, const std::function<bool(QAccessibleInterface *)> &match);
// The first showing node of `role` named `name` (any name when empty);
// null when none.
QAccessibleInterface *find(QObject *root, QAccessible::Role role, const QString &name = {});

// "RadioButton 'Fill'": a node as the messages name it.
QString describe(QAccessibleInterface *node);

} // namespace AccessibilityWalker
