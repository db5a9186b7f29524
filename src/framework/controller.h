#pragma once
// Base classes of the screen framework: controllers hold a screen's
// observable state and have a lifecycle; bindings register them lazily.
#include <QObject>

// A screen controller. The dependency container calls onInit() right after
// creating it, onReady() once after the next frame and onClose() when the
// route that first looked it up leaves the navigation stack; then deletes it.
class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(QObject *parent = nullptr);
    ~Controller() override;

    // Overrides must call the base first: it schedules onReady().
    virtual void onInit();
    virtual void onReady() {}
    virtual void onClose() {}

    bool isClosed() const { return m_closed; }

private:
    friend class DependencyContainer;
    bool m_closed = false;
};

// A route's binding: registers the controllers its screen needs. The router
// calls dependencies() when the route's page is first built, before the page.
class Binding {
public:
    virtual ~Binding() = default;
    virtual void dependencies() = 0;
};
