#pragma once
#include <QString>
#include <memory>
#include <stdexcept>
#include <type_traits>

class PainterController;
class ControllerAction;
using ControllerActionPtr = std::shared_ptr<ControllerAction>;

// A misuse of an action (performing it twice, undoing it before it ran). These
// are programming errors and are not caught inside the engine.
class ControllerActionError : public std::logic_error {
public:
    explicit ControllerActionError(const QString &message);
    QString message() const { return m_message; }
    // "ControllerActionException: <message>"
    QString toString() const;

private:
    QString m_message;
};

class AlreadyPerformedError : public ControllerActionError {
public:
    AlreadyPerformedError();
};

class NotPerformedError : public ControllerActionError {
public:
    NotPerformedError();
};

// An undoable change of a controller's drawing. The untyped operations here are
// what the history and grouped actions use; ControllerActionOf adds the typed
// results and the hooks each kind implements.
class ControllerAction : public std::enable_shared_from_this<ControllerAction> {
public:
    virtual ~ControllerAction() = default;
    ControllerAction(const ControllerAction &) = delete;
    ControllerAction &operator=(const ControllerAction &) = delete;

    bool isPerformed() const { return m_isPerformed; }

    void perform(PainterController &controller);
    void unperform(PainterController &controller);

    // Combines this action with the one recorded just before it into one
    // action that stands for both (or none). Both must have been performed;
    // the controller's value is not touched.
    ControllerActionPtr merge(const ControllerActionPtr &previousAction);

    // Text form: the kind's name; grouped actions list their members.
    virtual QString toString() const { return kindName(); }
    virtual QString kindName() const = 0;

protected:
    ControllerAction() = default;

    // Default merge: a grouped action of the previous action and this one.
    virtual ControllerActionPtr mergeImpl(const ControllerActionPtr &previousAction);

    virtual void performHook(PainterController &controller) = 0;
    virtual void unperformHook(PainterController &controller) = 0;

    void checkNotPerformed() const;
    void checkPerformed() const;
    void setPerformed(bool performed) { m_isPerformed = performed; }

private:
    friend class GroupedAction;
    bool m_isPerformed = false;
};

// An action whose perform and unperform hooks return P and U.
template <typename P, typename U>
class ControllerActionOf : public ControllerAction {
public:
    P perform(PainterController &controller)
    {
        checkNotPerformed();
        if constexpr (std::is_void_v<P>) {
            performImpl(controller);
            setPerformed(true);
        } else {
            P result = performImpl(controller);
            setPerformed(true);
            return result;
        }
    }

    U unperform(PainterController &controller)
    {
        checkPerformed();
        if constexpr (std::is_void_v<U>) {
            unperformImpl(controller);
            setPerformed(false);
        } else {
            U result = unperformImpl(controller);
            setPerformed(false);
            return result;
        }
    }

protected:
    virtual P performImpl(PainterController &controller) = 0;
    virtual U unperformImpl(PainterController &controller) = 0;

private:
    void performHook(PainterController &controller) final { performImpl(controller); }
    void unperformHook(PainterController &controller) final { unperformImpl(controller); }
};
