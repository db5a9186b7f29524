/*
 * Builds the immutable values that describe a drawing, and runs the controller that holds the
 * current one. A changed value reuses the settled sequence of the value it came from where it can,
 * and setValue() stores it and notifies. Undoable edits take the form of an action: it performs
 * itself on the controller first, then addActionImpl() records it, merges it with the entry before
 * when the edit continues a gesture, and empties the redo queue. undo() and redo() pass entries
 * between the two queues, and historyChanged goes out once both are settled.
 */
#include "painter/controllers/painter_controller.h"
#include "painter/controllers/actions/add_drawables_action.h"
#include "painter/controllers/actions/merge_drawables_action.h"
#include "painter/controllers/actions/replace_drawable_action.h"
#include "painter/controllers/events/selected_object_drawable_removed_event.h"
#include <QHash>
#include <atomic>

namespace {

// Matters by its address alone: copyWith compares against the single instance. Drawing throws, so
// a placeholder that ended up being painted would show at once instead of leaving a blank
// background.
class NoBackgroundPassedBackgroundDrawable : public BackgroundDrawable {
public:
    void draw(QPainter &, const QSizeF &) const override
    {
        throw UnimplementedError("This background drawable is only to hold the default value in the "
                                 "PainterControllerValue copyWith method, and must not be used otherwise.");
    }
};

class NoObjectPassedObjectDrawable : public ObjectDrawable {
public:
    // The position is never used; the base class just needs one.
    NoObjectPassedObjectDrawable() : ObjectDrawable(QPointF(0, 0)) {}

protected:
    void drawObject(QPainter &, const QSizeF &) const override
    {
        throw UnimplementedError("This object drawable is only to hold the default value in the "
                                 "PainterControllerValue copyWith method, and must not be used otherwise.");
    }
};

quint64 nextPainterKey()
{
    // Starts at 0 and is raised before it is read, so the first key is 1 and 0 is never among the
    // first ones given out. Atomic, so controllers built on different threads still get different
    // keys.
    static std::atomic<quint64> counter{0};
    return ++counter;
}

} // namespace

const BackgroundDrawablePtr &PainterControllerValue::keepBackground()
{
    // Built on the first call and kept from then on: callers test for the placeholder by pointer,
    // so each call must return the same object.
    static const BackgroundDrawablePtr placeholder =
        std::make_shared<const NoBackgroundPassedBackgroundDrawable>();
    return placeholder;
}

const ObjectDrawablePtr &PainterControllerValue::keepSelectedObjectDrawable()
{
    static const ObjectDrawablePtr placeholder = std::make_shared<const NoObjectPassedObjectDrawable>();
    return placeholder;
}

PainterControllerValue::PainterControllerValue(PainterSettingsPtr settings, DrawableList drawables,
                                               BackgroundDrawablePtr background,
                                               ObjectDrawablePtr selectedObjectDrawable)
    : m_settings(settings ? std::move(settings) : PainterSettings::create()),
      // A placeholder is never stored.
      m_background(background == keepBackground() ? nullptr : std::move(background)),
      m_selectedObjectDrawable(selectedObjectDrawable == keepSelectedObjectDrawable()
                                   ? nullptr
                                   : std::move(selectedObjectDrawable))
{
    // Splits the list for sharing: a, b, c becomes settled a, b and last c. An empty list leaves
    // the settled part empty and the last null, which is how drawableCount() comes to 0.
    if (!drawables.isEmpty()) {
        m_last = drawables.takeLast();
        m_settled = DrawableSequence(drawables);
    }
}

const DrawableList PainterControllerValue::drawables() const
{
    return joinedDrawables(m_settled.toList(), m_last);
}

qsizetype PainterControllerValue::commonPrefix(const PainterControllerValue &other) const
{
    // With a, b | c against a, b, c | d the limit is 3 and the settled parts agree on 2, the whole
    // of the shorter one. The loop then finds c at index 2 in both and the result is 3. If the
    // settled parts differ earlier, the loop is skipped, since the prefix has already ended.
    const qsizetype limit = qMin(drawableCount(), other.drawableCount());
    qsizetype common = qMin(m_settled.commonPrefix(other.m_settled), limit);
    // The settled parts differ in length by one when one value added a
    // drawable to the other: the rest is compared one by one.
    if (common == qMin(m_settled.size(), other.m_settled.size()))
        while (common < limit && drawableAt(common) == other.drawableAt(common))
            ++common;
    return common;
}

PainterControllerValue PainterControllerValue::copyWith(PainterSettingsPtr settings,
                                                        std::optional<DrawableList> drawables,
                                                        BackgroundDrawablePtr background,
                                                        ObjectDrawablePtr selectedObjectDrawable) const
{
    PainterControllerValue result(
        settings ? std::move(settings) : m_settings, drawables ? std::move(*drawables) : DrawableList(),
        background == keepBackground() ? m_background : std::move(background),
        selectedObjectDrawable == keepSelectedObjectDrawable() ? m_selectedObjectDrawable
                                                               : std::move(selectedObjectDrawable));
    // The constructor was given an empty list in this case, so both parts must be filled in here
    // or the copy would lose the drawing.
    if (!drawables) {
        // Shared, not split again.
        result.m_settled = m_settled;
        result.m_last = m_last;
    }
    return result;
}

PainterControllerValue PainterControllerValue::withAppended(const DrawableList &drawables) const
{
    if (drawables.isEmpty())
        return *this;
    PainterControllerValue result = *this;
    // The old last drawable settles first, then the new ones but their last: a | b with c, d added
    // gives a, b, c | d. The early return above keeps the count passed to first() from going below
    // zero.
    DrawableSequence settled = m_last ? m_settled.appended(m_last) : m_settled;
    result.m_settled = settled.appended(spanOf(drawables).first(size_t(drawables.size() - 1)));
    result.m_last = drawables.last();
    return result;
}

PainterControllerValue PainterControllerValue::withFirst(qsizetype count) const
{
    Q_ASSERT(count >= 0 && count <= drawableCount());
    if (count == drawableCount())
        return *this;
    PainterControllerValue result = *this;
    if (count == 0) {
        result.m_settled = {};
        result.m_last.reset();
    } else {
        // Here count is below drawableCount(), so index count - 1 lies in the settled part: the
        // first 2 of a, b, c | d gives a | b.
        result.m_last = m_settled.at(count - 1);
        result.m_settled = m_settled.first(count - 1);
    }
    return result;
}

PainterControllerValue
PainterControllerValue::withLastDrawable(DrawablePtr last, ObjectDrawablePtr selectedObjectDrawable) const
{
    Q_ASSERT(m_last && last);
    PainterControllerValue result =
        copyWith(nullptr, std::nullopt, keepBackground(), std::move(selectedObjectDrawable));
    result.m_last = std::move(last);
    return result;
}

bool PainterControllerValue::operator==(const PainterControllerValue &other) const
{
    // QList compares element by element, unless both share their data (a
    // value and the one made from it by withLastDrawable); shared pointers
    // compare by identity.
    return m_settings == other.m_settings && m_background == other.m_background &&
           m_selectedObjectDrawable == other.m_selectedObjectDrawable && m_last == other.m_last &&
           m_settled == other.m_settled;
}

size_t qHash(const PainterControllerValue &value, size_t seed)
{
    // Hashes addresses, in line with the identity comparison of operator==, so equal values hash
    // alike. Unlike copying a value, this walks the whole drawing.
    size_t listHash = 0;
    for (const DrawablePtr &drawable : value.settledDrawables().span())
        listHash = qHashMulti(listHash, drawable.get());
    if (value.lastDrawable())
        listHash = qHashMulti(listHash, value.lastDrawable().get());
    return qHashMulti(seed, listHash, value.background().get(), value.settings().get(),
                      value.selectedObjectDrawable().get());
}

PainterController::PainterController(const PainterControllerValue &value, QObject *parent)
    : QObject(parent), m_value(value), m_painterKey(nextPainterKey())
{
}

PainterController::~PainterController() = default;

std::unique_ptr<PainterController> PainterController::fromValue(const PainterControllerValue &value)
{
    return std::make_unique<PainterController>(value);
}

void PainterController::setValue(const PainterControllerValue &value)
{
    if (value == m_value)
        return;
    // Stored before the signal, so listeners that read value() get the new state.
    m_value = value;
    emit valueChanged();
}

QMetaObject::Connection PainterController::addListener(std::function<void()> listener)
{
    // The controller is its own context object, so the connection ends with the controller, not
    // with whatever the listener captures. A listener must be removed before its captures die.
    return connect(this, &PainterController::valueChanged, this, std::move(listener));
}

void PainterController::removeListener(const QMetaObject::Connection &listener)
{
    disconnect(listener);
}

void PainterController::dispose()
{
    // Null receiver and method match whatever is connected to the signal, including connections
    // not made through addListener().
    disconnect(this, &PainterController::valueChanged, nullptr, nullptr);
    disconnect(this, &PainterController::eventSent, nullptr, nullptr);
    disconnect(this, &PainterController::transformationChanged, nullptr, nullptr);
    disconnect(this, &PainterController::historyChanged, nullptr, nullptr);
}

void PainterController::setTransformation(const QTransform &transformation)
{
    if (transformation == m_transformation)
        return;
    m_transformation = transformation;
    emit transformationChanged();
}

void PainterController::setBackground(const BackgroundDrawablePtr &background)
{
    setValue(m_value.copyWith(nullptr, std::nullopt, background));
}

void PainterController::selectObjectDrawable(const ObjectDrawablePtr &drawable)
{
    if (m_value.selectedObjectDrawable() == drawable)
        return;
    setValue(m_value.copyWith(nullptr, std::nullopt, PainterControllerValue::keepBackground(), drawable));
}

void PainterController::deselectObjectDrawable()
{
    // Sent before the value changes, so a directly connected subscriber can still read the old
    // selection from value().
    if (m_value.selectedObjectDrawable())
        emit eventSent(SelectedObjectDrawableRemovedEvent::instance());
    selectObjectDrawable(nullptr);
}

void PainterController::addDrawables(const DrawableList &drawables, bool newAction)
{
    auto action = std::make_shared<AddDrawablesAction>(drawables);
    action->perform(*this);
    addActionImpl(action, newAction);
}

bool PainterController::replaceDrawable(const DrawablePtr &oldDrawable, const DrawablePtr &newDrawable,
                                        bool newAction)
{
    auto action = std::make_shared<ReplaceDrawableAction>(oldDrawable, newDrawable);
    const bool replaced = action->perform(*this);
    // An action that replaced nothing leaves no entry, and the redo queue survives.
    if (replaced)
        addActionImpl(action, newAction);
    return replaced;
}

void PainterController::groupDrawables()
{
    auto action = std::make_shared<MergeDrawablesAction>();
    action->perform(*this);
    addActionImpl(action, true);
}

void PainterController::undo()
{
    if (m_performedActions.empty())
        return;
    // Held by a local pointer, since the entry is in neither queue while it is being unperformed.
    ControllerActionPtr action = m_performedActions.back();
    m_performedActions.pop_back();
    action->unperform(*this);
    m_unperformedActions.push_back(action);
    emit historyChanged();
}

void PainterController::redo()
{
    if (m_unperformedActions.empty())
        return;
    ControllerActionPtr action = m_unperformedActions.back();
    m_unperformedActions.pop_back();
    action->perform(*this);
    m_performedActions.push_back(action);
    emit historyChanged();
}

void PainterController::addActionImpl(const ControllerActionPtr &action, bool newAction)
{
    m_performedActions.push_back(action);
    if (!newAction)
        mergeActionImpl();
    // The undone actions belong to a state this edit has replaced, so they can no longer be
    // redone.
    m_unperformedActions.clear();
    emit historyChanged();
}

void PainterController::mergeActionImpl()
{
    // A lone entry has nothing to merge with and stays as it is.
    if (m_performedActions.size() < 2)
        return;
    ControllerActionPtr newest = m_performedActions.back();
    m_performedActions.pop_back();
    ControllerActionPtr previous = m_performedActions.back();
    m_performedActions.pop_back();
    // The newer action absorbs the older one, so a gesture's moves fold into one undo step: A,
    // then B with newAction false, leaves one merged entry. Both were popped already, so a null
    // result leaves neither in the history.
    if (ControllerActionPtr merged = newest->merge(previous))
        m_performedActions.push_back(merged);
}
