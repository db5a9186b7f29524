#pragma once
// What a screen reader is told of our own widgets, where Qt's accessibility
// for their base class says too little or the wrong thing: a checkable tool
// button that is one of a choice reads as a check box, a hand-drawn slider
// as a plain area, a container of tools as nothing. A widget tells by
// implementing one of the interfaces below (or by being an AccessibleGroup);
// Qt asks for it once the widget's class has called install() (their
// constructors do).
//
// Everything is read when asked, never cached: a reader always hears the
// state as it is now.
#include <QAccessible>
#include <QString>
#include <QWidget>
#include <optional>

class QLayout;

namespace AccessibleWidgets {
// Makes Qt ask the interfaces below (once per process; cheap to repeat).
void install();
} // namespace AccessibleWidgets

// A button (a QAbstractButton subclass) that may be one of a group of
// choices, exactly one of them chosen: read as a radio button, checked when
// chosen. One that is no choice reads as a push button, a check box when
// checkable, or a menu button; an open menu of its own is its child.
class AccessibleChoice {
public:
    virtual ~AccessibleChoice() = default;
    virtual bool isChoice() const = 0;
    virtual bool isChosen() const = 0;
};

// A widget with a value: its role (a slider by default), its value as a
// reader says it ("5.0", "120°"), and, where it is one number on a range,
// that range, which a reader may also set.
class AccessibleValue {
public:
    struct Range {
        double value = 0;
        double minimum = 0;
        double maximum = 0;
        double step = 1;
    };
    virtual ~AccessibleValue() = default;
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Slider; }
    virtual QString accessibleValueText() const = 0;
    virtual std::optional<Range> accessibleRange() const { return std::nullopt; }
    // From a reader: clamped to the range, and acted on as the user's own
    // change.
    virtual void setAccessibleValue(double) {}
};

// A named group of controls (the tools of a bar): read as a grouping whose
// children are its controls, in a row.
class AccessibleGroup : public QWidget {
    Q_OBJECT
public:
    explicit AccessibleGroup(QWidget *parent = nullptr);

    // The widgets of `layout` that Tab may stop at, in the layout's order,
    // a group's own in its order (hidden ones too: Tab skips them itself).
    static QList<QWidget *> tabStops(const QLayout *layout);
};
