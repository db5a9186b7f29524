/*
 * Presents a tool button to screen readers as a menu button whose open menu is its only child. The
 * first button constructed registers a factory, through which Qt builds the accessible interface
 * when one is asked for. The state, child count and child lookup read openPopup() afresh on each
 * call, so they follow the menu as it opens and closes.
 */
#include "app/modules/widgets/menu_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>

namespace {
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(MenuButton *button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    MenuButton *button() const { return static_cast<MenuButton *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        s.expandable = true;
        s.expanded = button()->openPopup() != nullptr;
        return s;
    }
    int childCount() const override { return button()->openPopup() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QMenu *menu = button()->openPopup();
        return menu && index == 0 ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QMenu *menu = button()->openPopup();
        return menu && child && child->object() == menu ? 0 : -1;
    }
    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{showMenuAction()} : QStringList();
    }
    void doAction(const QString &action) override
    {
        // Going through click() makes a reader's request arrive as clicked(), the signal on which
        // the menu's owner pops it up.
        if (action == showMenuAction() && button()->isEnabled())
            button()->click();
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // The static_cast relies on this class name check.
    if (className == QLatin1String("MenuButton") && object && object->isWidgetType())
        return new MenuButtonAccessible(static_cast<MenuButton *>(object));
    return nullptr;
}
} // namespace

MenuButton::MenuButton(QWidget *parent) : QToolButton(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

QMenu *MenuButton::openPopup() const
{
    // The QPointer turns null when the menu is deleted, so a deleted menu counts as closed.
    return m_popup && m_popup->isVisible() ? m_popup.data() : nullptr;
}
