/*
 * Runs a list of actions as one history step and joins such lists. Both from and mergeImpl let the
 * two actions that meet at the seam merge first, then splice the result in between the remaining
 * members.
 */
#include "painter/controllers/actions/grouped_action.h"
#include <QStringList>

// A null action, the result of a merge that leaves nothing, adds no entry; a group adds its
// members instead of itself.
void GroupedAction::appendFlattened(QList<ControllerActionPtr> &actions, const ControllerActionPtr &action)
{
    if (!action)
        return;
    if (auto group = std::dynamic_pointer_cast<GroupedAction>(action))
        actions.append(group->actions());
    else
        actions.append(action);
}

std::shared_ptr<GroupedAction> GroupedAction::from(const ControllerActionPtr &first, const ControllerActionPtr &second)
{
    auto group = std::dynamic_pointer_cast<GroupedAction>(first);
    if (!group)
        return std::make_shared<GroupedAction>(QList<ControllerActionPtr>{first, second});

    QList<ControllerActionPtr> actions = group->actions();
    ControllerActionPtr merged = second;
    if (!actions.isEmpty()) {
        const ControllerActionPtr last = actions.takeLast();
        // [A, B] followed by C keeps A and merges C with B: the result is one combined action, or
        // B and C side by side when they only group. merge throws NotPerformedError unless both
        // were performed.
        merged = second->merge(last);
    }
    appendFlattened(actions, merged);
    return std::make_shared<GroupedAction>(actions);
}

QString GroupedAction::toString() const
{
    QStringList members;
    for (const ControllerActionPtr &action : m_actions)
        members.append(action->toString());
    return kindName() + QStringLiteral(": [") + members.join(QStringLiteral(", ")) + QStringLiteral("]");
}

void GroupedAction::performImpl(PainterController &controller)
{
    for (const ControllerActionPtr &action : m_actions) {
        action->checkNotPerformed();
        action->performHook(controller);
        // Each member carries its own flag, which a later undo or merge of that member checks.
        action->m_isPerformed = true;
    }
}

void GroupedAction::unperformImpl(PainterController &controller)
{
    // Going backwards gives each member the drawing as it stood right after that member ran.
    for (auto it = m_actions.crbegin(); it != m_actions.crend(); ++it) {
        const ControllerActionPtr &action = *it;
        action->checkPerformed();
        action->unperformHook(controller);
        action->m_isPerformed = false;
    }
}

ControllerActionPtr GroupedAction::mergeImpl(const ControllerActionPtr &previousAction)
{
    if (m_actions.isEmpty())
        return previousAction;

    QList<ControllerActionPtr> actions;
    ControllerActionPtr previousLast = previousAction;
    if (auto previousGroup = std::dynamic_pointer_cast<GroupedAction>(previousAction)) {
        if (previousGroup->actions().isEmpty())
            return shared_from_this();
        actions = previousGroup->actions();
        previousLast = actions.takeLast();
    }
    // [A, B] before [C, D] gives A, then C merged with B, then D.
    appendFlattened(actions, m_actions.first()->merge(previousLast));
    actions.append(m_actions.mid(1));
    return std::make_shared<GroupedAction>(actions);
}
