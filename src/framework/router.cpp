#include "framework/router.h"

#include "framework/controller.h"
#include "framework/dependency_container.h"
#include "framework/dialog_scrim.h"
#include "framework/notice_service.h"
#include "framework/screen_frame.h"
#include "logging/log_categories.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QStackedWidget>

namespace {
Router *s_router = nullptr;

// The head of a diagnostic line: "<kind><Class> <Class>(0x...) ".
QString textForm(const QObject *writer, const char *kind)
{
    return QStringLiteral("%1%2 %2(0x%3) ")
        .arg(QLatin1String(kind), QLatin1String(writer->metaObject()->className()))
        .arg(quintptr(writer), 0, 16);
}
} // namespace

Router *Router::instance()
{
    return s_router;
}

Router::Router(ScreenFrame *frame) : QObject(frame), m_frame(frame)
{
    s_router = this;
    // Reads s_router instead of capturing this: the container keeps the function after the router
    // is gone and then gets -1.
    DependencyContainer::instance().setCurrentRouteProvider(
        [] { return s_router ? s_router->currentRouteId() : -1; });
}

Router::~Router()
{
    if (s_router == this)
        s_router = nullptr;
}

void Router::addRoute(const RouteDefinition &route)
{
    // Duplicate names are not refused; toNamed() takes the first match.
    m_routes.append(route);
}

bool Router::hasRoute(const QString &name) const
{
    return std::any_of(m_routes.begin(), m_routes.end(),
                       [&](const RouteDefinition &r) { return r.name == name; });
}

void Router::toNamed(const QString &name, const QVariantMap &arguments)
{
    for (const RouteDefinition &r : std::as_const(m_routes)) {
        if (r.name == name) {
            pushPage(name, r.page, false, r.binding, arguments);
            return;
        }
    }
    qCWarning(lcRouter).noquote() << textForm(this, "Error: ") + QStringLiteral("unknown route ") + name;
}

void Router::offAndToNamed(const QString &name, const QVariantMap &arguments)
{
    // Checked before anything is removed, so an unknown name leaves the stack as it was.
    if (!hasRoute(name))
        return;
    if (!m_stack.isEmpty()) {
        removeEntry(int(m_stack.size()) - 1);
    }
    toNamed(name, arguments);
    // If the entry uncovered by the removal already has this name, pushPage() does nothing, and
    // this call brings that page to the front.
    showTop();
}

void Router::offAllAndToNamed(const QString &name, const QVariantMap &arguments)
{
    if (!hasRoute(name))
        return;
    // Top first, so each route goes as if it had been popped.
    while (!m_stack.isEmpty())
        removeEntry(int(m_stack.size()) - 1);
    toNamed(name, arguments);
    showTop();
}

void Router::pushPage(const QString &name, const std::function<QWidget *()> &build, bool replace,
                      const std::shared_ptr<Binding> &binding, const QVariantMap &arguments)
{
    if (name == currentRouteName())
        return;
    Entry e;
    e.id = m_nextId++;
    e.name = name;
    e.arguments = arguments;
    // A page that replaces another gives the focus back where that one would.
    e.returnFocus =
        replace && !m_stack.isEmpty() ? m_stack.last().returnFocus.data() : QApplication::focusWidget();
    // Replacing a dialog puts the page where the dialog was: above the rest.
    const qsizetype below = replace ? m_stack.size() - 1 : m_stack.size();
    e.overDialog = std::any_of(m_stack.cbegin(), m_stack.cbegin() + qMax<qsizetype>(0, below),
                               [](const Entry &x) { return x.dialog || x.overDialog; });
    m_stack.append(e);
    // The binding and the page build run with the new route current, so the
    // controllers they look up belong to it.
    if (binding)
        binding->dependencies();
    QWidget *page = build();
    m_stack.last().widget = page;
    if (m_stack.last().overDialog) {
        // Above the dialog layers: a plain child of the frame, opaque.
        page->setParent(m_frame);
        page->setAutoFillBackground(true);
        page->setGeometry(m_frame->rect());
        page->show();
    } else {
        m_frame->pages()->addWidget(page);
        m_frame->pages()->setCurrentWidget(page);
    }
    if (replace && m_stack.size() > 1)
        removeEntry(int(m_stack.size()) - 2);
    showTop();
    m_frame->raiseLayers();
    // The keys go to the new page, unless it placed the focus itself.
    QWidget *focus = QApplication::focusWidget();
    if (m_stack.last().overDialog || !focus || (focus != page && !page->isAncestorOf(focus)))
        page->setFocus(Qt::OtherFocusReason);
    qCDebug(lcRouter).noquote() << textForm(this, "Info: ") + QStringLiteral("push ") + name;
    emit routeChanged(name);
}

void Router::openDialog(QWidget *content, const QColor &barrier)
{
    Entry e;
    e.id = m_nextId++;
    e.name = QStringLiteral("/dialog");
    e.dialog = true;
    auto *scrim = new DialogScrim(m_frame, content, barrier);
    if (const QString sheet = m_frame->dialogStyleSheet(); !sheet.isEmpty())
        scrim->setStyleSheet(sheet);
    scrim->setGeometry(m_frame->rect());
    e.widget = scrim;
    e.content = content;
    m_stack.append(e);
    auto *effect = new QGraphicsOpacityEffect(scrim);
    effect->setOpacity(0.0);
    scrim->setGraphicsEffect(effect);
    scrim->show();
    m_frame->raiseLayers();
    auto *fade = new QPropertyAnimation(effect, "opacity", scrim);
    fade->setDuration(300);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Drop the effect once faded in so the content paints directly.
    connect(fade, &QPropertyAnimation::finished, scrim, [scrim] { scrim->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    scrim->focusContent();
    emit routeChanged(e.name);
}

void Router::back()
{
    if (NoticeService *n = NoticeService::instance(); n && n->isBarShown()) {
        n->closeCurrent();
        return;
    }
    if (m_stack.size() <= 1)
        return;
    removeFrom(m_stack.size() - 1);
}

void Router::leave(QWidget *page)
{
    // Stays -1 for a null or unknown page, and removeFrom() then does nothing.
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_stack.size(); ++i) {
        if (page && m_stack.at(i).widget == page)
            index = i;
    }
    removeFrom(index);
}

void Router::leaveFrom(QWidget *inside)
{
    qsizetype index = -1;
    for (qsizetype i = m_stack.size() - 1; i >= 0 && index < 0; --i) {
        const QWidget *w = m_stack.at(i).widget;
        if (w && inside && (w == inside || w->isAncestorOf(inside)))
            index = i;
    }
    removeFrom(index);
}

void Router::closeDialog(QWidget *content)
{
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_stack.size(); ++i) {
        if (content && m_stack.at(i).dialog && m_stack.at(i).content == content)
            index = i;
    }
    removeFrom(index);
}

void Router::removeFrom(qsizetype index)
{
    if (index < 0)
        return;
    const QPointer<QWidget> focus = m_stack.at(index).returnFocus;
    const bool dialog = m_stack.at(index).dialog;
    // Top first, so each route goes as if it had been popped.
    while (m_stack.size() > index)
        removeEntry(int(m_stack.size()) - 1);
    if (m_stack.isEmpty()) {
        toNamed(QStringLiteral("/home"));
        return;
    }
    showTop();
    // A dialog's layer gives the focus back itself.
    if (!dialog)
        giveFocusBack(focus);
    emit routeChanged(currentRouteName());
}

void Router::giveFocusBack(QWidget *widget)
{
    // (A window in the background takes it when it comes to the front.)
    if (widget && widget->isVisible() && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}

void Router::removeEntry(int index)
{
    // Taken off first, so a controller's onClose() already sees the route below as current.
    Entry e = m_stack.takeAt(index);
    if (e.widget) {
        if (!e.dialog && !e.overDialog)
            m_frame->pages()->removeWidget(e.widget);
        e.widget->hide();
        // Deferred, as the call may come from one of this widget's own event handlers. It is also
        // queued before the controllers' deletion, so the view goes before the state it shows.
        e.widget->deleteLater();
    }
    DependencyContainer::instance().disposeRoute(e.id);
}

void Router::showTop()
{
    // Below a page laid over a dialog everything is covered: keep it from
    // taking keys too (a back shortcut beneath would compete with the page's).
    qsizetype cover = -1;
    for (qsizetype i = m_stack.size() - 1; i >= 0 && cover < 0; --i) {
        if (m_stack.at(i).overDialog)
            cover = i;
    }
    m_frame->pages()->setEnabled(cover < 0);
    for (qsizetype i = 0; i < m_stack.size(); ++i) {
        const Entry &e = m_stack.at(i);
        // With home, a dialog, a page over it and a second dialog, cover is 2: the first dialog is
        // disabled, the last two layers stay enabled. Without such a page cover is -1 and all are
        // enabled.
        if ((e.dialog || e.overDialog) && e.widget)
            e.widget->setEnabled(i >= cover);
    }
    // The topmost plain page is chosen even when dialogs lie above it, as it shows through their
    // barrier.
    for (auto it = m_stack.crbegin(); it != m_stack.crend(); ++it) {
        if (!it->dialog && !it->overDialog && it->widget) {
            m_frame->pages()->setCurrentWidget(it->widget);
            break;
        }
    }
}

QString Router::currentRouteName() const
{
    return m_stack.isEmpty() ? QString() : m_stack.last().name;
}

int Router::currentRouteId() const
{
    return m_stack.isEmpty() ? -1 : m_stack.last().id;
}

QVariantMap Router::arguments() const
{
    // A dialog carries no arguments, so while one is on top this is empty, whatever the page
    // beneath was given.
    return m_stack.isEmpty() ? QVariantMap() : m_stack.last().arguments;
}

bool Router::isDialogOpen() const
{
    // False when a page has been laid over the dialog.
    return !m_stack.isEmpty() && m_stack.last().dialog;
}

bool Router::isCovered(const QWidget *layer) const
{
    if (!layer)
        return false;
    // The pages lie beneath every dialog; a dialog or a page over one
    // beneath whatever layer comes after it.
    qsizetype index = -1;
    if (layer != m_frame->pages()) {
        for (qsizetype i = 0; i < m_stack.size() && index < 0; ++i) {
            const Entry &e = m_stack.at(i);
            if ((e.dialog || e.overDialog) && e.widget == layer)
                index = i;
        }
        if (index < 0)
            return false;
    }
    for (qsizetype i = index + 1; i < m_stack.size(); ++i) {
        if (m_stack.at(i).dialog || m_stack.at(i).overDialog)
            return true;
    }
    return false;
}

QStringList Router::routeNames() const
{
    QStringList names;
    for (const Entry &e : m_stack)
        names << e.name;
    return names;
}

QWidget *Router::currentPage() const
{
    if (m_stack.isEmpty())
        return nullptr;
    // For a dialog this is its content, not the scrim around it.
    return m_stack.last().dialog ? m_stack.last().content.data() : m_stack.last().widget.data();
}

void Router::raiseLayers()
{
    // Goes from bottom to top, so the last one raised is the top entry and the layers keep the
    // stack's order.
    for (const Entry &e : std::as_const(m_stack)) {
        if ((e.dialog || e.overDialog) && e.widget)
            e.widget->raise();
    }
}

void Router::layoutLayers()
{
    // No layout manages these layers, so they must be fitted to the frame by hand.
    for (const Entry &e : std::as_const(m_stack)) {
        if ((e.dialog || e.overDialog) && e.widget)
            e.widget->setGeometry(m_frame->rect());
    }
}
