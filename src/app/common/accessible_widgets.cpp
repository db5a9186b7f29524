/*
 * Answers for buttons, value widgets and groups that Qt's stock interfaces would describe too
 * coarsely. factory() chooses by type: a QAbstractButton that is also an AccessibleChoice gets
 * ButtonAccessible, an AccessibleValue gets ValueAccessible, and an AccessibleGroup a plain
 * grouping. The first two read the widget whenever they are asked and turn a reader's request into
 * a click, an opened menu or a new value. Making an AccessibleGroup installs the factory, and
 * tabStops() collects the keyboard stops of a layout, going into nested groups.
 */
#include "app/common/accessible_widgets.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

class ButtonAccessible : public QAccessibleWidget {
public:
    ButtonAccessible(QAbstractButton *button, const AccessibleChoice *choice)
        : QAccessibleWidget(button, QAccessible::Button), m_choice(choice)
    {
    }

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    QMenu *openMenu() const
    {
        // Only a tool button's menu is considered, and only while it is on screen; otherwise the
        // result is null and the button has no children.
        const auto *tool = qobject_cast<const QToolButton *>(button());
        QMenu *menu = tool ? tool->menu() : nullptr;
        return menu && menu->isVisible() ? menu : nullptr;
    }

    QAccessible::Role role() const override
    {
        // The order decides: a choice is a radio button whatever else it has, and a checkable tool
        // button with a menu is told as a menu button, though state() still reports its check
        // mark.
        if (m_choice->isChoice())
            return QAccessible::RadioButton;
        if (const auto *tool = qobject_cast<const QToolButton *>(button()); tool && tool->menu())
            return QAccessible::ButtonMenu;
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A choice takes its mark from isChosen(), not from isChecked(), and is told as checkable
        // even if the button itself is not.
        if (m_choice->isChoice()) {
            s.checkable = true;
            s.checked = m_choice->isChosen();
        } else if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        if (button()->isDown())
            s.pressed = true;
        if (qobject_cast<const QToolButton *>(button()) && static_cast<QToolButton *>(button())->menu())
            s.hasPopup = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        // The name set for accessibility goes first; the visible label only fills in when there is
        // none.
        if (t == QAccessible::Name && text.isEmpty())
            text = button()->text();
        if (t == QAccessible::Accelerator && text.isEmpty() && !button()->shortcut().isEmpty())
            text = button()->shortcut().toString(QKeySequence::NativeText);
        return text;
    }

    // The open menu is the button's child: a reader walking the window finds
    // it while it is open.
    int childCount() const override { return openMenu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        QMenu *menu = openMenu();
        return menu && index == 0 ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        QMenu *menu = openMenu();
        return menu && child && child->object() == menu ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (!button()->isEnabled())
            return names;
        // The button's main action comes first, then those of the base class. A menu outranks the
        // rest, and a checkable button offers toggle unless it is a choice, which is pressed.
        if (qobject_cast<const QToolButton *>(button()) && static_cast<QToolButton *>(button())->menu())
            names << showMenuAction();
        else
            names << (button()->isCheckable() && !m_choice->isChoice() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (!button()->isEnabled())
            return;
        // Both go through click(), so the button's own signals and check logic run as they do for
        // a mouse click.
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else if (action == showMenuAction())
            static_cast<QToolButton *>(button())->showMenu();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The button itself, seen through its other base class: it is not owned here and must not be
    // deleted.
    const AccessibleChoice *m_choice;
};

class ValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ValueAccessible(QWidget *widget, AccessibleValue *value)
        : QAccessibleWidget(widget, QAccessible::Slider), m_value(value)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is offered only while there is a range. Without one the widget still
        // has its role and its value as text.
        if (type == QAccessible::ValueInterface && m_value->accessibleRange())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::Role role() const override { return m_value->accessibleRole(); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return m_value->accessibleValueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return field(&AccessibleValue::Range::value); }
    QVariant maximumValue() const override { return field(&AccessibleValue::Range::maximum); }
    QVariant minimumValue() const override { return field(&AccessibleValue::Range::minimum); }
    QVariant minimumStepSize() const override { return field(&AccessibleValue::Range::step); }
    void setCurrentValue(const QVariant &value) override
    {
        // A disabled widget keeps its value, and so does one that is sent something that cannot
        // become a number.
        if (widget()->isEnabled() && value.canConvert<double>())
            m_value->setAccessibleValue(value.toDouble());
    }

private:
    // The member pointer picks which number of the range to return, so the four getters share one
    // path. The range is fetched anew each time; without one the result is an invalid QVariant.
    QVariant field(double AccessibleValue::Range::*member) const
    {
        const std::optional<AccessibleValue::Range> range = m_value->accessibleRange();
        return range ? QVariant((*range).*member) : QVariant();
    }

    AccessibleValue *m_value;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Only asked for the object's own class: a base class of Qt's own
    // (QToolButton, QSlider) is what Qt answers for.
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Buttons are tried first. One that is no AccessibleChoice falls through to the tests below
    // and, if neither fits, is left to Qt.
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (const auto *choice = dynamic_cast<const AccessibleChoice *>(button))
            return new ButtonAccessible(button, choice);
    }
    if (auto *value = dynamic_cast<AccessibleValue *>(widget))
        return new ValueAccessible(widget, value);
    if (qobject_cast<AccessibleGroup *>(widget))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    return nullptr;
}

} // namespace

namespace AccessibleWidgets {
void install()
{
    // A static local is initialised once, so the factory is installed a single time however many
    // widgets call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace AccessibleWidgets

// Lists the stops in layout order. A row holding button A, a group with B and C, and a label that
// takes no focus gives A, B, C. A null layout gives an empty list, which also ends the recursion
// for a group without a layout.
QList<QWidget *> AccessibleGroup::tabStops(const QLayout *layout)
{
    QList<QWidget *> stops;
    for (int i = 0; layout && i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and are passed over, so widgets placed in a
        // bare nested layout are not listed.
        if (!w)
            continue;
        // A group is replaced by its own stops and is never one itself. For other widgets the
        // TabFocus bit decides, which StrongFocus and WheelFocus include and ClickFocus does not.
        if (qobject_cast<AccessibleGroup *>(w))
            stops += tabStops(w->layout());
        else if (w->focusPolicy() & Qt::TabFocus)
            stops << w;
    }
    return stops;
}

AccessibleGroup::AccessibleGroup(QWidget *parent) : QWidget(parent)
{
    // Installed before the group can be shown, so that a reader asking for it already finds the
    // factory.
    AccessibleWidgets::install();
    // Given the group as parent, the row becomes its layout(), the one tabStops() walks into.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
}
