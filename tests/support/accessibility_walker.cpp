/*
 * Walks the showing part of an accessible tree and pairs each node with a readable path from the
 * root. walk() fills the list, showing() starts it with an empty path and an empty set of seen
 * objects, and unnamedControls() and both find() overloads filter the result. The path is built on
 * the way down, so a failure message can say where a node sits without asking for parents.
 */
#include "accessibility_walker.h"

#include <QMetaEnum>
#include <QObject>
#include <QSet>

namespace AccessibilityWalker {

namespace {
void walk(QAccessibleInterface *node, const QString &path, QList<Node> &out, QSet<QObject *> &seen, int depth)
{
    if (!node || !node->isValid() || node->state().invisible || depth > 64)
        return;
    // A tree that loops back (a wrong parent) is walked once.
    if (QObject *object = node->object()) {
        // The set holds objects, not interfaces, so a second interface for the same object is
        // dropped with its subtree. Nodes without an object skip this test, and only the depth
        // limit stops them from looping.
        if (seen.contains(object))
            return;
        seen.insert(object);
    }
    const QString here = path.isEmpty() ? describe(node) : path + QStringLiteral(" / ") + describe(node);
    out.append({node, here});
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), here, out, seen, depth + 1);
}
} // namespace

QList<Node> showing(QAccessibleInterface *root)
{
    QList<Node> out;
    QSet<QObject *> seen;
    walk(root, QString(), out, seen, 0);
    return out;
}

QList<Node> showing(QObject *root)
{
    // A null root, or one without an accessible interface, gives null here, and walk() turns that
    // into an empty list.
    return showing(QAccessible::queryAccessibleInterface(root));
}

bool isInteractive(QAccessibleInterface *node)
{
    switch (node->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::ColorChooser:
    case QAccessible::PageTab:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::MenuItem:
    case QAccessible::Link:
    case QAccessible::EditableText:
        return true;
    default:
        // Other roles, such as a custom canvas, count only when they can take the focus.
        return node->state().focusable;
    }
}

QStringList unnamedControls(QObject *root)
{
    QStringList unnamed;
    for (const Node &n : showing(root)) {
        // Disabled controls are reported too, since state().disabled is not asked.
        if (isInteractive(n.node) && n.node->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << n.path;
    }
    return unnamed;
}

QList<QAccessibleInterface *> find(QObject *root, const std::function<bool(QAccessibleInterface *)> &match)
{
    QList<QAccessibleInterface *> found;
    for (const Node &n : showing(root)) {
        if (match(n.node))
            found << n.node;
    }
    return found;
}

QAccessibleInterface *find(QObject *root, QAccessible::Role role, const QString &name)
{
    // Capturing by reference is enough because the other find() calls the matcher before it
    // returns. Names must match exactly, case included.
    const QList<QAccessibleInterface *> found = find(root, [&](QAccessibleInterface *node) {
        return node->role() == role && (name.isEmpty() || node->text(QAccessible::Name) == name);
    });
    return found.isEmpty() ? nullptr : found.first();
}

QString describe(QAccessibleInterface *node)
{
    static const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    const char *role = roles.valueToKey(node->role());
    // A role value without a key in the enum is printed as its number.
    QString text = role ? QString::fromLatin1(role) : QString::number(node->role());
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty())
        text += QStringLiteral(" '%1'").arg(name);
    else if (QObject *object = node->object())
        text += QStringLiteral(" <%1 %2>")
                    .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
    return text;
}

} // namespace AccessibilityWalker
