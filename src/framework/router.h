#pragma once
// Router over a navigation stack of pages and dialogs, hosted by a
// ScreenFrame widget.
//
// - Named routes come from addRoute(); their binding's dependencies() runs
//   when the page is first built, before the page, with the new route current.
// - toNamed(): no-op when the name is the current route's.
// - to<T>() / off<T>(): push a page, or replace the current route by it, under
//   the name "/" + the page's class name; no-op when that name is current.
// - offAndToNamed(): pops the top route and pushes the named one.
// - offAllAndToNamed(): removes every route and pushes the named one.
// - back(): closes the shown notice if there is one, else pops the top route
//   or dialog when something lies below it.
// - leave(page): pops everything down to and including the route of `page`.
// - openDialog(): a route above all, 300 ms fade-in over a dimmed background;
//   a click outside the content goes back, Esc closes it. It is modal: what
//   lies beneath takes no keys (Tab cycles inside it) and is hidden from a
//   screen reader (isCovered()).
// - A page pushed while a dialog is open is laid above that dialog (and its
//   barrier), so it is seen and takes the input; going back from it shows
//   the dialog again.
// - The keyboard focus goes with the pages: a page pushed takes it (unless
//   it took it itself while it was built and shown), and the page shown
//   again when routes above it leave gets it back where it was.
// A route leaving the stack disposes the controllers it owns.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

class Binding;
class ScreenFrame;
class QStackedWidget;

struct RouteDefinition {
    QString name;
    std::function<QWidget *()> page;
    std::shared_ptr<Binding> binding;
};

class Router : public QObject {
    Q_OBJECT
public:
    // The router of the frame that exists now (one per process).
    static Router *instance();

    explicit Router(ScreenFrame *frame);
    ~Router() override;

    void addRoute(const RouteDefinition &route);
    bool hasRoute(const QString &name) const;

    void toNamed(const QString &name, const QVariantMap &arguments = {});
    void offAndToNamed(const QString &name, const QVariantMap &arguments = {});
    void offAllAndToNamed(const QString &name, const QVariantMap &arguments = {});

    template <class T> void to(std::function<T *()> builder)
    {
        pushPage(
            QStringLiteral("/") + QString::fromLatin1(T::staticMetaObject.className()),
            [builder] { return static_cast<QWidget *>(builder()); }, false);
    }
    template <class T> void off(std::function<T *()> builder)
    {
        pushPage(
            QStringLiteral("/") + QString::fromLatin1(T::staticMetaObject.className()),
            [builder] { return static_cast<QWidget *>(builder()); }, true);
    }

    // Opens `content` (taken over) as a dialog route over a barrier of the
    // given colour.
    void openDialog(QWidget *content, const QColor &barrier = QColor(0, 0, 0, 0x8A));
    void back();
    // Closes the page `page` with every route above it (its dialogs), showing
    // what lay beneath as it was left; with nothing beneath, "/home" opens in
    // its place. Nothing happens when `page` is no route's.
    void leave(QWidget *page);
    // Leaves the page that holds `inside` (the top-most route whose widget
    // is `inside` or one of its parents) as leave() does, whatever notice
    // shows: what the keys that leave a screen do.
    void leaveFrom(QWidget *inside);
    // Closes the dialog that shows `content` (and every route above it),
    // whether a notice is shown or not. Nothing happens when no dialog
    // shows it.
    void closeDialog(QWidget *content);

    QString currentRouteName() const;
    int currentRouteId() const;
    QVariantMap arguments() const;
    bool isDialogOpen() const;
    // `layer` (the page stack, a dialog's layer or a page laid over a
    // dialog) lies beneath a dialog or a page laid over one.
    bool isCovered(const QWidget *layer) const;
    int stackSize() const { return int(m_stack.size()); }
    QStringList routeNames() const;
    // The widget of the top route (the dialog content for a dialog route).
    QWidget *currentPage() const;

    // For the frame: raises the dialogs and the pages laid over them in
    // stack order, and sizes them to the frame.
    void raiseLayers();
    void layoutLayers();

signals:
    void routeChanged(const QString &name);

private:
    struct Entry {
        int id;
        QString name;
        QVariantMap arguments;
        QPointer<QWidget> widget; // page, or the dialog's scrim
        bool dialog = false;
        bool overDialog = false; // a page laid above a dialog, outside the page stack
        QPointer<QWidget> content;
        // Where the focus was when this route came, given back when it goes.
        QPointer<QWidget> returnFocus;
    };
    void pushPage(const QString &name, const std::function<QWidget *()> &build, bool replace,
                  const std::shared_ptr<Binding> &binding = {}, const QVariantMap &arguments = {});
    void removeEntry(int index);
    // Removes the route at `index` and every route above it.
    void removeFrom(qsizetype index);
    void showTop();
    // Gives the focus back to `widget` when it can take it.
    static void giveFocusBack(QWidget *widget);

    ScreenFrame *m_frame;
    QList<RouteDefinition> m_routes;
    QList<Entry> m_stack;
    int m_nextId = 1;
};
