/*
 * Runs an action forward and back around one performed flag: perform needs it clear, unperform
 * needs it set, and merge needs it set on both actions. perform and unperform check first, then
 * call the hook, then change the flag, so a check or hook that throws leaves the flag as it was.
 */
#include "painter/controllers/actions/action.h"
#include "painter/controllers/actions/grouped_action.h"

ControllerActionError::ControllerActionError(const QString &message)
    : std::logic_error(("ControllerActionException: " + message).toStdString()), m_message(message)
{
}

QString ControllerActionError::toString() const
{
    return QStringLiteral("ControllerActionException: ") + m_message;
}

AlreadyPerformedError::AlreadyPerformedError()
    : ControllerActionError(
          QStringLiteral("This action cannot be performed or merged because it already has been performed."))
{
}

NotPerformedError::NotPerformedError()
    : ControllerActionError(QStringLiteral("This action cannot be un-performed because it wasn't performed."))
{
}

void ControllerAction::checkNotPerformed() const
{
    if (m_isPerformed)
        throw AlreadyPerformedError();
}

void ControllerAction::checkPerformed() const
{
    if (!m_isPerformed)
        throw NotPerformedError();
}

void ControllerAction::perform(PainterController &controller)
{
    checkNotPerformed();
    performHook(controller);
    m_isPerformed = true;
}

void ControllerAction::unperform(PainterController &controller)
{
    checkPerformed();
    unperformHook(controller);
    m_isPerformed = false;
}

ControllerActionPtr ControllerAction::merge(const ControllerActionPtr &previousAction)
{
    if (!m_isPerformed || !previousAction || !previousAction->isPerformed())
        throw NotPerformedError();
    ControllerActionPtr result = mergeImpl(previousAction);
    // A newly built result starts with a clear flag, but its effect is already on the drawing;
    // without this, undoing it would throw NotPerformedError.
    if (result)
        result->m_isPerformed = true;
    return result;
}

ControllerActionPtr ControllerAction::mergeImpl(const ControllerActionPtr &previousAction)
{
    // shared_from_this needs this action to be owned by a shared_ptr already.
    return GroupedAction::from(previousAction, shared_from_this());
}
