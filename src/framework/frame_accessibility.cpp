/*
 * Gives Qt's accessibility layer its own interfaces for the page stack and the dialog layers. Once
 * install() has registered factory(), Qt calls it with an object's class name and gets a layer
 * interface, a dialog interface or null. Whether a layer is covered is never stored: the Router is
 * asked at each query, so the answers follow the route stack.
 */
#include "framework/frame_accessibility.h"

#include "framework/dialog_scrim.h"
#include "framework/page_stack.h"
#include "framework/router.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

// A layer of the frame: hidden from a reader while a dialog lies above it.
class LayerAccessible : public QAccessibleWidget {
public:
    LayerAccessible(QWidget *layer, QAccessible::Role role) : QAccessibleWidget(layer, role) {}

    // Without a router a layer counts as uncovered and answers like an ordinary widget.
    bool covered() const
    {
        const Router *router = Router::instance();
        return router && router->isCovered(widget());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (covered())
            s.invisible = true;
        return s;
    }
    // This, child() and indexOfChild() must change together: a covered layer answers 0, null and
    // -1, so that they never contradict each other.
    int childCount() const override { return covered() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        return covered() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return covered() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
};

class DialogAccessible : public LayerAccessible {
public:
    explicit DialogAccessible(DialogScrim *scrim) : LayerAccessible(scrim, QAccessible::Dialog) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = LayerAccessible::state();
        s.modal = true;
        return s;
    }
    // Without content, or for other kinds of text, the base class answers; with neither an
    // accessible name nor a label the name is empty.
    QString text(QAccessible::Text t) const override
    {
        const QWidget *content = static_cast<DialogScrim *>(widget())->content();
        if (!content || (t != QAccessible::Name && t != QAccessible::Description))
            return LayerAccessible::text(t);
        if (t == QAccessible::Description)
            return content->accessibleDescription();
        if (!content->accessibleName().isEmpty())
            return content->accessibleName();
        // A dialog's first text is its title.
        const auto *title = content->findChild<QLabel *>();
        return title ? title->text() : QString();
    }
};

// The casts rest on these class names: a class renamed without changing its string here falls back
// to Qt's standard interface.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("DialogScrim"))
        return new DialogAccessible(static_cast<DialogScrim *>(object));
    if (className == QLatin1String("PageStack"))
        return new LayerAccessible(static_cast<QWidget *>(object), QAccessible::LayeredPane);
    return nullptr;
}

} // namespace

namespace FrameAccessibility {
void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}
} // namespace FrameAccessibility
