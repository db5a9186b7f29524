#pragma once
#include "painter/controllers/actions/action.h"
#include <QList>

// Several actions recorded as one history entry: performed in order, undone in
// reverse order.
class GroupedAction : public ControllerActionOf<void, void> {
public:
    explicit GroupedAction(QList<ControllerActionPtr> actions) : m_actions(std::move(actions)) {}

    // `second` recorded right after `first`. When `first` is grouped already,
    // `second` is merged with its last member instead of nesting the groups.
    static std::shared_ptr<GroupedAction> from(const ControllerActionPtr &first, const ControllerActionPtr &second);

    const QList<ControllerActionPtr> &actions() const { return m_actions; }
    QString kindName() const override { return QStringLiteral("GroupedAction"); }
    // "GroupedAction: [<member>, <member>]"
    QString toString() const override;

protected:
    void performImpl(PainterController &controller) override;
    void unperformImpl(PainterController &controller) override;
    ControllerActionPtr mergeImpl(const ControllerActionPtr &previousAction) override;

private:
    static void appendFlattened(QList<ControllerActionPtr> &actions, const ControllerActionPtr &action);

    const QList<ControllerActionPtr> m_actions;
};
