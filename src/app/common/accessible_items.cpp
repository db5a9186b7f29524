/*
 * Presents a widget that paints its own items to Qt's accessibility framework as a parent with one
 * child interface per item. factory() makes an ItemsWidgetAccessible for a widget that implements
 * AccessibleItems; that object creates ItemAccessible children on demand and keeps their
 * registered ids by index. A child holds just the widget and an index and puts its questions to
 * the widget, so names, places and states are read afresh. The notify functions work the other
 * way, sending events from the widget with the item's index as the child number.
 */
#include "app/common/accessible_items.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

AccessibleItems *itemsOf(QWidget *widget)
{
    // A cross-cast between two unrelated bases of the same object, hence dynamic_cast. It gives
    // null for a null widget and for one that does not implement AccessibleItems.
    return dynamic_cast<AccessibleItems *>(widget);
}

// One item of the widget: no object of its own, known by its index.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(QWidget *widget, int item) : m_widget(widget), m_item(item) {}

    bool isValid() const override
    {
        // The index is held against the count of this moment: item 5 is valid among 6 items and
        // turns invalid once 5 are left. The methods below ask this before they use the widget.
        const AccessibleItems *items = m_widget ? itemsOf(m_widget) : nullptr;
        return items && m_item < items->accessibleItemCount();
    }
    // With no object to be looked up by, an item is reached through the id that
    // ItemsWidgetAccessible::child() registers for it.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_widget); }
    // Its menu while open: a reader walking the window finds it there.
    QObject *popup() const { return isValid() ? itemsOf(m_widget)->accessibleItemPopup(m_item) : nullptr; }
    QAccessibleInterface *child(int index) const override
    {
        QObject *menu = popup();
        return menu && index == 0 ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return popup() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QObject *menu = popup();
        return menu && child && child->object() == menu ? 0 : -1;
    }

    QString text(QAccessible::Text t) const override
    {
        return isValid() ? itemsOf(m_widget)->accessibleItemText(m_item, t) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Only the corner needs mapping, the size stays the same: an item at (10, 20) in a widget
        // whose corner is at (100, 200) on screen is told at (110, 220).
        const QRect r = itemsOf(m_widget)->accessibleItemRect(m_item);
        return QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() ? itemsOf(m_widget)->accessibleItemRole() : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // This replaces the whole state, so it must come before the flags below, which are only
        // added to it.
        s = itemsOf(m_widget)->accessibleItemState(m_item);
        // Scrolled out of the widget: there, but not on screen.
        const QRect shown = itemsOf(m_widget)->accessibleItemRect(m_item) & m_widget->rect();
        // An item counts as off screen only when no part of it lies inside the widget; one cut by
        // the edge is still shown.
        if (shown.isEmpty() || !m_widget->isVisible())
            s.invisible = s.offscreen = true;
        if (!m_widget->isEnabled())
            s.disabled = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override
    {
        return isValid() && m_widget->isEnabled() ? itemsOf(m_widget)->accessibleItemActions(m_item)
                                                  : QStringList();
    }
    void doAction(const QString &action) override
    {
        // actionNames() is empty for a vanished item and for a disabled widget, so this one test
        // refuses those as well as unknown actions.
        if (actionNames().contains(action))
            itemsOf(m_widget)->doAccessibleItemAction(m_item, action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Goes null when the widget is destroyed, so an item a reader still refers to becomes invalid
    // instead of reaching into a dead widget.
    QPointer<QWidget> m_widget;
    int m_item;
};

// The widget: its items are its children (its own child widgets, a scroll
// bar say, are not told).
class ItemsWidgetAccessible : public QAccessibleWidget {
public:
    // The cast is dereferenced unchecked: make this only for a widget that itemsOf() accepts, as
    // factory() does.
    explicit ItemsWidgetAccessible(QWidget *widget)
        : QAccessibleWidget(widget, itemsOf(widget)->accessibleRole())
    {
    }
    // Registered children stay in Qt's registry until they are deleted by id, so they have to be
    // removed along with their parent.
    ~ItemsWidgetAccessible() override { dropFrom(0); }

    AccessibleItems *items() const { return itemsOf(widget()); }

    // Only an empty name starts the walk up the parents. It ends at the first accessible name
    // found, or after the window, whose own name is still tried.
    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        // A grid without a name of its own is named by what holds it (a
        // tab page, a screen).
        for (const QWidget *w = widget()->parentWidget(); t == QAccessible::Name && text.isEmpty() && w;
             w = w->isWindow() ? nullptr : w->parentWidget())
            text = w->accessibleName();
        return text;
    }

    int childCount() const override { return items()->accessibleItemCount(); }
    QAccessibleInterface *child(int index) const override
    {
        // With ten children made and six items left, the interfaces 6 to 9 are deleted here before
        // the index is looked at.
        const int count = childCount();
        // Items gone since they were asked for are forgotten.
        const_cast<ItemsWidgetAccessible *>(this)->dropFrom(count);
        if (index < 0 || index >= count)
            return nullptr;
        // The same index must give the same interface again, since indexOfChild() recognises a
        // child by its pointer.
        if (const auto it = m_children.constFind(index); it != m_children.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto *item = new ItemAccessible(widget(), index);
        // Registering hands the interface over to Qt; the hash keeps the id alone, through which
        // it is found and later deleted.
        m_children.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches only the children already made. One whose index is past the present count is
        // answered with -1, even if it has not been dropped yet.
        for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int item = items()->accessibleItemAt(widget()->mapFromGlobal(QPoint(x, y)));
        return item >= 0 ? child(item) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int item = widget()->hasFocus() ? items()->accessibleFocusItem() : -1;
        return item >= 0 ? child(item) : nullptr;
    }

    void dropFrom(int first)
    {
        // erase() returns the next entry, so the iterator is advanced by hand only when nothing
        // was removed.
        for (auto it = m_children.begin(); it != m_children.end();) {
            if (it.key() >= first) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_children.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Only for the object's own class: its Qt base class answers otherwise.
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Null tells Qt that this factory does not answer for the object.
    return itemsOf(widget) ? new ItemsWidgetAccessible(widget) : nullptr;
}

void send(QWidget *widget, QAccessible::Event type, int item)
{
    if (!QAccessible::isActive() || !widget)
        return;
    QAccessibleEvent event(widget, type);
    // The index travels as the child number; -1 stands for the widget itself.
    event.setChild(item);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void AccessibleItems::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleItems::notifyFocus(QWidget *widget, int item)
{
    // Without the focus test, a widget changing its current item in the background would draw the
    // reader away from where the keyboard is.
    if (widget && widget->hasFocus() && item >= 0)
        send(widget, QAccessible::Focus, item);
}

void AccessibleItems::notifySelection(QWidget *widget, int item)
{
    if (item >= 0)
        send(widget, QAccessible::Selection, item);
}

void AccessibleItems::notifyItemsChanged(QWidget *widget)
{
    if (!QAccessible::isActive() || !widget)
        return;
    // The children go before the event does: after a reorder an index may mean another item, and a
    // reader that asks in response must get newly made interfaces.
    if (auto *iface = dynamic_cast<ItemsWidgetAccessible *>(QAccessible::queryAccessibleInterface(widget)))
        iface->dropFrom(0);
    send(widget, QAccessible::ObjectReorder, -1);
}
