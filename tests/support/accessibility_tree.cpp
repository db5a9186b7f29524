/*
 * Flattens the accessible tree under a root into a depth-first list and answers test questions
 * from it. collect() does the recursion and reachable() hands out its result; unnamedControls()
 * and reaches() each walk afresh, so they see the tree as it is at the call. The lists borrow
 * their pointers, and nothing here deletes an interface.
 */
#include "support/accessibility_tree.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QObject>

namespace {
// The root is depth 0, so an interface 64 steps below it is still listed and its children are not.
constexpr int kMaxDepth = 64;

void collect(QAccessibleInterface *iface, int depth, QList<QAccessibleInterface *> &out)
{
    // Null and validity are tested before state() is asked. Returning here also cuts off the
    // children, and the search in out ends a walk that loops back.
    if (!iface || !iface->isValid() || iface->state().invisible || depth > kMaxDepth || out.contains(iface))
        return;
    out.append(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        collect(iface->child(i), depth + 1, out);
}

bool isControl(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
        return true;
    default:
        break;
    }
    if (iface->state().focusable)
        return true;
    const QAccessibleActionInterface *actions = iface->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}
} // namespace

namespace AccessibilityTree {
QList<QAccessibleInterface *> reachable(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> out;
    collect(root, 0, out);
    return out;
}

QStringList unnamedControls(QAccessibleInterface *root)
{
    QStringList unnamed;
    for (QAccessibleInterface *iface : reachable(root)) {
        // Disabled controls may go without a name; a name of spaces alone counts as none.
        if (isControl(iface) && !iface->state().disabled &&
            iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(iface);
    }
    return unnamed;
}

bool reaches(QAccessibleInterface *root, const QObject *object)
{
    for (QAccessibleInterface *iface : reachable(root)) {
        if (iface->object() == object)
            return true;
    }
    return false;
}

QString describe(QAccessibleInterface *iface)
{
    const QString role =
        QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role()));
    const QObject *object = iface->object();
    QString where;
    // An item without a QObject is placed by its index in its parent, recursing up to an ancestor
    // that has an object or no parent: "ListItem item 2 of List QListWidget 'pages'".
    if (object)
        where = QStringLiteral(" %1 '%2'")
                    .arg(QLatin1String(object->metaObject()->className()), object->objectName());
    else if (QAccessibleInterface *parent = iface->parent())
        where = QStringLiteral(" item %1 of%2")
                    .arg(parent->indexOfChild(iface))
                    .arg(describe(parent).prepend(' '));
    return role + where;
}
} // namespace AccessibilityTree
