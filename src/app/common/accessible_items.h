#pragma once
// What a screen reader is told of a widget that paints its items itself (the
// tiles of a grid, the tabs of a strip): the widget in its role (named by
// its accessible name, else by the nearest widget holding it that has one), each item
// one child of it with its own name, state, place on screen and actions, and
// the widget's focus on the item the keyboard is on. A widget tells by
// implementing AccessibleItems; Qt asks for it once install() has run (the
// widgets' constructors call it).
//
// Everything is read when asked, never kept: a reader hears the items as
// they are now, whatever changed since it last asked.
#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

class AccessibleItems {
public:
    virtual ~AccessibleItems() = default;

    virtual QAccessible::Role accessibleRole() const = 0;
    virtual QAccessible::Role accessibleItemRole() const = 0;
    virtual int accessibleItemCount() const = 0;
    // Name and description (other texts are empty).
    virtual QString accessibleItemText(int item, QAccessible::Text text) const = 0;
    // In the widget's coordinates.
    virtual QRect accessibleItemRect(int item) const = 0;
    // Selected, focused, checked...: the widget's own states are added.
    virtual QAccessible::State accessibleItemState(int item) const = 0;
    // The item under `point` (widget coordinates), or -1.
    virtual int accessibleItemAt(const QPoint &point) const = 0;
    // The item the keyboard is on while the widget has the focus, or -1.
    virtual int accessibleFocusItem() const = 0;
    // Actions of QAccessibleActionInterface (pressAction(), showMenuAction()...).
    virtual QStringList accessibleItemActions(int item) const = 0;
    virtual void doAccessibleItemAction(int item, const QString &action) = 0;
    // The menu open for `item` (its one child while open), or none.
    virtual QObject *accessibleItemPopup(int) const { return nullptr; }

    // Tells a reader that the keyboard is on `item` of `widget` now (when
    // the widget has the focus), or that the items changed.
    static void notifyFocus(QWidget *widget, int item);
    static void notifySelection(QWidget *widget, int item);
    static void notifyItemsChanged(QWidget *widget);

    // Makes Qt ask for these (once per process; cheap to repeat).
    static void install();
};
