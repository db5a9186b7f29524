#pragma once
#include "painter/controllers/actions/action.h"
#include "painter/controllers/drawables/background/background_drawable.h"
#include "painter/controllers/drawables/drawable.h"
#include "painter/controllers/drawables/drawable_sequence.h"
#include "painter/controllers/drawables/object_drawable.h"
#include "painter/controllers/events/painter_event.h"
#include "painter/controllers/settings/painter_settings.h"
#include <QObject>
#include <QTransform>
#include <deque>
#include <functional>
#include <optional>

// The whole state of one drawing. Immutable: every change builds a new value
// with copyWith. Drawables and settings compare by identity, so equality is a
// cheap walk over pointers.
//
// The last drawable (the stroke in progress while one is drawn) is held apart
// from the ones before it, so that a value whose last drawable alone differs
// shares the rest with the value it came from; the ones before it are a
// DrawableSequence, shared with the values before and after: replacing the
// last drawable, adding drawables, taking the last ones away, comparing two
// values or handing the drawing to a view cost the same on a long drawing as
// on a short one.
class PainterControllerValue {
public:
    PainterControllerValue(PainterSettingsPtr settings, DrawableList drawables,
                           BackgroundDrawablePtr background = nullptr,
                           ObjectDrawablePtr selectedObjectDrawable = nullptr);

    const PainterSettingsPtr &settings() const { return m_settings; }
    // A copy of the list (the value's own drawables are never changed).
    const DrawableList drawables() const;
    qsizetype drawableCount() const { return m_settled.size() + (m_last ? 1 : 0); }
    // The drawable at `index`, 0 <= index < drawableCount().
    const DrawablePtr &drawableAt(qsizetype index) const
    {
        return index < m_settled.size() ? m_settled.at(index) : m_last;
    }
    // drawables() in two parts: all but the last, and the last (null when
    // there is none). The first part is shared, not copied.
    const DrawableSequence &settledDrawables() const { return m_settled; }
    const DrawablePtr &lastDrawable() const { return m_last; }
    // How many drawables from the first `other` holds too, in the same
    // places; at once for values of one drawing.
    qsizetype commonPrefix(const PainterControllerValue &other) const;
    const BackgroundDrawablePtr &background() const { return m_background; }
    const ObjectDrawablePtr &selectedObjectDrawable() const { return m_selectedObjectDrawable; }

    // Settings and drawables: null / nullopt keeps the current ones.
    // Background and selection: the default (keepBackground() /
    // keepSelectedObjectDrawable()) keeps the current one, nullptr clears it,
    // anything else sets it.
    PainterControllerValue
    copyWith(PainterSettingsPtr settings = nullptr, std::optional<DrawableList> drawables = std::nullopt,
             BackgroundDrawablePtr background = keepBackground(),
             ObjectDrawablePtr selectedObjectDrawable = keepSelectedObjectDrawable()) const;
    // This value with its last drawable replaced by `last` (not null; the
    // drawing must not be empty) and the selection set as in copyWith.
    PainterControllerValue
    withLastDrawable(DrawablePtr last,
                     ObjectDrawablePtr selectedObjectDrawable = keepSelectedObjectDrawable()) const;
    // This value with `drawables` after its own.
    PainterControllerValue withAppended(const DrawableList &drawables) const;
    // This value with its first `count` drawables only.
    PainterControllerValue withFirst(qsizetype count) const;

    // Placeholders that tell "not given" from "none" in copyWith. Drawing
    // either one fails with UnimplementedError.
    static const BackgroundDrawablePtr &keepBackground();
    static const ObjectDrawablePtr &keepSelectedObjectDrawable();

    bool operator==(const PainterControllerValue &other) const;
    bool operator!=(const PainterControllerValue &other) const { return !(*this == other); }

private:
    PainterSettingsPtr m_settings;
    // The drawables but the last, and the last.
    DrawableSequence m_settled;
    DrawablePtr m_last;
    BackgroundDrawablePtr m_background;
    ObjectDrawablePtr m_selectedObjectDrawable;
};

size_t qHash(const PainterControllerValue &value, size_t seed = 0);

// Holds the value of one drawing, notifies listeners of every change and keeps
// the undo and redo history. Listeners are the receivers of valueChanged(),
// called synchronously in the order they were connected.
class PainterController : public QObject {
    Q_OBJECT
public:
    explicit PainterController(const PainterControllerValue &value, QObject *parent = nullptr);
    ~PainterController() override;

    static std::unique_ptr<PainterController> fromValue(const PainterControllerValue &value);

    const PainterControllerValue &value() const { return m_value; }
    // Stores the value and notifies, unless it equals the current one.
    void setValue(const PainterControllerValue &value);

    QMetaObject::Connection addListener(std::function<void()> listener);
    void removeListener(const QMetaObject::Connection &listener);
    // Drops every listener; no notification follows.
    void dispose();

    // Key of the painter view showing this controller; fixed for its life.
    quint64 painterKey() const { return m_painterKey; }

    // Zoom and pan of the painter view: view = transformation.map(painter point).
    QTransform transformation() const { return m_transformation; }
    void setTransformation(const QTransform &transformation);

    PainterSettingsPtr settings() const { return m_value.settings(); }
    BackgroundDrawablePtr background() const { return m_value.background(); }
    // Not an undoable action: the history is left alone.
    void setBackground(const BackgroundDrawablePtr &background);
    ObjectDrawablePtr selectedObjectDrawable() const { return m_value.selectedObjectDrawable(); }
    void selectObjectDrawable(const ObjectDrawablePtr &drawable = nullptr);
    // Sends SelectedObjectDrawableRemovedEvent when something was selected.
    void deselectObjectDrawable();

    // History (one entry per gesture, see ReplaceDrawableAction::mergeImpl).
    void addDrawables(const DrawableList &drawables, bool newAction = true);
    bool replaceDrawable(const DrawablePtr &oldDrawable, const DrawablePtr &newDrawable,
                         bool newAction = true);
    // The whole drawing as one group (see MergeDrawablesAction).
    void groupDrawables();
    void undo();
    void redo();
    bool canUndo() const { return !m_performedActions.empty(); }
    bool canRedo() const { return !m_unperformedActions.empty(); }
    const std::deque<ControllerActionPtr> &performedActions() const { return m_performedActions; }
    const std::deque<ControllerActionPtr> &unperformedActions() const { return m_unperformedActions; }

    // Convenience accessors. Each write builds new settings records and so
    // always notifies, even when the written value is the current one.
    const FreeStyleSettings &freeStyleSettings() const;
    FreeStyleMode freeStyleMode() const;
    void setFreeStyleMode(FreeStyleMode mode);
    QColor freeStyleColor() const;
    void setFreeStyleColor(const QColor &color);
    double freeStyleStrokeWidth() const;
    void setFreeStyleStrokeWidth(double strokeWidth);
    FreeStyleBrush freeStyleBrush() const;
    void setFreeStyleBrush(FreeStyleBrush brush);
    // The fill's gap-closing width, 0 to FreeStyleSettings::kMaxGapClosing.
    int fillGapClosing() const;
    void setFillGapClosing(int gapClosing);
    // Drawing strokes held inside the region of the page's lines they start in.
    bool insideLines() const;
    void setInsideLines(bool inside);
    const DrawableList drawables() const { return m_value.drawables(); }

signals:
    // A new value was stored.
    void valueChanged();
    // The event channel: subscribers get every event sent while connected.
    void eventSent(const PainterEventPtr &event);
    void transformationChanged();
    // The history moved (a new entry, a merge, an undo or a redo): sent once
    // both queues have settled, after the valueChanged of the same operation,
    // so canUndo and canRedo read the new state.
    void historyChanged();

private:
    void addActionImpl(const ControllerActionPtr &action, bool newAction);
    void mergeActionImpl();
    void setFreeStyle(const FreeStyleSettings &freeStyle);

    PainterControllerValue m_value;
    const quint64 m_painterKey;
    QTransform m_transformation;
    std::deque<ControllerActionPtr> m_performedActions;
    std::deque<ControllerActionPtr> m_unperformedActions;
};
